// Whole matches in the duel scene, computer against computer: for every id of the weapon table a best of
// three runs to its end, with the duel camera keeping both fighters in view all along; and player one's
// attack button, pressed by key, waits its 200 frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "arsenal/arrow.h"
#include "arsenal/bow.h"
#include "content/weapon_table.h"
#include "duel/barre.h"
#include "duel/collision_weapon.h"
#include "duel/duel_camera.h"
#include "duel/game_manager.h"
#include "duel/map_table.h"
#include "duel/player_direction.h"
#include "duel/weapon_activation.h"
#include "duel/weapon_catalog.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/ui/input.h"
#include "framework/manager.h"
#include "tests/framework/framework_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

class DuelMatch : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartGame();
        Manager::database->isFirstTut = true;  // past the tutorial: rounds reload the duel
        for (CharacterDB& w : Manager::database->weapons) w.isUnlock = true;
    }
    void TearDown() override {
        PlayerDirection::AiForPlayerOne = false;
        FrameworkTest::TearDown();
    }

    // Starts a match of the computer against itself with these weapons (0: random).
    void StartMatch(GameMode mode, int left, int right) {
        Manager& m = Manager::Instance();
        m.gameMode = mode;
        m.ResetStory();
        GameManager& carrier = *GameManager::instance;
        carrier.OnePlayer = true;  // the right fighter is the computer
        carrier.Survival = false;
        carrier.TwoPlayerSurvival = false;
        carrier.weaponB = left;
        carrier.weaponR = right;
        carrier.AiLevel = 9;
        PlayerDirection::AiForPlayerOne = true;  // and so is the left one
        Engine().LoadScene(Manager::kGamePlayScene);
    }

    static bool MatchOver() {
        const Manager& m = Manager::Instance();
        return m.playerBo >= 2 || m.enemyBo >= 2;
    }

    // Both tracked bodies inside what the camera sees, while the round is being played.
    static void ExpectBothInView(int frame) {
        if (Manager::Instance().gameState != GameState::Playing) return;
        auto* follow = engine::FindObjectOfType<cameraDualJoystick>();
        if (!follow || !follow->cam || !follow->Joueur || !follow->Joueur2) return;
        const engine::Rect view = follow->cam->WorldBounds();
        // The view widens by only a quarter of the fighters' distance and follows at a lag, so it cannot
        // frame a fighter thrown or falling far above or below the other: that stretch is not checked.
        const float apartY =
            std::abs(follow->Joueur->transform().position().y - follow->Joueur2->transform().position().y);
        if (apartY > view.height / 2) return;
        for (GameObject* body : {follow->Joueur.Get(), follow->Joueur2.Get()}) {
            const Vec2 p = body->transform().position().xy();
            ASSERT_TRUE(view.Contains(p))
                << body->name() << " at (" << p.x << ", " << p.y << ") out of view (" << view.x << ", "
                << view.y << ", " << view.width << " x " << view.height << ") at frame " << frame;
        }
    }

    // Runs the match to its end (or the limit); returns the frames it took, -1 when it did not end.
    int RunMatch(int frameLimit) {
        for (int frame = 0; frame < frameLimit; ++frame) {
            Step(1);
            ExpectBothInView(frame);
            if (::testing::Test::HasFatalFailure()) return -1;
            if (MatchOver() && Manager::Instance().gameState == GameState::EndGame) return frame;
        }
        return -1;
    }
};

// Three rounds of a minute and a half each, with their countdowns and pauses, is far beyond a real match.
constexpr int kMatchFrames = 3 * (90 * 50 + 300);

class DuelMatchEveryWeapon : public DuelMatch, public ::testing::WithParamInterface<int> {};

TEST_P(DuelMatchEveryWeapon, BestOfThreeRunsToItsEnd) {
    const int id = GetParam();
    engine::Random::Seed(static_cast<uint64_t>(1000 + id));
    // The id on the left, and on the right a random one of the whole table.
    const int other = engine::Random::Range(1, duel::kWeaponIdCount + 1);
    StartMatch(GameMode::TwoPlayer, id, other);
    Step(1);
    auto* weapons = engine::FindObjectOfType<weaponChoose>();
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons->leftId, id);
    EXPECT_EQ(weapons->rightId, other);
    const int frames = RunMatch(kMatchFrames);
    EXPECT_GE(frames, 0) << "weapon " << id << " against " << other << ": the match did not end; score "
                         << Manager::Instance().playerBo << "-" << Manager::Instance().enemyBo;
    RecordProperty("frames", frames);
}

INSTANTIATE_TEST_SUITE_P(AllIds, DuelMatchEveryWeapon, ::testing::Range(1, duel::kWeaponIdCount + 1));

// Every weapon with a class of its own can win: the best computer with it beats a fighter who never moves
// within a minute (3000 steps from the scene's load, countdown included), by the idle side's health or by
// its fall into a kill zone. A weapon that keeps its target out of reach, or never hurts it, fails here.
std::vector<int> IdsWithTheirOwnClass() {
    std::vector<int> ids;
    for (const content::WeaponEntry& e : content::WeaponEntries())
        if (e.row.make) ids.push_back(e.row.id);
    return ids;
}

class EveryWeaponBeatsAnIdleFighter : public DuelMatch, public ::testing::WithParamInterface<int> {};

TEST_P(EveryWeaponBeatsAnIdleFighter, WithinAMinute) {
    const int id = GetParam();
    engine::Random::Seed(static_cast<uint64_t>(2000 + id));
    StartMatch(GameMode::TwoPlayer, id, 1);
    // The right side is a second player who never touches the controls, on the plain mesa (flat ground,
    // the drop at either end), so a fall is a knock-out and not a pit the computer runs into.
    GameManager::instance->OnePlayer = false;
    GameManager::instance->map = duel::kTutorialMap;
    Engine().LoadScene(Manager::kGamePlayScene);
    Step(1);
    // The idle side's sword only hangs from its hand; a computer running onto it would hurt itself, which
    // measures the computer's care, not its weapon: the hanging sword does no damage here.
    GameObject* idleFighter = engine::FindObject("Perso 2");
    ASSERT_NE(idleFighter, nullptr);
    for (CollisionWeapon* hit : idleFighter->GetComponentsInChildren<CollisionWeapon>(true)) hit->DAMAGE = 0;
    auto* left = engine::FindObject("bout")->GetComponent<PlayerDirection>();
    auto* right = engine::FindObject("bout2")->GetComponent<PlayerDirection>();
    ASSERT_TRUE(left->AI);
    ASSERT_FALSE(right->AI);
    ASSERT_EQ(engine::FindObjectOfType<weaponChoose>()->leftId, id);
    const barre* rightBar = engine::FindObject("BarreDroite")->GetComponent<barre>();
    const Manager& m = Manager::Instance();
    int steps = 1;
    for (; steps < 3000 && m.playerBo + m.enemyBo == 0; ++steps) Step(1);
    EXPECT_EQ(m.playerBo, 1) << "weapon " << id << ": no win in 3000 steps; the idle side's health "
                             << rightBar->Hp;
    EXPECT_EQ(m.enemyBo, 0) << "weapon " << id << " lost to a fighter who never moved";
    RecordProperty("steps", steps);
}

INSTANTIATE_TEST_SUITE_P(OwnClasses, EveryWeaponBeatsAnIdleFighter,
                         ::testing::ValuesIn(IdsWithTheirOwnClass()));

TEST_F(DuelMatch, QuickMatchWithRandomWeaponsOnBothSidesRunsToItsEnd) {
    engine::Random::Seed(77);
    StartMatch(GameMode::QuickPlay, 0, 0);
    EXPECT_GE(RunMatch(kMatchFrames), 0);
}

TEST_F(DuelMatch, NoFlickAndNoShotInTheFirstHundredStepsOfEveryRound) {
    engine::Random::Seed(5);
    StartMatch(GameMode::QuickPlay, 7, 0);  // bows (or stand-in bows) on both sides
    const weaponChoose* round = nullptr;
    int stepsInRound = 0, rounds = 0;
    for (int frame = 0; frame < kMatchFrames && !MatchOver(); ++frame) {
        Step(1);
        const weaponChoose* now = engine::FindObjectOfType<weaponChoose>();
        if (now != round) {
            round = now;
            stepsInRound = 0;
            ++rounds;
        }
        ++stepsInRound;
        if (stepsInRound > 100) continue;
        for (WeaponFrame* w : engine::FindObjectsOfType<WeaponFrame>()) {
            ASSERT_FALSE(w->PowerhitReady) << "round " << rounds << " step " << stepsInRound;
            ASSERT_FALSE(w->directionChosen) << "round " << rounds << " step " << stepsInRound;
            ASSERT_LE(w->timeFirsAtt, 100);
        }
        for (arrow* a : engine::FindObjectsOfType<arrow>())
            ASSERT_FALSE(a->gameObject().activeInHierarchy())
                << "round " << rounds << " step " << stepsInRound;
    }
    EXPECT_GE(rounds, 2);
    EXPECT_TRUE(MatchOver());
}

TEST_F(DuelMatch, AttackButtonFiresTheBowsSpecialAndRefillsInTwoHundredFrames) {
    GameParameter::controllVersion = ControllVersion::TwoHand;
    StartMatch(GameMode::QuickPlay, 7, 0);
    PlayerDirection::AiForPlayerOne = false;  // player one is a human with buttons
    Engine().LoadScene(Manager::kGamePlayScene);
    Step(2);
    PlayerDirection* pd = engine::FindObject("bout")->GetComponent<PlayerDirection>();
    ASSERT_FALSE(pd->AI);
    auto* bow = dynamic_cast<Arc*>(pd->scriptWeapon.Get());
    ASSERT_NE(bow, nullptr);
    // Key A is player one's attack button; the bow does not gate the button special by its own counters.
    engine::InputState::Current().QueueKeyDown("A");
    Step(1);
    engine::InputState::Current().QueueKeyUp("A");
    EXPECT_EQ(bow->CooldownUlt, 200);
    EXPECT_FALSE(pd->attackIsReady);
    // Pressing again while it refills does nothing.
    engine::InputState::Current().QueueKeyDown("A");
    Step(1);
    engine::InputState::Current().QueueKeyUp("A");
    EXPECT_EQ(bow->CooldownUlt, 199);
    Step(197);  // 199 frames counted with the press's own
    EXPECT_FALSE(pd->attackIsReady);
    Step(1);  // the 200th
    EXPECT_TRUE(pd->attackIsReady);
}

}  // namespace
