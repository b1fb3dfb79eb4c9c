// Rewards as the player sees them: the balance saved at once, the counter counting up to it with its pulse,
// the pooled coins and gems flying one after another to their icon, which punches with the coin sound; the
// end panel's count from 0 and after the x2 video; the advert gems; and the shine and the drifting pet.

#include "screens/reward_effects.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "screens/ui_menu_manager.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

using engine::Handle;

class RewardEffectsTest : public InGameTest {
protected:
    static UIMenuManager& Menu() { return UIMenuManager::Instance(); }

    static float Distance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
    static engine::Vec3 Where(const engine::GameObject& o) { return screens::EffectPoint(o.transform()); }

    // Steps `frames` frames, noting the largest scale `icon` reached.
    float StepWatchingIcon(int frames, const Handle<engine::GameObject>& icon) {
        float most = 0;
        for (int i = 0; i < frames; ++i) {
            Step(1);
            if (icon) most = std::max(most, icon->transform().localScale().x);
        }
        return most;
    }

    // Every sprite of the pool is back in the pool: inactive, over the icon, and it arrived `arrivals` times.
    static void ExpectLanded(const std::vector<Handle<EffectCoin>>& pool,
                             const Handle<engine::GameObject>& icon, int arrivals) {
        ASSERT_FALSE(pool.empty());
        ASSERT_TRUE(icon);
        for (size_t i = 0; i < pool.size(); ++i) {
            ASSERT_TRUE(pool[i]) << i;
            EXPECT_FALSE(pool[i]->gameObject().activeSelf()) << i;
            EXPECT_FALSE(pool[i]->flying()) << i;
            EXPECT_LT(Distance(Where(pool[i]->gameObject()), Where(*icon)), 0.5f) << i;
            if (arrivals > 0) {
                EXPECT_EQ(pool[i]->arrivals(), arrivals) << i;
            }
        }
    }
    static const EffectUpScore& CounterOf(const Handle<engine::ui::Text>& text) {
        return *text->gameObject().GetComponent<EffectUpScore>();
    }
};

TEST_F(RewardEffectsTest, AMenuCoinRewardIsSavedAtOnceCountsUpAndEverySpriteFliesToThePunchingIcon) {
    StartMenuAfterTutorial();
    const int before = Db().Coin();
    const size_t poolSize = Menu().listEffectCoin.size();
    ASSERT_GE(poolSize, 2u);
    ASSERT_GE(Menu().posStartEffectCoin.size(), 11u);  // the screens' coin indexes run to 10
    ASSERT_GE(Menu().posStartEffectGem.size(), 9u);
    const uint64_t voices = engine::Audio::VoicesStarted();
    engine::ui::Text& text = *Menu().textCoin;
    const int ownSize = text.fontSize;
    const engine::Color ownColor = text.color;

    Menu().SetCoinNoText(500);
    Menu().CallStartEffectCoin(3, 500);
    EXPECT_EQ(SavedCoin(), before + 500);  // saved before anything is shown
    // The first sprite leaves at once from start point 3; the rest follow 0.05 s apart.
    const EffectCoin& first = *Menu().listEffectCoin[0];
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_LT(Distance(Where(first.gameObject()), Where(*Menu().posStartEffectCoin[3])), 0.5f);
    EXPECT_FALSE(Menu().listEffectCoin[1]->gameObject().activeSelf());

    // The count: 50 a step from the old balance, the pulse at its top on step 5, the exact balance on
    // step 12.
    Step(1);
    EXPECT_EQ(text.text, std::to_string(before + 50));
    Step(4);
    EXPECT_EQ(text.fontSize, ownSize + 5);
    EXPECT_NEAR(text.color.g, 0.92f, 1e-3f);  // yellow
    EXPECT_NEAR(text.color.b, 0.016f, 1e-3f);
    Step(6);
    EXPECT_TRUE(CounterOf(Menu().textCoin).running());
    Step(1);
    EXPECT_FALSE(CounterOf(Menu().textCoin).running());
    EXPECT_EQ(text.text, std::to_string(before + 500));
    EXPECT_EQ(text.fontSize, ownSize);
    EXPECT_EQ(text.color, ownColor);

    const float most = StepWatchingIcon(100, Menu().posEndCoin);
    ExpectLanded(Menu().listEffectCoin, Menu().posEndCoin, 1);
    EXPECT_GT(most, 1.1f);  // punched on the arrivals
    EXPECT_NEAR(Menu().posEndCoin->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_GT(engine::Audio::VoicesStarted(), voices);  // the coin sound
    EXPECT_EQ(Menu().listEffectCoin.size(), poolSize);
    EXPECT_EQ(text.text, std::to_string(before + 500));
    EXPECT_EQ(SavedCoin(), before + 500);
}

TEST_F(RewardEffectsTest, SpendingShowsTheBalanceAtOnceWithoutAFlightAndEndsACountStillRunning) {
    StartMenuAfterTutorial();
    Menu().SetCoin(1000);
    const int balance = Db().Coin();
    Menu().SetCoin(-300);
    EXPECT_EQ(Menu().textCoin->text, std::to_string(balance - 300));
    EXPECT_EQ(SavedCoin(), balance - 300);
    for (const auto& coin : Menu().listEffectCoin) EXPECT_FALSE(coin->gameObject().activeSelf());
    EXPECT_FALSE(CounterOf(Menu().textCoin).running());

    // A purchase while a reward still counts: the count must not bring back the balance before the purchase.
    Menu().SetCoinNoText(200);
    Menu().CallStartEffectCoin(3, 200);
    Step(3);
    Menu().SetCoin(-150);
    const std::string shown = std::to_string(balance - 300 + 200 - 150);
    EXPECT_EQ(Menu().textCoin->text, shown);
    Step(20);
    EXPECT_EQ(Menu().textCoin->text, shown);
    EXPECT_EQ(Menu().textCoin->fontSize, 30);
    EXPECT_EQ(SavedCoin(), balance - 300 + 200 - 150);
}

TEST_F(RewardEffectsTest, ASecondRewardDuringTheFlightReusesTheSameSprites) {
    StartMenuAfterTutorial();
    const int before = Db().Coin();
    std::vector<EffectCoin*> pool;
    for (const auto& coin : Menu().listEffectCoin) pool.push_back(coin.Get());
    engine::GameObject* layer = Find("Reward Effects");
    ASSERT_NE(layer, nullptr);
    const int children = layer->transform().childCount();

    Menu().SetCoinNoText(100);
    Menu().CallStartEffectCoin(3, 100);
    Step(15);  // mid-flight: several sprites are out
    int out = 0;
    for (EffectCoin* coin : pool) out += coin->flying() ? 1 : 0;
    ASSERT_GT(out, 1);
    Menu().SetCoinNoText(40);
    Menu().CallStartEffectCoin(0, 40);
    // The first sprite is re-placed at the new start point at once.
    EXPECT_LT(Distance(Where(pool[0]->gameObject()), Where(*Menu().posStartEffectCoin[0])), 0.5f);
    Step(100);
    ASSERT_EQ(Menu().listEffectCoin.size(), pool.size());
    for (size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(Menu().listEffectCoin[i].Get(), pool[i]) << i;
    EXPECT_EQ(layer->transform().childCount(), children);  // nothing made or destroyed
    ExpectLanded(Menu().listEffectCoin, Menu().posEndCoin, 0);
    for (EffectCoin* coin : pool) {
        EXPECT_GE(coin->arrivals(), 1);
        EXPECT_LE(coin->arrivals(), 2);  // the first reward's sequence stopped: no third flight
    }
    EXPECT_EQ(Menu().textCoin->text, std::to_string(before + 140));
    EXPECT_EQ(Menu().textCoin->fontSize, 30);  // the restarted pulse still ends in the text's own size
}

TEST_F(RewardEffectsTest, TheEndPanelCountsFromZeroToTheRewardAndAfterTheX2VideoOnToThreeTimesIt) {
    StartMatch(GameMode::Story);
    PlayRound(true, 0.5f);
    EndRound(true, 0.75f);  // 2-0: 725 coins
    for (int i = 0; i < 250 && !Active("UI End Game"); ++i) Step(1);
    ASSERT_TRUE(Active("UI End Game"));
    const engine::ui::Text& text = *Ui().textCoinReward;
    Step(1);
    EXPECT_EQ(text.text, "72");  // 72.5 after one step of ten, halves to even
    Step(11);
    EXPECT_EQ(text.text, "725");
    Step(100);
    // The coins met the icon beside the reward where it stopped, though the panel was still sliding in.
    ExpectLanded(Ui().listEffectCoin, Ui().posEndCoin, 1);

    ASSERT_TRUE(Press("Button X2 Coin"));
    Step(1);
    ASSERT_TRUE(engine::platform::Adverts::Local().CompleteShowing());
    const EffectUpScore& counter = CounterOf(Ui().textCoinReward);
    for (int i = 0; i < 60 && !counter.running(); ++i) Step(1);
    ASSERT_TRUE(counter.running());
    Step(1);
    EXPECT_EQ(text.text, std::to_string(725 + 145));  // from the reward, by a tenth of twice it
    Step(30);
    EXPECT_EQ(text.text, "2175");
    Step(100);
    ExpectLanded(Ui().listEffectCoin, Ui().posEndCoin, 2);
}

TEST_F(RewardEffectsTest, ASurvivalScoreOfZeroStillFliesTheCoinsAndCountsFromZeroToZero) {
    StartMatch(GameMode::Survival);
    const int before = Db().Coin();
    M().scoreSurvival = 0;
    Ui().ShowEndGameSurvivalMode();
    EXPECT_TRUE(CounterOf(Ui().textCoinReward).running());
    EXPECT_TRUE(Ui().listEffectCoin[0]->gameObject().activeSelf());
    for (int i = 0; i < 12; ++i) {
        Step(1);
        EXPECT_EQ(Ui().textCoinReward->text, "0") << i;
    }
    EXPECT_FALSE(CounterOf(Ui().textCoinReward).running());
    Step(100);
    ExpectLanded(Ui().listEffectCoin, Ui().posEndCoin, 1);
    EXPECT_EQ(SavedCoin(), before);
    EXPECT_EQ(Find("Text X2 Coin")->GetComponent<engine::ui::Text>()->text, "0");
}

TEST_F(RewardEffectsTest, AdvertGemsAreSavedAndShownOnTheMenuAndInTheDuel) {
    struct Case {
        const char* what;
        bool rewarded;
        int gems;
    };
    const Case cases[] = {{"interstitial", false, 1}, {"rewarded video", true, 3}};
    StartMenuAfterTutorial();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = Db().Gem();
        if (c.rewarded)
            Menu().GetGemWatchAdsRewarded();
        else
            Menu().GetGemWatchAdsInter();
        EXPECT_EQ(SavedDatabase().Gem(), before + c.gems);
        const float gemPunch = StepWatchingIcon(100, Menu().posEndGem);
        EXPECT_EQ(Menu().textGem->text, std::to_string(before + c.gems));
        ExpectLanded(Menu().listEffectGem, Menu().posEndGem, 0);
        // A gem's arrival punches the gem icon; the coin icon stays still.
        EXPECT_GT(gemPunch, 1.1f);
        EXPECT_NEAR(Menu().posEndCoin->transform().localScale().x, 1.0f, 1e-4f);
    }
    StartMatch(GameMode::Story);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = Db().Gem();
        if (c.rewarded)
            Ui().GetGemWatchAdsRewarded();
        else
            Ui().GetGemWatchAdsInter();
        EXPECT_EQ(SavedDatabase().Gem(), before + c.gems);
        Step(100);
        EXPECT_EQ(Ui().textGem->text, std::to_string(before + c.gems));
        ExpectLanded(Ui().listEffectGem, Ui().posEndGem, 0);
    }
}

TEST_F(RewardEffectsTest, TheShineSweepsAcrossAnImageOrASpriteAndAnObjectWithNeitherIsLeftAlone) {
    StartMenuAfterTutorial();
    enum class Kind { Image, Sprite, Neither };
    for (Kind kind : {Kind::Image, Kind::Sprite, Kind::Neither}) {
        SCOPED_TRACE(static_cast<int>(kind));
        engine::GameObject* o = engine::ActiveScene().CreateObject("Shine");
        auto* image = kind == Kind::Image ? o->AddComponent<engine::ui::Image>() : nullptr;
        auto* sprite = kind == Kind::Sprite ? o->AddComponent<engine::SpriteRenderer>() : nullptr;
        auto* shine = o->AddComponent<Shining>();
        auto value = [&](const char* name) {
            return image ? image->GetFloat(name, -1) : sprite ? sprite->GetFloat(name, -1) : -1.0f;
        };
        Step(25);  // half of the 1 s sweep
        if (kind == Kind::Neither) {
            EXPECT_FALSE(shine->HasRoutines());
            continue;
        }
        EXPECT_FLOAT_EQ(value("_Width"), 0.2f);
        EXPECT_NEAR(value("_TimeController"), 0.5f, 0.05f);
        Step(30);  // past the sweep's end: the band rests at the far side
        EXPECT_FLOAT_EQ(value("_TimeController"), 1.0f);
        Step(50);  // the 1 s pause, then the next sweep from the near side
        EXPECT_FLOAT_EQ(value("_Width"), 0.2f);
        EXPECT_LT(value("_TimeController"), 0.2f);
        // Put away, it sweeps no more.
        o->SetActive(false);
        const float held = value("_TimeController");
        Step(10);
        EXPECT_FLOAT_EQ(value("_TimeController"), held);
    }
}

TEST_F(RewardEffectsTest, APetCrossesFromOneSideOfItsSpotToTheOtherOnEveryMove) {
    for (int i = 0; i < 50; ++i) {
        const engine::Vec3 right = PetMenuMove::NextTarget({0.5f, 0, 0.2f});
        EXPECT_GE(right.x, -1.5f);
        EXPECT_LE(right.x, -1.0f);
        EXPECT_GE(right.z, -0.5f);
        EXPECT_LE(right.z, 0.0f);
        const engine::Vec3 left = PetMenuMove::NextTarget({0, 0, 0});  // x = 0 counts as the left side
        EXPECT_GE(left.x, 1.0f);
        EXPECT_LE(left.x, 2.0f);
        EXPECT_GE(left.y, -2.0f);
        EXPECT_LE(left.y, 2.0f);
        EXPECT_GE(left.z, 0.0f);
        EXPECT_LE(left.z, 0.5f);
    }
    StartMenuAfterTutorial();
    engine::GameObject* pet = engine::ActiveScene().CreateObject("Pet");
    auto* move = pet->AddComponent<PetMenuMove>();
    Step(1);
    const engine::Vec3 first = move->posEnd;
    EXPECT_GE(first.x, 1.0f);
    Step(static_cast<int>(move->timeMove / 0.02f) + 2);
    EXPECT_LT(Distance(pet->transform().localPosition(), first), 0.2f);
    EXPECT_LE(move->posEnd.x, -1.0f);  // and back to the left
}

}  // namespace
}  // namespace test
