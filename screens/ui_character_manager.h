#pragma once
// The item panel of the menu: the kit of a fighter (character and weapon; wings and pets come with their own
// cards) chosen per side, player one in the ordinary menu and either player in the two-player panel. A locked
// card offers what its flags allow: coins, gems, a number of rewarded videos, or one try match after a video.
// Choices go into the saved record and, for weapons, straight into the match carrier (weaponB, weaponR).
//
// Sound rules beyond the panel's plain flow:
//   - a video unlock unlocks at the video that brings the count to the price or past it (a count left above
//     the price after the price was lowered would otherwise never unlock);
//   - a video's reward and a try are credited to the item and side the player pressed the button on, not to
//     whatever the panel shows when the reward arrives 0.3 s later;
//   - every watched video and every choice is saved at once, so a killed game loses neither;
//   - the try match is a two-player match only while the two-player panel is open, never because an earlier
//     two-player match left the mode set; a menu start clears any try left over from a match that never ran.
//
// One flow serves every kind of item: choosing, showing the offers, buying, unlocking by videos and trying
// take an ItemKind, and what differs between kinds (cards, side indexes, saved fields, offer buttons,
// placements, labels) is one row of data per kind in the .cpp. A new kind adds its enum value, its card
// class, its fields here and its row; its button handlers are one-line calls into the flow.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/singleton.h"

namespace engine {
class GameObject;
namespace ui {
class FigureImage;
class Text;
}  // namespace ui
}  // namespace engine
struct CharacterDB;

// The offers and prices of a card (set on the card's object).
struct ItemCardOffers {
    bool haveUnlockCoin = false;
    bool haveUnlockGem = false;
    bool haveUnlockVideo = false;
    bool haveTryVideo = false;
    bool haveShowShop = false;
    int32_t priceCoin = 0;
    int32_t priceGem = 0;
    int32_t priceVideo = 1;
};

// The kinds of item the panel sells. Each has one row of data in the panel (its cards, saved fields, offer
// buttons, placements and labels); the unlock, video, try and choice flows are shared.
enum class ItemKind : uint8_t { Character, Weapon };

// What a card has whatever its kind: its highlight, its lock mark, its offers and its saved-record entry.
class UIItemElement : public engine::Component {
public:
    engine::Handle<engine::GameObject> uiSelected;
    engine::Handle<engine::GameObject> uiLock;
    ItemCardOffers offers;

    void Start() override;  // the lock mark shows exactly while the record has the item locked
    void Selected(bool isActive);
    void Unlock(bool select);
    // The item's entry in the saved record; null when the record has none.
    virtual CharacterDB* SavedEntry() const = 0;
};

class UICharacterElement final : public UIItemElement {
public:
    std::string id;

    CharacterDB* SavedEntry() const override;  // Database.characters[id]
};

class UIWeaponElement final : public UIItemElement {
public:
    int32_t index = 0;        // 0-based weapon index; the duel's weapon id is index + 1
    std::string idAnimation;  // the menu fighter's animation while holding it

    CharacterDB* SavedEntry() const override;  // Database.weapons[index]
};

class UICharacterManager final : public Singleton<UICharacterManager> {
public:
    static constexpr const char* kTypeName = "UICharacterManager";
    static constexpr const char* kIdleAnimation = "Idle/Idle";
    // Card indexes of the three characters with effect objects on the menu fighter.
    static constexpr int32_t kGokuCard = 14;
    static constexpr int32_t kLuffyCard = 11;
    static constexpr int32_t kNarutoCard = 12;

    // Scene objects; any may be empty.
    std::vector<engine::Handle<UICharacterElement>> charactersData;
    std::vector<engine::Handle<UIWeaponElement>> weaponsData;  // card i carries index i

    bool selectedPlayer2 = false;  // the side being edited
    // Set by the two-player panel while it is open: a try then starts a two-player match.
    bool twoPlayerPanelOpen = false;
    int32_t indexCharacter = 0, indexCharacter2 = 0;
    int32_t indexWeapon = 0, indexWeapon2 = 0;
    int32_t cacheIndexLastSelectCharacter = 0, cacheIndexLastSelectCharacter2 = 0;
    int32_t cacheIndexLastSelectWeapon = 0, cacheIndexLastSelectWeapon2 = 0;

    std::vector<std::string> characterName;  // by card index
    engine::Handle<engine::ui::Text> textCharacterName;
    engine::Handle<engine::ui::Text> textWeaponName;
    // The menu fighters of side one and two; each plays its held weapon's animation by name.
    engine::Handle<engine::ui::FigureImage> playerSkin, playerSkin2;

    engine::Handle<engine::GameObject> buttonUnlockCoin, buttonUnlockGem, buttonUnlockVideo, buttonTryVideo;
    engine::Handle<engine::GameObject> buttonCharShowShop;
    engine::Handle<engine::ui::Text> textUnlockCoin, textUnlockGem, textUnlockVideo;
    engine::Handle<engine::GameObject> buttonUnlockCoinWeapon, buttonUnlockGemWeapon, buttonUnlockVideoWeapon,
        buttonTryVideoWeapon;
    engine::Handle<engine::ui::Text> textUnlockCoinWeapon, textUnlockGemWeapon, textUnlockVideoWeapon;

    std::vector<engine::Handle<engine::GameObject>> listFxGoku_player1, listFxLuffy_player1,
        listFxNaruto_player1;
    std::vector<engine::Handle<engine::GameObject>> listFxGoku_player2, listFxLuffy_player2,
        listFxNaruto_player2;

    // The saved-record entry of the item shown last (the unlock and video buttons act on it); null before
    // any.
    CharacterDB* curInforSelected() const;

    void Start() override;  // Init, once per scene load

    void Init();
    void SetCharacterSelected(int32_t index);
    void ButtonSelectCharacter(int32_t index);
    void SetButtonSelectCharacter();
    void SetButtonSelectCharacter2();
    void HideButtonUnlockCharacter();
    void CheckFxHotCharacter(int32_t index);
    void ButtonUnlockCharacterByCoin();
    void ButtonUnlockCharacterByGem();
    void ButtonUnlockCharacterByVideo();
    void ButtonTryCharacter();

    void ButtonSelectWeapon(int32_t index);
    void ButtonSelectRandomWeapon();
    void SetWeaponSelected(int32_t index);
    void SetButtonSelectWeapon();
    void HideButtonUnlockWeapon();
    void ChangeAnimationCharacter(int32_t indexWeapon);
    void ChangeAnimationCharacterDefault();
    void ButtonUnlockWeaponByCoin();
    void ButtonUnlockWeaponByGem();
    void ButtonUnlockWeaponByVideo();
    void ButtonTryWeapon();
    void TryWeaponSuccess(bool side2, int32_t weaponIndex);

private:
    enum class Currency : uint8_t { Coin, Gem };
    struct KindRow;  // the per-kind data of the shared flows (ui_character_manager.cpp)
    static const KindRow& Row(ItemKind kind);

    // The card shown last: curInforSelected is its entry.
    struct Shown {
        bool any = false;
        ItemKind kind = ItemKind::Character;
        int32_t index = 0;
    };
    Shown shown_;

    UIItemElement* Card(ItemKind kind, int32_t index) const;
    UICharacterElement* CharacterCard(int32_t index) const;
    UIWeaponElement* WeaponCard(int32_t index) const;
    int32_t& SideIndex(ItemKind kind, bool side2);
    engine::ui::FigureImage* SideFigure(bool side2) const;

    // The shared flows: each acts on the edited side's current card of `kind`, or on the side and card
    // captured when its video started.
    void Choose(ItemKind kind, int32_t index);
    void OfferOrStore(ItemKind kind, bool side2);
    void ShowOffers(ItemKind kind, const UIItemElement& card, const CharacterDB& entry);
    void HideOffers(ItemKind kind);
    void StoreChoice(ItemKind kind, bool side2, int32_t index);
    void Unlock(ItemKind kind, Currency currency);
    void UnlockByVideo(ItemKind kind);
    void VideoWatched(ItemKind kind, bool side2, int32_t index, const engine::Handle<UIItemElement>& card);
    void Try(ItemKind kind);
    void TryRewarded(ItemKind kind, bool side2, int32_t index);
    void StartTryMatch();
    void SaveChoice();
};
