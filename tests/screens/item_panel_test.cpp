// The item panel of the menu: choosing, buying, unlocking by videos and trying characters and weapons, as a
// player does it with the panel's buttons, read back from the saved record.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/constant.h"
#include "framework/sound/sound_manager.h"
#include "screens/item_catalog.h"
#include "screens/ui_character_manager.h"
#include "tests/screens/screens_fixture.h"

namespace {

using test::ScreensTest;

// The tests share one numbering: a card's position in the panel lists is also the number in its
// button name, such as "Weapon 3", and for weapons it is the index into the database list too.
// Characters are stored by id, so a card number has to be turned into its id before the record is
// read.
class ItemPanelTest : public ScreensTest {
protected:
    static UICharacterManager& Panel() { return UICharacterManager::Instance(); }
    // The checked access throws on a bad card number, so a wrong index fails the test instead of
    // reading past the list.
    static UIWeaponElement& WeaponCard(int i) { return *Panel().weaponsData.at(static_cast<size_t>(i)); }
    static UICharacterElement& CharacterCard(int i) {
        return *Panel().charactersData.at(static_cast<size_t>(i));
    }
    // The first locked weapon card whose offers match.
    static int LockedWeapon(bool coin, bool video) {
        // Both flags must match exactly, so a false argument excludes cards that have that offer.
        // LockedWeapon(false, true) passes over a card that sells for coins as well as videos. Gem
        // offers are not looked at.
        for (size_t i = 0; i < Panel().weaponsData.size(); ++i) {
            const auto& o = Panel().weaponsData[i]->offers;
            if (!Db().weapons[i].isUnlock && o.haveUnlockCoin == coin && o.haveUnlockVideo == video)
                return static_cast<int>(i);
        }
        // The failure is recorded without stopping, because the fatal assertions of GoogleTest
        // cannot be used in a function that returns a value. The test then carries on with card 0,
        // so later failures may just follow from this one.
        ADD_FAILURE() << "no such weapon card";
        return 0;
    }
    // The first locked character card (any offers: a test sets the ones it needs).
    static int LockedCharacter() {
        for (size_t i = 0; i < Panel().charactersData.size(); ++i)
            if (!Db().characters.Find(Panel().charactersData[i]->id)->isUnlock) return static_cast<int>(i);
        ADD_FAILURE() << "no locked character card";
        return 0;
    }
    static int LockedGemCharacter() {
        for (size_t i = 0; i < Panel().charactersData.size(); ++i) {
            const auto& c = *Panel().charactersData[i];
            if (!Db().characters.Find(c.id)->isUnlock && c.offers.haveUnlockGem) return static_cast<int>(i);
        }
        ADD_FAILURE() << "no such character card";
        return 0;
    }
    // Overwrites the card's own offers, which gives access to all four offer buttons whatever the
    // catalog says. The coin and gem prices become 100, while the video price keeps its value.
    // Call it before pressing the card, as the buttons are set up for the chosen card.
    static void OfferEverything(ItemCardOffers& o) {
        o.haveUnlockCoin = o.haveUnlockGem = o.haveUnlockVideo = o.haveTryVideo = true;
        o.priceCoin = o.priceGem = 100;
    }
    // The "ui_interaction" labels logged since the analytics log was last cleared.
    static std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const auto& e : Analytics().Events("ui_interaction"))
            for (const auto& p : e.params)
                if (p.key == "status_location") out.push_back(p.value);
        return out;
    }
};

TEST_F(ItemPanelTest, TheCardsFollowTheIdListsAndShowTheirLocks) {
    Manager& m = StartMenuAfterTutorial();
    ASSERT_EQ(Panel().charactersData.size(), m.setting.listIdCharacter.size());
    ASSERT_EQ(Panel().weaponsData.size(), Db().weapons.size());
    for (size_t i = 0; i < Panel().weaponsData.size(); ++i) {
        EXPECT_EQ(WeaponCard(static_cast<int>(i)).index, static_cast<int>(i));
        // The lock picture has to be the exact opposite of the unlock flag, so a lock missing from
        // a locked weapon fails just as one left on an owned weapon does.
        EXPECT_EQ(WeaponCard(static_cast<int>(i)).uiLock->activeSelf(), !Db().weapons[i].isUnlock) << i;
    }
    EXPECT_EQ(CharacterCard(0).id, m.setting.listIdCharacter[0]);
    EXPECT_FALSE(CharacterCard(0).uiLock->activeSelf());
    // The saved choice is shown on start, and only it.
    for (size_t i = 0; i < Panel().charactersData.size(); ++i)
        EXPECT_EQ(CharacterCard(static_cast<int>(i)).uiSelected->activeSelf(),
                  CharacterCard(static_cast<int>(i)).id == Db().idCharacter);
    // The carrier takes the gameplay number of the weapon, not the card index. The two differ by
    // one, as the purchase tests below show.
    EXPECT_EQ(Carrier().weaponB, Db().idWeaponGameplay);
}

TEST_F(ItemPanelTest, BuyingAWeaponWithCoinsSpendsThemOnlyWhenThereAreEnough) {
    struct Case {
        const char* what;
        int coins;
        bool bought;
    };
    // Each case starts the game anew, because a successful purchase would leave no locked card in
    // the same state for the next one.
    for (const Case& c : {Case{"enough coins", 5000, true}, Case{"too few coins", 10, false}}) {
        SCOPED_TRACE(c.what);
        StartMenuAfterTutorial();
        const int card = LockedWeapon(true, false);
        const int price = WeaponCard(card).offers.priceCoin;
        // The refused case has 10 coins, so it proves something only if the price is higher than
        // that. The price comes from the card and can change with the catalog.
        ASSERT_GT(price, 10);
        // Sets the balance outright rather than adding to it, which is why the expected remainder
        // below is simply coins minus price: with 5000 coins and a price of 800 it would be 4200.
        Db().SetCoin(c.coins);
        ASSERT_TRUE(Press("Weapon " + std::to_string(card)));
        EXPECT_TRUE(Active("ButtonUnlockCoinWeapon"));
        EXPECT_EQ(Find("ButtonUnlockCoinWeapon")
                      ->transform()
                      .Find("Text")
                      ->gameObject()
                      .GetComponent<engine::ui::Text>()
                      ->text,
                  std::to_string(price));
        // Toasts are cleared right before the purchase, so the empty string expected on success
        // means that this press raised none.
        engine::ui::ClearToasts();
        ASSERT_TRUE(Press("ButtonUnlockCoinWeapon"));
        // This is a copy of the record as it stands now, so it has to be taken after the press.
        const Database saved = SavedDatabase();
        if (c.bought) {
            EXPECT_TRUE(saved.weapons[static_cast<size_t>(card)].isUnlock);
            EXPECT_EQ(saved.Coin(), c.coins - price);
            EXPECT_EQ(saved.idWeapon, card);
            // Gameplay numbers start one above the card index, since 0 stands for the random
            // weapon. Card 4 is stored as idWeapon 4 and idWeaponGameplay 5.
            EXPECT_EQ(saved.idWeaponGameplay, card + 1);
            EXPECT_EQ(Carrier().weaponB, card + 1);
            EXPECT_FALSE(WeaponCard(card).uiLock->activeSelf());
            EXPECT_FALSE(Active("ButtonUnlockCoinWeapon"));
            EXPECT_EQ(Toast(), "");
            EXPECT_EQ(Analytics().Events("coin_flow").size(), 1u);
        } else {
            EXPECT_FALSE(saved.weapons[static_cast<size_t>(card)].isUnlock);
            // A refusal is checked in memory as well as in the saved record. A flag changed in
            // memory alone would be written out by a later save.
            EXPECT_FALSE(Db().weapons[static_cast<size_t>(card)].isUnlock);
            EXPECT_EQ(Db().Coin(), c.coins);
            EXPECT_EQ(Toast(), "Not enough coins!");
            EXPECT_TRUE(WeaponCard(card).uiLock->activeSelf());
        }
        // Quitting does not by itself forget the player's progress, so the preferences are wiped
        // as well. Otherwise the second case would start with the weapon bought by the first.
        QuitGame();
        Prefs().DeleteAll();
    }
}

TEST_F(ItemPanelTest, ACharacterShortOfGemsIsRefusedWithAToast) {
    StartMenuAfterTutorial();
    const int card = LockedGemCharacter();
    const std::string id = CharacterCard(card).id;
    // One gem below the price is the closest balance that must still be refused. The exact price
    // is then tried and must be enough, leaving 0 gems.
    Db().SetGem(CharacterCard(card).offers.priceGem - 1);
    ASSERT_TRUE(Press("Character " + std::to_string(card)));
    ASSERT_TRUE(Press("ButtonUnlockGem"));
    EXPECT_EQ(Toast(), "Not enough gems!");
    EXPECT_FALSE(Db().characters.Find(id)->isUnlock);
    Db().SetGem(CharacterCard(card).offers.priceGem);
    // The card is still chosen after the refusal, so the unlock button works again without another
    // press on the card.
    ASSERT_TRUE(Press("ButtonUnlockGem"));
    const Database saved = SavedDatabase();
    bool unlocked = false;
    // The saved copy is searched through its list of key and value entries. If the id is missing,
    // the flag stays false and the test fails, just as for an entry that is still locked.
    for (const auto& e : saved.tempDictionary)
        if (e.key == id) unlocked = e.value.isUnlock;
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(saved.Gem(), 0);
    EXPECT_EQ(saved.idCharacter, id);
}

TEST_F(ItemPanelTest, ChoosingAnOwnedItemIsSavedAtOnce) {
    StartMenuAfterTutorial();
    // Card 1 must already be owned for the press to count as a choice. On a locked card the same
    // press would lead to the offers instead.
    ASSERT_TRUE(Db().weapons[1].isUnlock);
    ASSERT_TRUE(Press("Weapon 1"));
    EXPECT_EQ(SavedDatabase().idWeapon, 1);
    EXPECT_EQ(SavedDatabase().idWeaponGameplay, 2);
    EXPECT_EQ(Carrier().weaponB, 2);
    ASSERT_TRUE(Press("ButtonRandomWeapon"));
    // The random weapon changes just the gameplay number, to 0. The last real choice stays in
    // idWeapon, so the two fields no longer follow the plus-one rule here.
    EXPECT_EQ(SavedDatabase().idWeaponGameplay, 0);
    EXPECT_EQ(SavedDatabase().idWeapon, 1);
    EXPECT_EQ(Carrier().weaponB, 0);
    EXPECT_FALSE(WeaponCard(1).uiSelected->activeSelf());
    EXPECT_EQ(Panel().textWeaponName->text, "Random Weapon");
}

// With a price of 3, the first two videos show 1/3 and 2/3 and leave the weapon locked, and the
// third unlocks it. The test runs the first price - 1 videos in the loop and the deciding one
// after it.
TEST_F(ItemPanelTest, VideosUnlockAWeaponAtItsPrice) {
    StartMenuAfterTutorial();
    const int card = LockedWeapon(false, true);
    const int price = WeaponCard(card).offers.priceVideo;
    // With a price of 1 the loop would not run at all, and the steps before the unlock would go
    // unchecked.
    ASSERT_GE(price, 2);
    ASSERT_TRUE(Press("Weapon " + std::to_string(card)));
    for (int watched = 1; watched < price; ++watched) {
        ASSERT_TRUE(Press("ButtonUnlockVideoWeapon"));
        WatchVideo();
        EXPECT_EQ(Panel().textUnlockVideoWeapon->text, std::to_string(watched) + "/" + std::to_string(price));
        // Every watched video is saved at once.
        EXPECT_EQ(SavedDatabase().weapons[static_cast<size_t>(card)].countVideo, watched);
        EXPECT_FALSE(Db().weapons[static_cast<size_t>(card)].isUnlock);
    }
    ASSERT_TRUE(Press("ButtonUnlockVideoWeapon"));
    WatchVideo();
    const Database saved = SavedDatabase();
    EXPECT_TRUE(saved.weapons[static_cast<size_t>(card)].isUnlock);
    // The video that unlocks does not raise the counter, so it stops one short of the price: 2 for
    // a price of 3.
    EXPECT_EQ(saved.weapons[static_cast<size_t>(card)].countVideo, price - 1);
    EXPECT_EQ(saved.idWeaponGameplay, card + 1);
    EXPECT_FALSE(WeaponCard(card).uiLock->activeSelf());
    EXPECT_FALSE(Active("ButtonUnlockVideoWeapon"));
}

TEST_F(ItemPanelTest, ACountAlreadyPastThePriceStillUnlocksAtTheNextVideo) {
    StartMenuAfterTutorial();
    const int card = LockedWeapon(false, true);
    // With a price of 5 the count would be 8. An unlock that waited for the count to equal the
    // price would never come, so the comparison has to accept larger counts.
    Db().weapons[static_cast<size_t>(card)].countVideo =
        WeaponCard(card).offers.priceVideo + 3;  // a lowered price
    ASSERT_TRUE(Press("Weapon " + std::to_string(card)));
    ASSERT_TRUE(Press("ButtonUnlockVideoWeapon"));
    WatchVideo();
    EXPECT_TRUE(SavedDatabase().weapons[static_cast<size_t>(card)].isUnlock);
}

TEST_F(ItemPanelTest, AVideoClosedEarlyOrMissingPaysNothing) {
    StartMenuAfterTutorial();
    const int card = LockedWeapon(false, true);
    ASSERT_TRUE(Press("Weapon " + std::to_string(card)));
    ASSERT_TRUE(Press("ButtonUnlockVideoWeapon"));
    // No advert comes after this one.
    engine::platform::Adverts::Local().SetFill(engine::platform::AdFormat::RewardedVideo, false);
    // Both switches are set while the first advert is still on screen. If they came after the
    // close, a new advert could already be loaded and the second press would open it instead of
    // giving the error.
    engine::platform::Adverts::Local().autoReload = false;
    ASSERT_TRUE(engine::platform::Adverts::Local().CloseShowing());
    // Rewards arrive some frames after an advert ends, so a count of zero means something only
    // once that time has passed.
    Step(25);
    EXPECT_EQ(Db().weapons[static_cast<size_t>(card)].countVideo, 0);
    ASSERT_TRUE(Press("ButtonUnlockVideoWeapon"));
    EXPECT_FALSE(engine::platform::Adverts::Local().IsShowing());
    EXPECT_EQ(Toast(), "Network Error!");
}

TEST_F(ItemPanelTest, TheVideoPaysTheItemItWasWatchedFor) {
    StartMenuAfterTutorial();
    const int card = LockedWeapon(false, true);
    ASSERT_TRUE(Press("Weapon " + std::to_string(card)));
    ASSERT_TRUE(Press("ButtonUnlockVideoWeapon"));
    // Completing the advert does not pay at once; the reward is handed over during the steps that
    // follow. That gap lets the test choose another card in between.
    ASSERT_TRUE(engine::platform::Adverts::Local().CompleteShowing());
    // The player moves on before the reward arrives.
    ASSERT_TRUE(Press("Weapon 0"));
    Step(25);
    // The reward has to remember the card from when the video was opened. Reading the current
    // choice at payout would have credited weapon 0.
    EXPECT_EQ(Db().weapons[static_cast<size_t>(card)].countVideo, 1);
    EXPECT_EQ(Db().weapons[0].countVideo, 0);
}

// The reward stores the weapon as the side's choice, so its card, its name and the fighter's hold follow it
// even though the random weapon had cleared them in the meantime.
TEST_F(ItemPanelTest, AWeaponUnlockedByVideoAfterTheRandomWeaponIsShownAsChosen) {
    StartMenuAfterTutorial();
    const int card = LockedWeapon(false, true);
    // A price of 1 makes a single video enough to unlock. It is changed before the card is
    // pressed, so the panel works with the new price from the start.
    WeaponCard(card).offers.priceVideo = 1;
    ASSERT_TRUE(Press("Weapon " + std::to_string(card)));
    ASSERT_TRUE(Press("ButtonUnlockVideoWeapon"));
    ASSERT_TRUE(engine::platform::Adverts::Local().CompleteShowing());
    ASSERT_TRUE(Press("ButtonRandomWeapon"));
    // Confirms that the random choice really took hold before the reward, since otherwise the
    // checks after the steps would pass without the reward changing anything.
    EXPECT_EQ(Panel().textWeaponName->text, "Random Weapon");
    Step(25);
    EXPECT_EQ(SavedDatabase().idWeaponGameplay, card + 1);
    EXPECT_TRUE(WeaponCard(card).uiSelected->activeSelf());
    EXPECT_NE(Panel().textWeaponName->text, "Random Weapon");
}

TEST_F(ItemPanelTest, ATriedWeaponStartsAQuickMatchWithTheTryFlags) {
    Manager& m = StartMenuAfterTutorial();
    m.gameMode = GameMode::TwoPlayer;  // left over from an earlier two-player match
    const int card = LockedWeapon(false, true);
    ASSERT_TRUE(Press("Weapon " + std::to_string(card)));
    ASSERT_TRUE(Press("ButtonTryVideoWeapon"));
    WatchVideo();
    EXPECT_TRUE(m.isTryWeapon);
    EXPECT_TRUE(m.isTryPlayer1);
    // The tried weapon is passed on by its gameplay number, so card 6 gives 7. The weapon itself
    // stays locked, because a try does not buy anything.
    EXPECT_EQ(m.idTempWeapon, card + 1);
    // The try has to set the mode itself. If it relied on the current value, the leftover
    // two-player mode would start the wrong match.
    EXPECT_EQ(m.gameMode, GameMode::QuickPlay);
    EXPECT_FALSE(Db().weapons[static_cast<size_t>(card)].isUnlock);
    EXPECT_TRUE(Active("online_Loading"));
}

TEST_F(ItemPanelTest, EffectObjectsFollowTheCardIndex) {
    StartMenuAfterTutorial();
    // Index 10 belongs to none of the three effects and must leave them all off. The others each
    // turn on one, and because the calls follow one another on the same panel, each step also
    // proves that the previous effect is switched off.
    for (int index : {10, 11, 12, 14}) {
        Panel().CheckFxHotCharacter(index);
        EXPECT_EQ(Panel().listFxGoku_player1[0]->activeSelf(), index == 14) << index;
        EXPECT_EQ(Panel().listFxLuffy_player1[0]->activeSelf(), index == 11) << index;
        EXPECT_EQ(Panel().listFxNaruto_player1[0]->activeSelf(), index == 12) << index;
    }
}

TEST_F(ItemPanelTest, EveryOfferButtonLogsItsOwnLabelPlacementAndClick) {
    // One row describes one offer button. The two null fields are separate: a button may log
    // without opening a video, or open a video without logging on the press.
    struct Case {
        bool character;
        const char* button;
        const char* label;      // logged on press; null: nothing is logged on press
        const char* placement;  // the rewarded video it opens; null: none
    };
    // Labels and placements are compared as whole strings, punctuation included, so any change to
    // the text sent to analytics or the adverts has to be made here too.
    const Case cases[] = {
        {true, "ButtonUnlockCoin", "oulock_character_by_coin", nullptr},
        {true, "ButtonUnlockGem", "unlock_character_by_gem", nullptr},
        {true, "ButtonUnlockVideo", "unlock_character_by_video", "ra_unlock_character"},
        {true, "ButtonTryVideo", "try_character)", "ra_try_character"},
        {false, "ButtonUnlockCoinWeapon", "unlock_weapon_by_coin)", nullptr},
        {false, "ButtonUnlockGemWeapon", "unlock_weapon_by_gem)", nullptr},
        {false, "ButtonUnlockVideoWeapon", "unlock_weapon_by_video)", "ra_unlock_weapon"},
        {false, "ButtonTryVideoWeapon", nullptr, "ra_try_weapon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        StartMenuAfterTutorial();
        // With empty balances the coin and gem buttons are refused but still log and play their
        // sound. That lets all rows share the final check that the item is still locked.
        Db().SetCoin(0);
        Db().SetGem(0);
        const int card = c.character ? LockedCharacter() : LockedWeapon(true, false);
        OfferEverything(c.character ? CharacterCard(card).offers : WeaponCard(card).offers);
        ASSERT_TRUE(Press((c.character ? "Character " : "Weapon ") + std::to_string(card)));
        EXPECT_EQ(Labels().back(), c.character ? "select_character" : "select_weapon)");
        // Choosing the card has just logged a label of its own. Clearing the log here leaves what
        // the offer button adds, and the comparison of the full list below also catches a label
        // logged twice.
        Analytics().Clear();
        ASSERT_TRUE(Press(c.button));
        if (c.label)
            EXPECT_EQ(Labels(), std::vector<std::string>{c.label});
        else
            EXPECT_TRUE(Labels().empty());
        SoundManager& sound = SoundManager::Instance();
        // The source keeps the clip it was last given, so this has to be read before another
        // button is pressed.
        EXPECT_EQ(sound.sourceButton->clip,
                  c.character ? sound.clipClickButtonCharacter : sound.clipClickButtonWeapon);
        auto& ads = engine::platform::Adverts::Local();
        EXPECT_EQ(ads.IsShowing(), c.placement != nullptr);
        if (c.placement) {
            EXPECT_EQ(ads.showingPlacement(), c.placement);
            // The advert is closed, not completed, so no reward is due. Closing it also keeps it
            // from being on screen when the next row starts.
            ASSERT_TRUE(ads.CloseShowing());
        }
        Step(25);
        // Nothing was paid for, so nothing was unlocked.
        if (c.character)
            EXPECT_FALSE(Db().characters.Find(CharacterCard(card).id)->isUnlock);
        else
            EXPECT_FALSE(Db().weapons[static_cast<size_t>(card)].isUnlock);
        QuitGame();
        Prefs().DeleteAll();
    }
}

TEST_F(ItemPanelTest, VideosUnlockACharacterAtItsPrice) {
    StartMenuAfterTutorial();
    const int card = LockedCharacter();
    const std::string id = CharacterCard(card).id;
    // LockedCharacter accepts a card with any offers, so the video offer and its price are set
    // here, before the press that shows them.
    CharacterCard(card).offers.haveUnlockVideo = true;
    CharacterCard(card).offers.priceVideo = 3;
    ASSERT_TRUE(Press("Character " + std::to_string(card)));
    EXPECT_EQ(Panel().textUnlockVideo->text, "0/3");
    for (const char* shown : {"1/3", "2/3"}) {
        ASSERT_TRUE(Press("ButtonUnlockVideo"));
        WatchVideo();
        EXPECT_EQ(Panel().textUnlockVideo->text, shown);
        EXPECT_FALSE(Db().characters.Find(id)->isUnlock);
    }
    EXPECT_EQ(Db().characters.Find(id)->countVideo, 2);
    ASSERT_TRUE(Press("ButtonUnlockVideo"));
    WatchVideo();
    const Database saved = SavedDatabase();
    bool unlocked = false;
    // The start value of -1 tells a missing entry apart from one with no videos counted, which
    // would be 0.
    int count = -1;
    for (const auto& e : saved.tempDictionary)
        if (e.key == id) {
            unlocked = e.value.isUnlock;
            count = e.value.countVideo;
        }
    EXPECT_TRUE(unlocked);
    // As with weapons, the third video unlocks without being counted, so the saved count stays at
    // 2 of 3.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(saved.idCharacter, id);
    EXPECT_FALSE(CharacterCard(card).uiLock->activeSelf());
    EXPECT_TRUE(CharacterCard(card).uiSelected->activeSelf());
    EXPECT_FALSE(Active("ButtonUnlockVideo"));
}

// The two-player panel edits side two: what it buys is side two's, and side one's choice stays.
TEST_F(ItemPanelTest, SideTwoBuysIntoItsOwnFields) {
    StartMenuAfterTutorial();
    // Side one's fields are noted before anything is pressed and compared at the end, which makes
    // the test independent of the starting character and weapon.
    const std::string oneCharacter = Db().idCharacter;
    const int oneWeapon = Db().idWeapon;
    const int oneGameplay = Db().idWeaponGameplay;
    Db().SetCoin(5000);
    Db().SetGem(500);
    // This flag alone decides which side the presses below write to. The buttons are the same ones
    // side one uses.
    Panel().selectedPlayer2 = true;

    const int weapon = LockedWeapon(true, false);
    ASSERT_TRUE(Press("Weapon " + std::to_string(weapon)));
    ASSERT_TRUE(Press("ButtonUnlockCoinWeapon"));
    const int character = LockedGemCharacter();
    const std::string id = CharacterCard(character).id;
    ASSERT_TRUE(Press("Character " + std::to_string(character)));
    ASSERT_TRUE(Press("ButtonUnlockGem"));

    const Database saved = SavedDatabase();
    EXPECT_EQ(saved.idWeapon2, weapon);
    EXPECT_EQ(saved.idWeaponGameplay2, weapon + 1);
    // The carrier holds side two's weapon in weaponR and side one's in weaponB. The purchase must
    // change the first and leave the second as it was.
    EXPECT_EQ(Carrier().weaponR, weapon + 1);
    EXPECT_EQ(saved.idCharacter2, id);
    EXPECT_EQ(Panel().indexCharacter2, character);
    EXPECT_EQ(Panel().indexWeapon2, weapon);
    EXPECT_EQ(saved.idCharacter, oneCharacter);
    EXPECT_EQ(saved.idWeapon, oneWeapon);
    EXPECT_EQ(saved.idWeaponGameplay, oneGameplay);
    EXPECT_EQ(Carrier().weaponB, oneGameplay);
}

TEST_F(ItemPanelTest, ACharacterVideoPaysTheSideItWasWatchedFor) {
    StartMenuAfterTutorial();
    const std::string oneCharacter = Db().idCharacter;
    const int card = LockedCharacter();
    const std::string id = CharacterCard(card).id;
    CharacterCard(card).offers.haveUnlockVideo = true;
    CharacterCard(card).offers.priceVideo = 1;
    // The side has to be set before the video button is pressed, because the reward belongs to the
    // side that was active at that moment.
    Panel().selectedPlayer2 = true;
    ASSERT_TRUE(Press("Character " + std::to_string(card)));
    ASSERT_TRUE(Press("ButtonUnlockVideo"));
    ASSERT_TRUE(engine::platform::Adverts::Local().CompleteShowing());
    // The player goes back to side one before the reward arrives.
    Panel().selectedPlayer2 = false;
    Step(25);
    EXPECT_TRUE(Db().characters.Find(id)->isUnlock);
    // Paying by the side active at payout would have put the character into idCharacter and
    // replaced side one's choice. The unlock itself is not tied to a side.
    EXPECT_EQ(SavedDatabase().idCharacter2, id);
    EXPECT_EQ(SavedDatabase().idCharacter, oneCharacter);
    EXPECT_EQ(Panel().indexCharacter2, card);
    EXPECT_FALSE(CharacterCard(card).uiLock->activeSelf());
}

TEST_F(ItemPanelTest, ATryInTheTwoPlayerPanelStartsATwoPlayerMatchForSideTwo) {
    for (const bool character : {true, false}) {
        SCOPED_TRACE(character ? "character" : "weapon");
        Manager& m = StartMenuAfterTutorial();
        const int card = character ? LockedCharacter() : LockedWeapon(false, true);
        (character ? CharacterCard(card).offers : WeaponCard(card).offers).haveTryVideo = true;
        const std::string id = character ? CharacterCard(card).id : "";
        // Here the panel is also marked as open, which the purchase tests for side two do not
        // need. The try has to start a two-player match instead of the quick match it starts from
        // the ordinary panel.
        Panel().twoPlayerPanelOpen = true;
        Panel().selectedPlayer2 = true;
        ASSERT_TRUE(Press((character ? "Character " : "Weapon ") + std::to_string(card)));
        Analytics().Clear();
        ASSERT_TRUE(Press(character ? "ButtonTryVideo" : "ButtonTryVideoWeapon"));
        WatchVideo();
        // The tried item is stored once for both sides, and these flags say whose it is: false
        // means side two. A wrong value would give it to the other fighter.
        EXPECT_FALSE(m.isTryPlayer1);
        EXPECT_EQ(m.gameMode, GameMode::TwoPlayer);
        if (character) {
            EXPECT_TRUE(m.isTryCharacer);
            EXPECT_FALSE(m.isTryCharacer1);
            EXPECT_EQ(m.idTempCharacter, id);
            EXPECT_FALSE(m.isTryWeapon);
            EXPECT_FALSE(Db().characters.Find(id)->isUnlock);
        } else {
            EXPECT_TRUE(m.isTryWeapon);
            EXPECT_EQ(m.idTempWeapon, card + 1);
            EXPECT_FALSE(m.isTryCharacer);
            EXPECT_FALSE(Db().weapons[static_cast<size_t>(card)].isUnlock);
            const auto labels = Labels();
            // The label is searched for instead of compared with the whole list, because the log
            // now covers the video and the start of the match as well as the press.
            EXPECT_NE(std::find(labels.begin(), labels.end(), "try_weapon)"), labels.end());
        }
        QuitGame();
        Prefs().DeleteAll();
    }
}

// Needs no running menu, so it uses the plain test form and loads the catalog itself.
TEST(ItemCatalog, TheAssetGivesEveryCardAReachableOffer) {
    const ItemCatalog catalog = LoadItemCatalog();
    ASSERT_FALSE(catalog.characters.empty());
    ASSERT_FALSE(catalog.weapons.empty());
    // The index is worked out from the element's address, so the loop variable has to stay a
    // reference into the vector. A copy would give a meaningless number.
    for (const ItemOffer& o : catalog.weapons) {
        const ItemOffer sane = WeaponOffer(catalog, static_cast<int>(&o - catalog.weapons.data()));
        // What WeaponOffer returns is checked, not the raw entry, since that is the form with any
        // corrections applied. A weapon without one of these three offers could never be unlocked.
        EXPECT_TRUE(sane.haveUnlockCoin || sane.haveUnlockGem || sane.haveUnlockVideo);
        EXPECT_GE(sane.priceVideo, 1);
    }
    // The display name drops the part up to the first underscore, turns the remaining underscores
    // into spaces and uses capitals. The character name below is formed the same way.
    EXPECT_EQ(WeaponDisplayName("weapon_light_saber"), "LIGHT SABER");
    EXPECT_EQ(CharacterOffer(catalog, "char_unknown").name, "UNKNOWN");
}

}  // namespace
