/*
 * Runs the menu panel where each side picks, buys or tries characters and weapons. The flows are
 * written once and take an ItemKind; a KindRow supplies the member pointers, callbacks and labels
 * in which the kinds differ. Choose selects a card, then OfferOrStore either stores an owned card
 * or shows the offers of a locked one. Unlocks change the record in memory through StoreChoice and
 * then call SaveData. selectedPlayer2 names the side being edited, so flows that wait for a video
 * capture the side and index when they begin.
 */
#include "screens/ui_character_manager.h"

#include <utility>
#include <vector>

#include "duel/game_manager.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "framework/constant.h"
#include "framework/manager.h"
#include "framework/strings/text.h"
#include "screens/item_catalog.h"
#include "screens/screen_sprites.h"
#include "screens/screen_support.h"
#include "screens/ui_menu_manager.h"

namespace {

// Panel objects are optional: an unset handle is skipped, so the flows can switch objects without
// testing each one.
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// The action and value are the same for the whole panel; only the label, sent as the location,
// tells its events apart.
void Ui(const char* location) {
    screens::LogUIInteraction("menu", "click", location);
}

CharacterDB* CharacterEntry(const std::string& id) {
    return Manager::database ? Manager::database->characters.Find(id) : nullptr;
}

// Weapons are matched by position, so the order of the cards must agree with the order of the
// saved list. Characters are matched by id instead. Without a database or with an index outside
// the list the result is null.
CharacterDB* WeaponEntry(int32_t index) {
    if (!Manager::database || index < 0 || static_cast<size_t>(index) >= Manager::database->weapons.size())
        return nullptr;
    return &Manager::database->weapons[static_cast<size_t>(index)];
}

// The name is looked up through the id in the manager's settings, not through the saved record. An
// index outside that list gives an empty name.
std::string WeaponName(int32_t index) {
    Manager* m = screens::FindManager();
    if (!m || index < 0 || static_cast<size_t>(index) >= m->setting.listIdWeapon.size()) return "";
    return WeaponDisplayName(m->setting.listIdWeapon[static_cast<size_t>(index)]);
}

std::string VideoText(const CharacterDB& entry, const ItemCardOffers& offers) {
    return strings::T("item_video_count", entry.countVideo, offers.priceVideo);
}

void SetText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// A purchase the balance cannot cover is refused with its toast (and, for coins, the free-coin offer).
bool Affordable(bool coin, int32_t price) {
    // The database is used here without a test, so a caller must have checked it, as Unlock does.
    const int32_t balance = coin ? Manager::database->Coin() : Manager::database->Gem();
    if (balance >= price) return true;
    Manager::ShowMessage(strings::T(coin ? "noti_not_enough_coin" : "noti_not_enough_gem"));
    if (coin) UIMenuManager::Instance().OpenPopupFreeCoin();
    return false;
}

// The price is handed over negated, as a change to the balance and not as a new balance: a price
// of 300 passes -300.
void Charge(bool coin, int32_t price) {
    if (coin)
        UIMenuManager::Instance().SetCoin(-price);
    else
        UIMenuManager::Instance().SetGem(-price);
}

void LogSpend(bool coin, const char* reason, int32_t price) {
    if (coin)
        screens::LogCoinFlow(reason, "out", price);
    else
        screens::LogGemFlow(reason, "out", price);
}

// A negative index or one past the end gives null, so callers need a single null test before using
// a card.
template <class T>
T* CardAt(const std::vector<engine::Handle<T>>& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].Get();
}

}  // namespace

// ---- cards ----

void UIItemElement::Start() {
    // A card without a saved entry shows its lock, just like one that is not owned yet.
    const CharacterDB* entry = SavedEntry();
    Show(uiLock, !entry || !entry->isUnlock);
}

void UIItemElement::Selected(bool isActive) {
    Show(uiSelected, isActive);
}

// Changes only what the card shows. The caller sets isUnlock in the saved entry, which is what
// Start reads when the card is built again.
void UIItemElement::Unlock(bool select) {
    Show(uiLock, false);
    Selected(select);
}

CharacterDB* UICharacterElement::SavedEntry() const {
    return CharacterEntry(id);
}

CharacterDB* UIWeaponElement::SavedEntry() const {
    return WeaponEntry(index);
}

// ---- the kinds of item ----

// Everything in which one kind's flows differ from another's. `card`, `select` and `storeSaved` are required;
// a button or text left null means the kind has no such offer, a null `markTry` or placement that it has no
// try or no video unlock, and a null label that the step logs nothing.
struct UICharacterManager::KindRow {
    using Button = engine::Handle<engine::GameObject> UICharacterManager::*;
    using Label = engine::Handle<engine::ui::Text> UICharacterManager::*;

    // Used for the warning about a missing card, not for analytics.
    const char* name;  // in log lines
    TypeSoundClick click;
    UIItemElement* (*card)(const UICharacterManager& panel, int32_t index);
    int32_t UICharacterManager::*shownIndex[2];  // the card shown, side one and side two
    int32_t UICharacterManager::*lastOwned[2];   // the side's last owned choice
    // Shows card `index` as the edited side's current one: highlight, name, menu fighter.
    void (UICharacterManager::*select)(int32_t index);
    // Runs after a chosen card's offers are shown or its choice stored; may be null.
    void (UICharacterManager::*afterChoose)(int32_t index);
    // A video unlock shows the card on its side again even when it already is that side's card (a weapon's
    // highlight may have been cleared by the random weapon, and the fighter takes its animation back).
    bool reselectOnVideoUnlock;
    // Writes the choice of card `index` into the saved record (and wherever else the kind keeps it).
    void (*storeSaved)(Database& db, bool side2, int32_t index, const UIItemElement& card);
    // Sets the try of `card` for the side on the manager; false when the card cannot be tried.
    bool (*markTry)(Manager& m, const UIItemElement* card, bool side2, int32_t index);

    Button buttonCoin, buttonGem, buttonVideo, buttonTry;
    Label textCoin, textGem, textVideo;
    bool showsShop;  // a locked card shows the shop shortcut by its flag
    bool hidesShop;  // hiding the offers hides the shortcut too

    const char* placementUnlock;
    const char* placementTry;
    const char* labelSelect;
    const char* labelCoin;
    const char* labelGem;
    const char* labelVideo;
    const char* labelTryPressed;  // when the try button is pressed
    const char* labelTryStarted;  // when the try's reward arrives
    const char* spendReason;      // the flow event's action name of a purchase
};

// Each table is a function-local static, built on the first call and kept until the program ends,
// so callers may hold the returned reference.
const UICharacterManager::KindRow& UICharacterManager::Row(ItemKind kind) {
    using P = UICharacterManager;
    static const KindRow character{
        .name = "character",
        .click = TypeSoundClick::ButtonCharacter,
        .card = [](const P& panel, int32_t index) -> UIItemElement* { return panel.CharacterCard(index); },
        .shownIndex = {&P::indexCharacter, &P::indexCharacter2},
        .lastOwned = {&P::cacheIndexLastSelectCharacter, &P::cacheIndexLastSelectCharacter2},
        .select = &P::SetCharacterSelected,
        .afterChoose = &P::CheckFxHotCharacter,
        .reselectOnVideoUnlock = false,
        .storeSaved =
            [](Database& db, bool side2, int32_t, const UIItemElement& card) {
                // The id belongs to the character card and not to the shared base, hence the cast.
                // Any other type of card leaves the record unchanged.
                if (const auto* c = dynamic_cast<const UICharacterElement*>(&card))
                    (side2 ? db.idCharacter2 : db.idCharacter) = c->id;
            },
        .markTry =
            [](Manager& m, const UIItemElement* card, bool side2, int32_t) {
                const auto* c = dynamic_cast<const UICharacterElement*>(card);
                // A missing card is refused before any flag is set, so TryRewarded stops without
                // starting a match that has a half-set try.
                if (!c) return false;
                m.isTryCharacer = true;
                m.idTempCharacter = c->id;
                m.isTryPlayer1 = !side2;
                m.isTryCharacer1 = !side2;
                return true;
            },
        .buttonCoin = &P::buttonUnlockCoin,
        .buttonGem = &P::buttonUnlockGem,
        .buttonVideo = &P::buttonUnlockVideo,
        .buttonTry = &P::buttonTryVideo,
        .textCoin = &P::textUnlockCoin,
        .textGem = &P::textUnlockGem,
        .textVideo = &P::textUnlockVideo,
        .showsShop = true,
        .hidesShop = true,
        .placementUnlock = Constant::REWARDADS_UNLOCK_CHARACTER,
        .placementTry = Constant::REWARDADS_TRY_CHARACER,
        .labelSelect = "select_character",
        .labelCoin = "oulock_character_by_coin",
        .labelGem = "unlock_character_by_gem",
        .labelVideo = "unlock_character_by_video",
        .labelTryPressed = "try_character)",
        .labelTryStarted = nullptr,
        .spendReason = "unlock_character",
    };
    static const KindRow weapon{
        .name = "weapon",
        .click = TypeSoundClick::ButtonWeapon,
        .card = [](const P& panel, int32_t index) -> UIItemElement* { return panel.WeaponCard(index); },
        .shownIndex = {&P::indexWeapon, &P::indexWeapon2},
        .lastOwned = {&P::cacheIndexLastSelectWeapon, &P::cacheIndexLastSelectWeapon2},
        .select = &P::SetWeaponSelected,
        .afterChoose = nullptr,
        .reselectOnVideoUnlock = true,
        .storeSaved =
            [](Database& db, bool side2, int32_t index, const UIItemElement&) {
                (side2 ? db.idWeapon2 : db.idWeapon) = index;
                (side2 ? db.idWeaponGameplay2 : db.idWeaponGameplay) = index + 1;
                // The record holds a weapon in two forms: idWeapon is the zero-based card index,
                // while idWeaponGameplay is index + 1 because 0 there stands for a random weapon.
                // Card 0 is therefore saved as 0 and 1, card 4 as 4 and 5. A running carrier
                // receives the second form too, so that it agrees with the record.
                if (GameManager* carrier = GameManager::instance.Get())
                    (side2 ? carrier->weaponR : carrier->weaponB) = index + 1;
            },
        .markTry =
            [](Manager& m, const UIItemElement*, bool side2, int32_t index) {
                // Uses the same index + 1 form as idWeaponGameplay. The card itself is not
                // consulted, so this row never refuses a try.
                m.idTempWeapon = index + 1;
                m.isTryPlayer1 = !side2;
                m.isTryWeapon = true;
                return true;
            },
        .buttonCoin = &P::buttonUnlockCoinWeapon,
        .buttonGem = &P::buttonUnlockGemWeapon,
        .buttonVideo = &P::buttonUnlockVideoWeapon,
        .buttonTry = &P::buttonTryVideoWeapon,
        .textCoin = &P::textUnlockCoinWeapon,
        .textGem = &P::textUnlockGemWeapon,
        .textVideo = &P::textUnlockVideoWeapon,
        .showsShop = true,
        .hidesShop = false,
        .placementUnlock = Constant::REWARDADS_UNLOCK_WEAPON,
        .placementTry = Constant::REWARDADS_TRY_WEAPON,
        .labelSelect = "select_weapon)",
        .labelCoin = "unlock_weapon_by_coin)",
        .labelGem = "unlock_weapon_by_gem)",
        .labelVideo = "unlock_weapon_by_video)",
        .labelTryPressed = nullptr,
        .labelTryStarted = "try_weapon)",
        .spendReason = "unlock_weapon",
    };
    switch (kind) {
        case ItemKind::Character:
            return character;
        case ItemKind::Weapon:
            return weapon;
    }
    // Reached only by a value outside the two kinds; the character row then serves as the
    // fallback.
    return character;
}

// ---- panel ----

UICharacterElement* UICharacterManager::CharacterCard(int32_t index) const {
    return CardAt(charactersData, index);
}

UIWeaponElement* UICharacterManager::WeaponCard(int32_t index) const {
    return CardAt(weaponsData, index);
}

UIItemElement* UICharacterManager::Card(ItemKind kind, int32_t index) const {
    return Row(kind).card(*this, index);
}

// Returns a reference into the panel, so the select methods can write the new index through it.
// Read the old index before assigning, because both are the same variable.
int32_t& UICharacterManager::SideIndex(ItemKind kind, bool side2) {
    return this->*Row(kind).shownIndex[side2 ? 1 : 0];
}

engine::ui::FigureImage* UICharacterManager::SideFigure(bool side2) const {
    return side2 ? playerSkin2.Get() : playerSkin.Get();
}

// Null until Choose has run: the selection made by Init does not set shown_.
CharacterDB* UICharacterManager::curInforSelected() const {
    if (!shown_.any) return nullptr;
    const UIItemElement* card = Card(shown_.kind, shown_.index);
    return card ? card->SavedEntry() : nullptr;
}

void UICharacterManager::SaveChoice() {
    if (Manager* m = screens::FindManager()) m->SaveData();
}

void UICharacterManager::Start() {
    Init();
}

void UICharacterManager::Init() {
    Manager* m = screens::FindManager();
    Database* db = Manager::database.get();
    std::vector<std::string> ids;
    for (const auto& c : charactersData)
        if (c) ids.push_back(c->id);
    // The skins are prepared for all cards at once, before the selection below puts one of them on
    // the menu fighter.
    screens::EnsureCharacterSkins(ids);
    // The offers are hidden before the database test, so a panel without a saved record does not
    // open with purchase buttons showing.
    HideButtonUnlockCharacter();
    HideButtonUnlockWeapon();
    if (!db) return;
    for (size_t i = 0; i < charactersData.size(); ++i) {
        // The record keeps a character's id, so its card has to be searched for; the first match
        // wins. If no card has that id, no character is selected here.
        if (!charactersData[i] || charactersData[i]->id != db->idCharacter) continue;
        // Selecting a card does not touch the last owned index, so it is set separately.
        cacheIndexLastSelectCharacter = static_cast<int32_t>(i);
        SetCharacterSelected(static_cast<int32_t>(i));
        CheckFxHotCharacter(static_cast<int32_t>(i));
        break;
    }
    cacheIndexLastSelectWeapon = db->idWeapon;
    cacheIndexLastSelectWeapon2 = db->idWeapon2;
    GameManager* carrier = GameManager::instance.Get();
    // A carrier that already exists takes the saved gameplay values, where 0 means a random
    // weapon.
    if (carrier) {
        carrier->weaponB = db->idWeaponGameplay;
        carrier->weaponR = db->idWeaponGameplay2;
    }
    if (m) {
        // No match is running while the menu starts: a try left set by a match that never began (a quick
        // match without internet) would otherwise dress the next match of any mode.
        m->isTryWeapon = false;
        m->isTryCharacer = false;
    }
    // With 0 saved, the random weapon was the last choice: no weapon card is highlighted, and the
    // fighter takes the idle animation even though idWeapon still holds an index.
    if (db->idWeaponGameplay != 0)
        SetWeaponSelected(db->idWeapon);
    else
        ChangeAnimationCharacterDefault();
}

// ---- the shared flows ----

void UICharacterManager::Choose(ItemKind kind, int32_t index) {
    const KindRow& row = Row(kind);
    screens::PlayClick(row.click);
    // Tested before anything changes, so a button wired to a missing card leaves the current
    // choice and its offers as they were.
    if (!Card(kind, index)) {
        engine::log::Warn(std::string("item panel: no ") + row.name + " card " + std::to_string(index));
        return;
    }
    // Records which card the offers on screen belong to; VideoWatched compares against it before
    // it updates or hides them.
    shown_ = {true, kind, index};
    (this->*row.select)(index);
    // Must follow the select call, because OfferOrStore takes no index and reads the one that
    // select has just written for this side.
    OfferOrStore(kind, selectedPlayer2);
    if (row.afterChoose) (this->*row.afterChoose)(index);
    Ui(row.labelSelect);
}

void UICharacterManager::OfferOrStore(ItemKind kind, bool side2) {
    const int32_t index = SideIndex(kind, side2);
    UIItemElement* card = Card(kind, index);
    CharacterDB* entry = card ? card->SavedEntry() : nullptr;
    if (!card || !entry) return;
    // An owned card becomes the saved choice at once. A locked one is only shown with its offers,
    // so the record keeps the side's previous owned choice.
    if (entry->isUnlock) {
        StoreChoice(kind, side2, index);
        HideOffers(kind);
        SaveChoice();
    } else {
        ShowOffers(kind, *card, *entry);
    }
}

void UICharacterManager::ShowOffers(ItemKind kind, const UIItemElement& card, const CharacterDB& entry) {
    const KindRow& row = Row(kind);
    const ItemCardOffers& o = card.offers;
    // A null member pointer means the kind has no such button; dereferencing it would be
    // undefined, hence the test before the handle is reached.
    auto show = [this](KindRow::Button b, bool on) {
        if (b) Show(this->*b, on);
    };
    auto text = [this](KindRow::Label t, const std::string& s) {
        if (t) SetText(this->*t, s);
    };
    // Each button is set on or off, not just on, so an offer left from the previously shown card
    // disappears.
    show(row.buttonTry, o.haveTryVideo);
    show(row.buttonCoin, o.haveUnlockCoin);
    show(row.buttonGem, o.haveUnlockGem);
    show(row.buttonVideo, o.haveUnlockVideo);
    // Both kinds share this one shortcut object, so the last card whose offers were shown decides
    // its state.
    if (row.showsShop) Show(buttonCharShowShop, o.haveShowShop);
    text(row.textCoin, std::to_string(o.priceCoin));
    text(row.textGem, std::to_string(o.priceGem));
    text(row.textVideo, VideoText(entry, o));
}

void UICharacterManager::HideOffers(ItemKind kind) {
    const KindRow& row = Row(kind);
    for (KindRow::Button b : {row.buttonCoin, row.buttonGem, row.buttonVideo, row.buttonTry})
        if (b) Show(this->*b, false);
    // Only the character row asks for this. Hiding the weapon offers leaves the shared shortcut in
    // its present state.
    if (row.hidesShop) Show(buttonCharShowShop, false);
}

// Updates the record in memory and the side's last owned index, but does not save. Callers must
// call SaveData afterwards or the choice is lost when the game ends.
void UICharacterManager::StoreChoice(ItemKind kind, bool side2, int32_t index) {
    const UIItemElement* card = Card(kind, index);
    Database* db = Manager::database.get();
    if (!card || !db) return;
    const KindRow& row = Row(kind);
    row.storeSaved(*db, side2, index, *card);
    this->*row.lastOwned[side2 ? 1 : 0] = index;
}

void UICharacterManager::Unlock(ItemKind kind, Currency currency) {
    const KindRow& row = Row(kind);
    const bool coin = currency == Currency::Coin;
    screens::PlayClick(row.click);
    const char* label = coin ? row.labelCoin : row.labelGem;
    // Every exit below goes through this, so the press is logged whether or not the purchase
    // succeeds.
    auto done = [label] {
        if (label) Ui(label);
    };
    const bool side2 = selectedPlayer2;
    const int32_t index = SideIndex(kind, side2);
    UIItemElement* card = Card(kind, index);
    CharacterDB* entry = card ? card->SavedEntry() : nullptr;
    Manager* m = screens::FindManager();
    // An owned card stops here, so a second press cannot charge the player twice.
    if (!card || !entry || !m || !Manager::database || entry->isUnlock) return done();
    const int32_t price = coin ? card->offers.priceCoin : card->offers.priceGem;
    // With 300 coins and a price of 500 the toast and the free-coin popup appear, and neither the
    // entry nor the balance changes.
    if (!Affordable(coin, price)) return done();
    // Entry, balance and choice are all changed before the SaveData call below, so that save holds
    // the purchase as a whole.
    entry->isUnlock = true;
    Charge(coin, price);
    card->Unlock(true);
    HideOffers(kind);
    StoreChoice(kind, side2, index);
    m->SaveData();
    // The spend is logged only here, after a completed purchase, unlike the button label, which
    // refused presses log as well.
    LogSpend(coin, row.spendReason, price);
    done();
}

void UICharacterManager::UnlockByVideo(ItemKind kind) {
    const KindRow& row = Row(kind);
    if (!row.placementUnlock) return;  // a kind without video unlocks
    screens::PlayClick(row.click);
    // Side and index are fixed now and passed to the callback, because the player may edit the
    // other side or pick another card before the reward arrives.
    const bool side2 = selectedPlayer2;
    const int32_t index = SideIndex(kind, side2);
    if (UIItemElement* card = Card(kind, index)) {
        // The callback runs later, so it holds handles and not raw pointers; either object may
        // have been destroyed by then.
        engine::Handle<UICharacterManager> self(this);
        engine::Handle<UIItemElement> watchedFor(card);
        screens::ShowRewardVideo(
            *this,
            [self, kind, side2, index, watchedFor] {
                if (self) self->VideoWatched(kind, side2, index, watchedFor);
            },
            row.placementUnlock);
    }
    // Logged for the press itself, whether or not a video could be shown.
    if (row.labelVideo) Ui(row.labelVideo);
}

void UICharacterManager::VideoWatched(ItemKind kind, bool side2, int32_t index,
                                      const engine::Handle<UIItemElement>& watchedFor) {
    const KindRow& row = Row(kind);
    UIItemElement* card = Card(kind, index);
    CharacterDB* entry = card ? card->SavedEntry() : nullptr;
    Manager* m = screens::FindManager();
    // The reward counts only if the same card object still sits at this index and is still locked.
    // Otherwise a rebuilt list could credit another card, or an item bought meanwhile would be
    // processed again.
    if (!card || watchedFor.Get() != card || !entry || !m || entry->isUnlock) return;
    // The offers on screen may belong to another card by now; this decides whether they may be
    // touched.
    const bool shownNow = shown_.any && shown_.kind == kind && shown_.index == index;
    // The video just watched is counted in the test. With a price of 3, the first two videos raise
    // the count to 1 and 2, and the third unlocks the card and leaves the count at 2.
    if (entry->countVideo + 1 >= card->offers.priceVideo) {
        entry->isUnlock = true;
        const bool saved = selectedPlayer2;
        // The select methods act on the side in selectedPlayer2, so it is switched to the side
        // that asked for the video and put back straight afterwards.
        selectedPlayer2 = side2;
        if (row.reselectOnVideoUnlock || SideIndex(kind, side2) != index) (this->*row.select)(index);
        selectedPlayer2 = saved;
        card->Unlock(true);
        // Runs after the edited side has been restored, so the offers vanish only if the player is
        // still looking at this card on the same side.
        if (shownNow && side2 == selectedPlayer2) HideOffers(kind);
        StoreChoice(kind, side2, index);
    } else {
        entry->countVideo += 1;
        if (shownNow && row.textVideo) SetText(this->*row.textVideo, VideoText(*entry, card->offers));
    }
    // Both branches need saving: the partial count as much as the unlock, or watched videos would
    // be forgotten.
    m->SaveData();
}

void UICharacterManager::Try(ItemKind kind) {
    const KindRow& row = Row(kind);
    if (!row.markTry || !row.placementTry) return;  // a kind without tries
    screens::PlayClick(row.click);
    const bool side2 = selectedPlayer2;
    const int32_t index = SideIndex(kind, side2);
    if (UIItemElement* card = Card(kind, index)) {
        engine::Handle<UICharacterManager> self(this);
        engine::Handle<UIItemElement> triedFor(card);
        screens::ShowRewardVideo(
            *this,
            [self, kind, side2, index, triedFor] {
                // If the card at this index has been replaced since the press, the reward is
                // dropped and no match starts.
                if (self && self->Card(kind, index) == triedFor.Get()) self->TryRewarded(kind, side2, index);
            },
            row.placementTry);
    }
    if (row.labelTryPressed) Ui(row.labelTryPressed);
}

void UICharacterManager::TryRewarded(ItemKind kind, bool side2, int32_t index) {
    const KindRow& row = Row(kind);
    Manager* m = screens::FindManager();
    // The try is marked on the manager before the match starts, since the flags are what carry the
    // tried item over to it.
    if (!m || !row.markTry || !row.markTry(*m, Card(kind, index), side2, index)) return;
    if (row.labelTryStarted) Ui(row.labelTryStarted);
    StartTryMatch();
}

// The match follows the open panel: with the two-player panel it is a multiplayer match, otherwise
// a quick one.
void UICharacterManager::StartTryMatch() {
    UIMenuManager& menu = UIMenuManager::Instance();
    if (twoPlayerPanelOpen)
        menu.ButtonMultiplayMode();
    else
        menu.ButtonQuickPlayMode();
}

// ---- characters ----

void UICharacterManager::SetCharacterSelected(int32_t index) {
    UICharacterElement* card = CharacterCard(index);
    if (!card) return;
    // Names sit in their own list, which may be shorter than the cards; the text then keeps its
    // previous name.
    if (index >= 0 && static_cast<size_t>(index) < characterName.size())
        SetText(textCharacterName, characterName[static_cast<size_t>(index)]);
    int32_t& current = SideIndex(ItemKind::Character, selectedPlayer2);
    // The old card is cleared before the new one is highlighted. When both are the same card, the
    // opposite order would leave it without a highlight.
    if (UICharacterElement* old = CharacterCard(current)) old->Selected(false);
    current = index;
    if (engine::ui::FigureImage* fig = SideFigure(selectedPlayer2)) {
        // The skin has to be registered before SetSkin asks for it by name. Ids prepared earlier
        // return quickly.
        screens::EnsureCharacterSkins({card->id});
        fig->SetSkin(screens::FigureSkinName(card->id));
        fig->SetToSetupPose();
    }
    card->Selected(true);
}

void UICharacterManager::ButtonSelectCharacter(int32_t index) {
    Choose(ItemKind::Character, index);
}

void UICharacterManager::SetButtonSelectCharacter() {
    // Works on side one whichever side is being edited; the weapon counterpart follows
    // selectedPlayer2 instead.
    OfferOrStore(ItemKind::Character, false);
}

void UICharacterManager::SetButtonSelectCharacter2() {
    OfferOrStore(ItemKind::Character, true);
}

void UICharacterManager::HideButtonUnlockCharacter() {
    HideOffers(ItemKind::Character);
}

// Each of the edited side's three effect lists is switched by comparing the index with its card,
// so choosing another card also turns the old effects off. The other side's effects are not
// touched.
void UICharacterManager::CheckFxHotCharacter(int32_t index) {
    auto show = [](const std::vector<engine::Handle<engine::GameObject>>& list, bool on) {
        for (const auto& o : list) Show(o, on);
    };
    show(selectedPlayer2 ? listFxGoku_player2 : listFxGoku_player1, index == kGokuCard);
    show(selectedPlayer2 ? listFxLuffy_player2 : listFxLuffy_player1, index == kLuffyCard);
    show(selectedPlayer2 ? listFxNaruto_player2 : listFxNaruto_player1, index == kNarutoCard);
}

void UICharacterManager::ButtonUnlockCharacterByCoin() {
    Unlock(ItemKind::Character, Currency::Coin);
}

void UICharacterManager::ButtonUnlockCharacterByGem() {
    Unlock(ItemKind::Character, Currency::Gem);
}

void UICharacterManager::ButtonUnlockCharacterByVideo() {
    UnlockByVideo(ItemKind::Character);
}

void UICharacterManager::ButtonTryCharacter() {
    Try(ItemKind::Character);
}

// ---- weapons ----

void UICharacterManager::SetWeaponSelected(int32_t index) {
    UIWeaponElement* card = WeaponCard(index);
    if (!card) return;
    // Here the new card is highlighted first, so the old one is cleared only if its index differs;
    // without that test, choosing the same card again would remove its highlight.
    card->Selected(true);
    SetText(textWeaponName, WeaponName(index));
    int32_t& current = SideIndex(ItemKind::Weapon, selectedPlayer2);
    if (current != index)
        if (UIWeaponElement* old = WeaponCard(current)) old->Selected(false);
    current = index;
    // Uses the edited side's fighter and must come after the card test above, so a missing card
    // does not alter the pose.
    ChangeAnimationCharacter(index);
}

void UICharacterManager::ButtonSelectWeapon(int32_t index) {
    Choose(ItemKind::Weapon, index);
}

void UICharacterManager::SetButtonSelectWeapon() {
    OfferOrStore(ItemKind::Weapon, selectedPlayer2);
}

void UICharacterManager::HideButtonUnlockWeapon() {
    HideOffers(ItemKind::Weapon);
}

void UICharacterManager::ButtonSelectRandomWeapon() {
    screens::PlayClick(TypeSoundClick::ButtonWeapon);
    Manager* m = screens::FindManager();
    GameManager* carrier = GameManager::instance.Get();
    Database* db = Manager::database.get();
    if (!selectedPlayer2) {
        if (m) m->isRandomWeapon = true;
        // 0 is the random weapon in the gameplay form. idWeapon is left alone, so the record still
        // knows the last card chosen.
        if (carrier) carrier->weaponB = 0;
        if (db) db->idWeaponGameplay = 0;
    } else {
        if (carrier) carrier->weaponR = 0;
        if (db) db->idWeaponGameplay2 = 0;
    }
    // Only the highlight goes; the side's index stays. Choosing the same card again therefore
    // passes through SetWeaponSelected, which highlights it and restores its animation.
    if (UIWeaponElement* card = WeaponCard(SideIndex(ItemKind::Weapon, selectedPlayer2)))
        card->Selected(false);
    ChangeAnimationCharacterDefault();
    SaveChoice();
    Ui("select_random_weapon)");
}

void UICharacterManager::ChangeAnimationCharacter(int32_t weaponIndex) {
    UIWeaponElement* card = WeaponCard(weaponIndex);
    engine::ui::FigureImage* fig = SideFigure(selectedPlayer2);
    // A card that names no animation of its own falls back to the idle one.
    if (card && fig) fig->SetAnimation(card->idAnimation.empty() ? kIdleAnimation : card->idAnimation);
}

// Shows the random-weapon state: its label in place of a weapon name, and the idle animation on
// the edited side's fighter.
void UICharacterManager::ChangeAnimationCharacterDefault() {
    SetText(textWeaponName, strings::T("item_random_weapon"));
    if (engine::ui::FigureImage* fig = SideFigure(selectedPlayer2)) fig->SetAnimation(kIdleAnimation);
}

void UICharacterManager::ButtonUnlockWeaponByCoin() {
    Unlock(ItemKind::Weapon, Currency::Coin);
}

void UICharacterManager::ButtonUnlockWeaponByGem() {
    Unlock(ItemKind::Weapon, Currency::Gem);
}

void UICharacterManager::ButtonUnlockWeaponByVideo() {
    UnlockByVideo(ItemKind::Weapon);
}

void UICharacterManager::ButtonTryWeapon() {
    Try(ItemKind::Weapon);
}

// Goes straight to the rewarded step for a given side and weapon; it shows no video itself.
void UICharacterManager::TryWeaponSuccess(bool side2, int32_t weaponIndex) {
    TryRewarded(ItemKind::Weapon, side2, weaponIndex);
}
