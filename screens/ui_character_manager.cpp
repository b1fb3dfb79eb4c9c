#include "screens/ui_character_manager.h"

#include <utility>

#include "duel/game_manager.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "framework/constant.h"
#include "framework/manager.h"
#include "screens/item_catalog.h"
#include "screens/screen_sprites.h"
#include "screens/screen_support.h"
#include "screens/ui_menu_manager.h"

namespace {

void Show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

void Ui(const char* location) {
    screens::LogUIInteraction("menu", "click", location);
}

CharacterDB* CharacterEntry(const std::string& id) {
    return Manager::database ? Manager::database->characters.Find(id) : nullptr;
}

CharacterDB* WeaponEntry(int32_t index) {
    if (!Manager::database || index < 0 || static_cast<size_t>(index) >= Manager::database->weapons.size())
        return nullptr;
    return &Manager::database->weapons[static_cast<size_t>(index)];
}

std::string WeaponName(int32_t index) {
    Manager* m = screens::FindManager();
    if (!m || index < 0 || static_cast<size_t>(index) >= m->setting.listIdWeapon.size()) return "";
    return WeaponDisplayName(m->setting.listIdWeapon[static_cast<size_t>(index)]);
}

std::string VideoText(const CharacterDB& entry, const ItemCardOffers& offers) {
    return std::to_string(entry.countVideo) + "/" + std::to_string(offers.priceVideo);
}

void SetText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// A purchase the balance cannot cover is refused with its toast (and, for coins, the free-coin offer).
bool Affordable(bool coin, int32_t price) {
    const int32_t balance = coin ? Manager::database->Coin() : Manager::database->Gem();
    if (balance >= price) return true;
    Manager::ShowMessage(coin ? Constant::NOTI_NOT_ENOUGH_COIN : Constant::NOTI_NOT_ENOUGH_GEM);
    if (coin) UIMenuManager::Instance().OpenPopupFreeCoin();
    return false;
}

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

}  // namespace

// ---- cards ----

void UICharacterElement::Start() {
    const CharacterDB* entry = CharacterEntry(id);
    Show(uiLock, !entry || !entry->isUnlock);
}

void UICharacterElement::Selected(bool isActive) {
    Show(uiSelected, isActive);
}

void UICharacterElement::Unlock(bool select) {
    Show(uiLock, false);
    Selected(select);
}

void UIWeaponElement::Start() {
    const CharacterDB* entry = WeaponEntry(index);
    Show(uiLock, !entry || !entry->isUnlock);
}

void UIWeaponElement::Selected(bool isActive) {
    Show(uiSelected, isActive);
}

void UIWeaponElement::Unlock(bool select) {
    Show(uiLock, false);
    Selected(select);
}

// ---- panel ----

UICharacterElement* UICharacterManager::CharacterCard(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= charactersData.size()) return nullptr;
    return charactersData[static_cast<size_t>(index)].Get();
}

UIWeaponElement* UICharacterManager::WeaponCard(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= weaponsData.size()) return nullptr;
    return weaponsData[static_cast<size_t>(index)].Get();
}

engine::ui::FigureImage* UICharacterManager::SideFigure(bool side2) const {
    return side2 ? playerSkin2.Get() : playerSkin.Get();
}

CharacterDB* UICharacterManager::curInforSelected() const {
    switch (shown_.kind) {
        case Kind::Character:
            return CharacterEntry(shown_.id);
        case Kind::Weapon:
            return WeaponEntry(shown_.index);
        case Kind::None:
            break;
    }
    return nullptr;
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
    screens::EnsureCharacterSkins(ids);
    HideButtonUnlockCharacter();
    HideButtonUnlockWeapon();
    if (!db) return;
    for (size_t i = 0; i < charactersData.size(); ++i) {
        if (!charactersData[i] || charactersData[i]->id != db->idCharacter) continue;
        cacheIndexLastSelectCharacter = static_cast<int32_t>(i);
        SetCharacterSelected(static_cast<int32_t>(i));
        CheckFxHotCharacter(static_cast<int32_t>(i));
        break;
    }
    cacheIndexLastSelectWeapon = db->idWeapon;
    cacheIndexLastSelectWeapon2 = db->idWeapon2;
    GameManager* carrier = GameManager::instance.Get();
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
    if (db->idWeaponGameplay != 0)
        SetWeaponSelected(db->idWeapon);
    else
        ChangeAnimationCharacterDefault();
}

// ---- characters ----

void UICharacterManager::SetCharacterSelected(int32_t index) {
    UICharacterElement* card = CharacterCard(index);
    if (!card) return;
    if (index >= 0 && static_cast<size_t>(index) < characterName.size())
        SetText(textCharacterName, characterName[static_cast<size_t>(index)]);
    int32_t& current = SideCharacterIndex(selectedPlayer2);
    if (UICharacterElement* old = CharacterCard(current)) old->Selected(false);
    current = index;
    if (engine::ui::FigureImage* fig = SideFigure(selectedPlayer2)) {
        screens::EnsureCharacterSkins({card->id});
        fig->SetSkin(screens::FigureSkinName(card->id));
        fig->SetToSetupPose();
    }
    card->Selected(true);
}

void UICharacterManager::ButtonSelectCharacter(int32_t index) {
    screens::PlayClick(TypeSoundClick::ButtonCharacter);
    UICharacterElement* card = CharacterCard(index);
    if (!card) {
        engine::log::Warn("item panel: no character card " + std::to_string(index));
        return;
    }
    shown_ = {Kind::Character, card->id, index};
    SetCharacterSelected(index);
    if (selectedPlayer2)
        SetButtonSelectCharacter2();
    else
        SetButtonSelectCharacter();
    CheckFxHotCharacter(index);
    Ui("select_character");
}

void UICharacterManager::ShowCharacterOffers(const UICharacterElement& card, const CharacterDB& entry) {
    Show(buttonTryVideo, card.offers.haveTryVideo);
    Show(buttonUnlockCoin, card.offers.haveUnlockCoin);
    Show(buttonUnlockGem, card.offers.haveUnlockGem);
    Show(buttonUnlockVideo, card.offers.haveUnlockVideo);
    Show(buttonCharShowShop, card.offers.haveShowShop);
    SetText(textUnlockCoin, std::to_string(card.offers.priceCoin));
    SetText(textUnlockGem, std::to_string(card.offers.priceGem));
    SetText(textUnlockVideo, VideoText(entry, card.offers));
}

void UICharacterManager::StoreCharacterChoice(bool side2, int32_t index) {
    UICharacterElement* card = CharacterCard(index);
    if (!card || !Manager::database) return;
    (side2 ? Manager::database->idCharacter2 : Manager::database->idCharacter) = card->id;
    (side2 ? cacheIndexLastSelectCharacter2 : cacheIndexLastSelectCharacter) = index;
}

void UICharacterManager::SetButtonSelectCharacter() {
    const bool side2 = false;
    UICharacterElement* card = CharacterCard(SideCharacterIndex(side2));
    CharacterDB* entry = card ? CharacterEntry(card->id) : nullptr;
    if (!card || !entry) return;
    if (entry->isUnlock) {
        StoreCharacterChoice(side2, SideCharacterIndex(side2));
        HideButtonUnlockCharacter();
        SaveChoice();
    } else {
        ShowCharacterOffers(*card, *entry);
    }
}

void UICharacterManager::SetButtonSelectCharacter2() {
    const bool side2 = true;
    UICharacterElement* card = CharacterCard(SideCharacterIndex(side2));
    CharacterDB* entry = card ? CharacterEntry(card->id) : nullptr;
    if (!card || !entry) return;
    if (entry->isUnlock) {
        StoreCharacterChoice(side2, SideCharacterIndex(side2));
        HideButtonUnlockCharacter();
        SaveChoice();
    } else {
        ShowCharacterOffers(*card, *entry);
    }
}

void UICharacterManager::HideButtonUnlockCharacter() {
    Show(buttonUnlockGem, false);
    Show(buttonUnlockCoin, false);
    Show(buttonTryVideo, false);
    Show(buttonUnlockVideo, false);
    Show(buttonCharShowShop, false);
}

void UICharacterManager::CheckFxHotCharacter(int32_t index) {
    auto show = [](const std::vector<engine::Handle<engine::GameObject>>& list, bool on) {
        for (const auto& o : list) Show(o, on);
    };
    show(selectedPlayer2 ? listFxGoku_player2 : listFxGoku_player1, index == kGokuCard);
    show(selectedPlayer2 ? listFxLuffy_player2 : listFxLuffy_player1, index == kLuffyCard);
    show(selectedPlayer2 ? listFxNaruto_player2 : listFxNaruto_player1, index == kNarutoCard);
}

void UICharacterManager::UnlockCharacter(Currency currency) {
    const bool coin = currency == Currency::Coin;
    screens::PlayClick(TypeSoundClick::ButtonCharacter);
    const char* label = coin ? "oulock_character_by_coin" : "unlock_character_by_gem";
    const bool side2 = selectedPlayer2;
    const int32_t index = SideCharacterIndex(side2);
    UICharacterElement* card = CharacterCard(index);
    CharacterDB* entry = card ? CharacterEntry(card->id) : nullptr;
    Manager* m = screens::FindManager();
    if (!card || !entry || !m || !Manager::database || entry->isUnlock) {
        Ui(label);
        return;
    }
    const int32_t price = coin ? card->offers.priceCoin : card->offers.priceGem;
    if (!Affordable(coin, price)) {
        Ui(label);
        return;
    }
    entry->isUnlock = true;
    Charge(coin, price);
    card->Unlock(true);
    HideButtonUnlockCharacter();
    StoreCharacterChoice(side2, index);
    m->SaveData();
    LogSpend(coin, "unlock_character", price);
    Ui(label);
}

void UICharacterManager::ButtonUnlockCharacterByCoin() {
    UnlockCharacter(Currency::Coin);
}
void UICharacterManager::ButtonUnlockCharacterByGem() {
    UnlockCharacter(Currency::Gem);
}

void UICharacterManager::ButtonUnlockCharacterByVideo() {
    screens::PlayClick(TypeSoundClick::ButtonCharacter);
    const bool side2 = selectedPlayer2;
    const int32_t index = SideCharacterIndex(side2);
    if (UICharacterElement* card = CharacterCard(index)) {
        engine::Handle<UICharacterManager> self(this);
        std::string id = card->id;
        screens::ShowRewardVideo(
            *this,
            [self, side2, index, id] {
                if (self) self->CharacterVideoWatched(side2, index, id);
            },
            Constant::REWARDADS_UNLOCK_CHARACTER);
    }
    Ui("unlock_character_by_video");
}

void UICharacterManager::CharacterVideoWatched(bool side2, int32_t index, std::string id) {
    UICharacterElement* card = CharacterCard(index);
    CharacterDB* entry = CharacterEntry(id);
    Manager* m = screens::FindManager();
    if (!card || card->id != id || !entry || !m || entry->isUnlock) return;
    if (entry->countVideo + 1 >= card->offers.priceVideo) {
        entry->isUnlock = true;
        const bool editing = side2 == selectedPlayer2;
        const bool saved = selectedPlayer2;
        selectedPlayer2 = side2;
        if (SideCharacterIndex(side2) != index) SetCharacterSelected(index);
        selectedPlayer2 = saved;
        card->Unlock(true);
        if (editing && shown_.kind == Kind::Character && shown_.id == id) HideButtonUnlockCharacter();
        StoreCharacterChoice(side2, index);
    } else {
        entry->countVideo += 1;
        if (shown_.kind == Kind::Character && shown_.id == id)
            SetText(textUnlockVideo, VideoText(*entry, card->offers));
    }
    m->SaveData();
}

void UICharacterManager::ButtonTryCharacter() {
    screens::PlayClick(TypeSoundClick::ButtonCharacter);
    const bool side2 = selectedPlayer2;
    if (UICharacterElement* card = CharacterCard(SideCharacterIndex(side2))) {
        engine::Handle<UICharacterManager> self(this);
        std::string id = card->id;
        screens::ShowRewardVideo(
            *this,
            [self, side2, id] {
                Manager* m = screens::FindManager();
                if (!self || !m) return;
                m->isTryCharacer = true;
                m->idTempCharacter = id;
                m->isTryPlayer1 = !side2;
                m->isTryCharacer1 = !side2;
                self->StartTryMatch();
            },
            Constant::REWARDADS_TRY_CHARACER);
    }
    Ui("try_character)");
}

void UICharacterManager::StartTryMatch() {
    UIMenuManager& menu = UIMenuManager::Instance();
    if (twoPlayerPanelOpen)
        menu.ButtonMultiplayMode();
    else
        menu.ButtonQuickPlayMode();
}

// ---- weapons ----

void UICharacterManager::SetWeaponSelected(int32_t index) {
    UIWeaponElement* card = WeaponCard(index);
    if (!card) return;
    card->Selected(true);
    SetText(textWeaponName, WeaponName(index));
    int32_t& current = SideWeaponIndex(selectedPlayer2);
    if (current != index)
        if (UIWeaponElement* old = WeaponCard(current)) old->Selected(false);
    current = index;
    ChangeAnimationCharacter(index);
}

void UICharacterManager::ButtonSelectWeapon(int32_t index) {
    screens::PlayClick(TypeSoundClick::ButtonWeapon);
    if (!WeaponCard(index)) {
        engine::log::Warn("item panel: no weapon card " + std::to_string(index));
        return;
    }
    shown_ = {Kind::Weapon, {}, index};
    SetWeaponSelected(index);
    SetButtonSelectWeapon();
    Ui("select_weapon)");
}

void UICharacterManager::ShowWeaponOffers(const UIWeaponElement& card, const CharacterDB& entry) {
    Show(buttonTryVideoWeapon, card.offers.haveTryVideo);
    Show(buttonUnlockCoinWeapon, card.offers.haveUnlockCoin);
    Show(buttonUnlockGemWeapon, card.offers.haveUnlockGem);
    Show(buttonUnlockVideoWeapon, card.offers.haveUnlockVideo);
    Show(buttonCharShowShop, card.offers.haveShowShop);
    SetText(textUnlockCoinWeapon, std::to_string(card.offers.priceCoin));
    SetText(textUnlockGemWeapon, std::to_string(card.offers.priceGem));
    SetText(textUnlockVideoWeapon, VideoText(entry, card.offers));
}

void UICharacterManager::StoreWeaponChoice(bool side2, int32_t index) {
    Database* db = Manager::database.get();
    if (!db) return;
    (side2 ? db->idWeapon2 : db->idWeapon) = index;
    (side2 ? db->idWeaponGameplay2 : db->idWeaponGameplay) = index + 1;
    if (GameManager* carrier = GameManager::instance.Get())
        (side2 ? carrier->weaponR : carrier->weaponB) = index + 1;
    (side2 ? cacheIndexLastSelectWeapon2 : cacheIndexLastSelectWeapon) = index;
}

void UICharacterManager::SetButtonSelectWeapon() {
    const int32_t index = SideWeaponIndex(selectedPlayer2);
    UIWeaponElement* card = WeaponCard(index);
    CharacterDB* entry = WeaponEntry(index);
    if (!card || !entry) return;
    if (entry->isUnlock) {
        StoreWeaponChoice(selectedPlayer2, index);
        HideButtonUnlockWeapon();
        SaveChoice();
    } else {
        ShowWeaponOffers(*card, *entry);
    }
}

void UICharacterManager::HideButtonUnlockWeapon() {
    Show(buttonTryVideoWeapon, false);
    Show(buttonUnlockCoinWeapon, false);
    Show(buttonUnlockGemWeapon, false);
    Show(buttonUnlockVideoWeapon, false);
}

void UICharacterManager::ButtonSelectRandomWeapon() {
    screens::PlayClick(TypeSoundClick::ButtonWeapon);
    Manager* m = screens::FindManager();
    GameManager* carrier = GameManager::instance.Get();
    Database* db = Manager::database.get();
    if (!selectedPlayer2) {
        if (m) m->isRandomWeapon = true;
        if (carrier) carrier->weaponB = 0;
        if (db) db->idWeaponGameplay = 0;
    } else {
        if (carrier) carrier->weaponR = 0;
        if (db) db->idWeaponGameplay2 = 0;
    }
    if (UIWeaponElement* card = WeaponCard(SideWeaponIndex(selectedPlayer2))) card->Selected(false);
    ChangeAnimationCharacterDefault();
    SaveChoice();
    Ui("select_random_weapon)");
}

void UICharacterManager::ChangeAnimationCharacter(int32_t weaponIndex) {
    UIWeaponElement* card = WeaponCard(weaponIndex);
    engine::ui::FigureImage* fig = SideFigure(selectedPlayer2);
    if (card && fig) fig->SetAnimation(card->idAnimation.empty() ? kIdleAnimation : card->idAnimation);
}

void UICharacterManager::ChangeAnimationCharacterDefault() {
    SetText(textWeaponName, kRandomWeaponName);
    if (engine::ui::FigureImage* fig = SideFigure(selectedPlayer2)) fig->SetAnimation(kIdleAnimation);
}

void UICharacterManager::UnlockWeapon(Currency currency) {
    const bool coin = currency == Currency::Coin;
    screens::PlayClick(TypeSoundClick::ButtonWeapon);
    const char* label = coin ? "unlock_weapon_by_coin)" : "unlock_weapon_by_gem)";
    const bool side2 = selectedPlayer2;
    const int32_t index = SideWeaponIndex(side2);
    UIWeaponElement* card = WeaponCard(index);
    CharacterDB* entry = WeaponEntry(index);
    Manager* m = screens::FindManager();
    if (!card || !entry || !m || entry->isUnlock) {
        Ui(label);
        return;
    }
    const int32_t price = coin ? card->offers.priceCoin : card->offers.priceGem;
    if (!Affordable(coin, price)) {
        Ui(label);
        return;
    }
    entry->isUnlock = true;
    Charge(coin, price);
    card->Unlock(true);
    HideButtonUnlockWeapon();
    StoreWeaponChoice(side2, index);
    m->SaveData();
    LogSpend(coin, "unlock_weapon", price);
    Ui(label);
}

void UICharacterManager::ButtonUnlockWeaponByCoin() {
    UnlockWeapon(Currency::Coin);
}
void UICharacterManager::ButtonUnlockWeaponByGem() {
    UnlockWeapon(Currency::Gem);
}

void UICharacterManager::ButtonUnlockWeaponByVideo() {
    screens::PlayClick(TypeSoundClick::ButtonWeapon);
    const bool side2 = selectedPlayer2;
    const int32_t index = SideWeaponIndex(side2);
    if (WeaponCard(index)) {
        engine::Handle<UICharacterManager> self(this);
        screens::ShowRewardVideo(
            *this,
            [self, side2, index] {
                if (self) self->WeaponVideoWatched(side2, index);
            },
            Constant::REWARDADS_UNLOCK_WEAPON);
    }
    Ui("unlock_weapon_by_video)");
}

void UICharacterManager::WeaponVideoWatched(bool side2, int32_t index) {
    UIWeaponElement* card = WeaponCard(index);
    CharacterDB* entry = WeaponEntry(index);
    Manager* m = screens::FindManager();
    if (!card || !entry || !m || entry->isUnlock) return;
    const bool shownNow = shown_.kind == Kind::Weapon && shown_.index == index;
    if (entry->countVideo + 1 >= card->offers.priceVideo) {
        entry->isUnlock = true;
        const bool saved = selectedPlayer2;
        selectedPlayer2 = side2;
        SetWeaponSelected(index);
        selectedPlayer2 = saved;
        card->Unlock(true);
        if (shownNow && side2 == selectedPlayer2) HideButtonUnlockWeapon();
        StoreWeaponChoice(side2, index);
    } else {
        entry->countVideo += 1;
        if (shownNow) SetText(textUnlockVideoWeapon, VideoText(*entry, card->offers));
    }
    m->SaveData();
}

void UICharacterManager::ButtonTryWeapon() {
    screens::PlayClick(TypeSoundClick::ButtonWeapon);
    const bool side2 = selectedPlayer2;
    const int32_t index = SideWeaponIndex(side2);
    if (WeaponCard(index)) {
        engine::Handle<UICharacterManager> self(this);
        screens::ShowRewardVideo(
            *this,
            [self, side2, index] {
                if (self) self->TryWeaponSuccess(side2, index);
            },
            Constant::REWARDADS_TRY_WEAPON);
    }
}

void UICharacterManager::TryWeaponSuccess(bool side2, int32_t weaponIndex) {
    Manager* m = screens::FindManager();
    if (!m) return;
    m->idTempWeapon = weaponIndex + 1;
    m->isTryPlayer1 = !side2;
    m->isTryWeapon = true;
    Ui("try_weapon)");
    StartTryMatch();
}
