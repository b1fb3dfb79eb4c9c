// The duel scene "GamePlay" as the game builds it: its set-up (map, arena, bars, score, countdown, survival)
// and whole matches played across real reloads of the scene, ended by health bars and kill zones.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/arenas.h"
#include "content/duel_builders.h"
#include "content/registry.h"
#include "duel/barre.h"
#include "duel/body_extras.h"
#include "duel/duel_camera.h"
#include "duel/endgame.h"
#include "duel/game_begin.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/analytics.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "framework/manager.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "tests/support/temp_dir.h"

namespace {

// Boots the whole game headlessly and plays its duel scene, in frames of 0.02 s. SetUp goes
// through the first scene so that the manager and the carrier exist; each fixture test then sets
// the match state on those two, loads "GamePlay" and reads the outcome from GameBegin, the bars
// and the manager's counters. State must be set before the load, because the scene reads it while
// it is being built. A load replaces the scene's objects, so pointers from Begin, Find and Bar
// have to be fetched again after each one.
class DuelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::Get().Open(dir_.path());
        // The logging test expects exactly one event of each kind, so a log filled by an earlier
        // test must not carry over.
        engine::Analytics::Install(nullptr);
        engine_ = std::make_unique<engine::Engine>();
        RegisterContent(*engine_);
        // Hooked in before the first load, so no scene change of the run goes unrecorded.
        engine_->sceneLoaded.push_back([this](engine::Scene& s) { loads_.push_back(s.name()); });
        engine_->LoadScene("Splash");
        engine_->RunFrame();  // the manager's start-up; the first scene then moves on to the menu
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // database without checking it again.
        ASSERT_TRUE(Manager::database);
        // With this false the load forces the tutorial's arena, whatever map the carrier asks for.
        Manager::database->isFirstTut = true;
        M().gameMode = GameMode::QuickPlay;
        M().ResetStory();
        // Drops the start-up scenes, so Loads counts only what the test itself sets off.
        loads_.clear();
    }
    // The engine is destroyed while the preference store is still open, and before the members
    // that its sceneLoaded hook writes to.
    void TearDown() override {
        engine_.reset();
        engine::Prefs::Get().Close();
    }

    Manager& M() { return Manager::Instance(); }
    GameManager& Carrier() { return *GameManager::instance; }
    GameBegin* Begin() { return engine::FindObjectOfType<GameBegin>(); }
    // Objects that are switched off are found only with `inactive` set; a test that expects one to
    // be off has to pass true, or it would dereference null.
    engine::GameObject* Find(const std::string& name, bool inactive = false) {
        return engine::FindObject(name, inactive);
    }
    // Wait(2) is 100 frames and Wait(3.5f) is 175. Rounding keeps a quotient that falls just under
    // a whole number from losing a frame.
    void Wait(float seconds) { engine_->RunFrames(static_cast<int>(std::lround(seconds / 0.02f))); }
    // Loads the duel as the round flow does, with the carrier's map `map`.
    void LoadDuel(int map) {
        // Set first, since the load takes effect at once: tests read Begin() right after this call
        // without running a frame.
        Carrier().map = map;
        engine_->LoadScene("GamePlay");
    }
    // Also finds a bar that is hidden. Null means there is no such object or no barre on it, and
    // the callers dereference the result directly.
    barre* Bar(const char* name) {
        engine::GameObject* go = Find(name, true);
        return go ? go->GetComponent<barre>() : nullptr;
    }
    // Lets the countdown run out: the fighters are released at the 99th step of a 100-step countdown.
    void Release() {
        engine_->RunFrames(100);
        // A fatal assertion in a helper leaves only the helper; the calling test carries on, with
        // this failure recorded.
        ASSERT_EQ(M().gameState, GameState::Playing);
    }
    // Adds one for each recorded load of that name, so a reload of the same scene counts again.
    int Loads(const std::string& scene) const {
        int n = 0;
        for (const auto& s : loads_) n += s == scene;
        return n;
    }

    test::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    // Written by the sceneLoaded hook through the captured `this`. It is declared after engine_
    // and so destroyed before it, which is why TearDown must have reset the engine by then.
    std::vector<std::string> loads_;
};

// Pins the release to one exact step: for a count of 100, after 98 frames both bodies are still
// frozen, and the 99th frame frees them and starts the round.
TEST_F(DuelSceneTest, CountdownHoldsBothFightersAndReleasesThemAtItsEnd) {
    LoadDuel(0);
    GameBegin* setup = Begin();
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->rbjoueur1 && setup->rbjoueur2);
    EXPECT_EQ(M().gameState, GameState::CountDown);
    EXPECT_EQ(setup->rbjoueur1->constraints(), engine::RigidbodyConstraints2D::FreezeAll);
    EXPECT_EQ(setup->rbjoueur2->constraints(), engine::RigidbodyConstraints2D::FreezeAll);
    const int count = setup->count;
    // Keeps the frame count below from going negative.
    ASSERT_GE(count, 2);
    engine_->RunFrames(count - 2);
    EXPECT_EQ(M().gameState, GameState::CountDown);
    engine_->RunFrame();
    EXPECT_EQ(M().gameState, GameState::Playing);
    EXPECT_EQ(setup->rbjoueur1->constraints(), engine::RigidbodyConstraints2D::None);
    EXPECT_EQ(setup->rbjoueur2->constraints(), engine::RigidbodyConstraints2D::None);
}

// The map number is an index into a table, not the number in the arena's name: 0 gives Map1, 5
// gives Map16, and 30 and 31 give Map31 and Map30. The number must also reach idMap and the
// revival cache, which a story revival replays from.
TEST_F(DuelSceneTest, ChosenMapPlacesItsArenaAndBackgroundAndIsRemembered) {
    struct Case {
        int map;
        const char* arena;
        int background;
    } cases[] = {{0, "Map1", 0},   {5, "Map16", 1},  {13, "Map17", 3},
                 {30, "Map31", 3}, {31, "Map30", 1}, {35, "Map35", 4}};
    for (const Case& c : cases) {
        LoadDuel(c.map);
        GameBegin* setup = Begin();
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->RandomMap, c.map);
        EXPECT_EQ(setup->MapSelection, c.map);
        ASSERT_TRUE(setup->placedMap) << c.map;
        EXPECT_EQ(setup->placedMap->name(), c.arena);
        EXPECT_EQ(setup->placedMap->transform().parent(), &Find("Map")->transform());
        EXPECT_EQ(M().idMap, c.map);
        EXPECT_EQ(M().cacheMapRevivalStoryOnce, c.map);
        auto* bg = Find("BG")->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(bg->sprite, content::DuelBackground(c.background)) << c.map;
        // Every arena gives the round a way to end: ground to stand on and kill zones.
        EXPECT_FALSE(setup->placedMap->GetComponentsInChildren<endgame>().empty());
        EXPECT_TRUE(setup->_endGame);
    }
}

// Builds each template straight from its name, without loading the duel: k from 1 to 39 gives Map1
// to Map39, and 40 gives SurvivalMap.
TEST_F(DuelSceneTest, EveryArenaTemplateIsDifferentAndHasGroundUnderBothFighters) {
    std::vector<std::string> looks;
    for (int k = 1; k <= 40; ++k) {
        const std::string name = k <= 39 ? "Map" + std::to_string(k) : "SurvivalMap";
        engine::GameObject* arena = engine_->Instantiate(name);
        ASSERT_NE(arena, nullptr) << name;
        // Gathered over all ground colliders, because the two fighters may stand on separate
        // pieces. Only the horizontal span is compared, at minus and plus kFighterStartX; the
        // height of the ground is not.
        bool solLeft = false, solRight = false;
        for (engine::Collider2D* c : arena->GetComponentsInChildren<engine::Collider2D>()) {
            const engine::GameObject& o = c->gameObject();
            if (o.tag() == duel::tag::kGround) {
                EXPECT_EQ(o.layer(), duel::kLayerGround) << name;
                const engine::Bounds2D b = c->bounds();
                solLeft |= b.min.x <= -content::kFighterStartX && b.max.x >= -content::kFighterStartX;
                solRight |= b.min.x <= content::kFighterStartX && b.max.x >= content::kFighterStartX;
            }
            if (o.GetComponent<endgame>()) {
                EXPECT_TRUE(c->isTrigger()) << name;
                EXPECT_EQ(o.layer(), duel::kLayerKillZone) << name;
            }
        }
        EXPECT_TRUE(solLeft && solRight) << name;
        // Each arena has a ground colour of its own.
        const content::ArenaLayout& layout = content::ArenaByName(name);
        // The three channels joined as text with six decimals each, so colours that differ by less
        // than that count as equal.
        std::string look;
        for (float v : {layout.ground.r, layout.ground.g, layout.ground.b}) look += std::to_string(v) + "/";
        for (const std::string& other : looks) EXPECT_NE(look, other) << name;
        looks.push_back(look);
        engine_->Destroy(arena);
    }
}

TEST_F(DuelSceneTest, MapExtras) {
    LoadDuel(28);
    for (const auto& limit : Begin()->LimiteDeLaMap) EXPECT_FALSE(limit->activeSelf());
    EXPECT_FALSE(Find("BG", true)->activeSelf());
    EXPECT_EQ(Begin()->SwordCharge->transform().localScale(), (engine::Vec3{50, 548, 1}));

    LoadDuel(29);
    for (const auto& limit : Begin()->LimiteDeLaMap) EXPECT_FALSE(limit->activeSelf());
    EXPECT_TRUE(Find("BG", true)->activeSelf());

    LoadDuel(16);
    ASSERT_GE(Begin()->LimiteDeLaMap.size(), 3u);
    // Copied as a number, because the next load destroys the object it is read from.
    const float ceiling = Begin()->LimiteDeLaMap[2]->transform().position().y;
    LoadDuel(0);
    // Map 16 has its third limit 5 units higher than map 0.
    EXPECT_FLOAT_EQ(ceiling - Begin()->LimiteDeLaMap[2]->transform().position().y, 5);
    EXPECT_FALSE(Find("NuageSystem", true)->activeSelf());
    EXPECT_FALSE(Find("Soleil", true)->activeSelf());

    // The two sky objects switch independently: map 0 has neither, map 27 only NuageSystem, map 1
    // both.
    LoadDuel(27);
    EXPECT_TRUE(Find("NuageSystem", true)->activeSelf());
    EXPECT_FALSE(Find("Soleil", true)->activeSelf());
    LoadDuel(1);
    EXPECT_TRUE(Find("NuageSystem", true)->activeSelf());
    EXPECT_TRUE(Find("Soleil", true)->activeSelf());

    // The charge line takes the arena colour up to map 31 and keeps its own after.
    const engine::Color arenaLine{0.21176471f, 0.37254903f, 0.39607844f, 1};
    // 31 is the last map with the shared colour and 32 the first without it, so the pair pins the
    // boundary.
    LoadDuel(31);
    EXPECT_EQ(Begin()->SwordCharge->startColor, arenaLine);
    LoadDuel(32);
    EXPECT_NE(Begin()->SwordCharge->startColor, arenaLine);
}

// The left score shows playerBo and the right one enemyBo, both as they stand when the scene
// loads. Turning HealthBar off hides the bars but leaves the scores showing.
TEST_F(DuelSceneTest, BarsAndScoreFollowTheMatch) {
    M().playerBo = 1;
    M().enemyBo = 0;
    Carrier().HealthBar = true;
    LoadDuel(3);
    EXPECT_TRUE(Begin()->BarreGauche->activeInHierarchy());
    EXPECT_TRUE(Begin()->BarreDroite->activeInHierarchy());
    ASSERT_TRUE(Begin()->ScoreGauche && Begin()->ScoreDroite);
    EXPECT_TRUE(Begin()->ScoreGauche->gameObject().activeInHierarchy());
    EXPECT_EQ(Begin()->ScoreGauche->text, "1");
    EXPECT_EQ(Begin()->ScoreDroite->text, "0");

    Carrier().HealthBar = false;
    LoadDuel(3);
    EXPECT_FALSE(Begin()->BarreGauche->activeInHierarchy());
    EXPECT_TRUE(Begin()->ScoreGauche->gameObject().activeInHierarchy());
}

TEST_F(DuelSceneTest, TutorialAndRevivalOverrideTheMap) {
    // The unfinished tutorial wins over the carrier's 7 and gives map 22.
    Manager::database->isFirstTut = false;
    LoadDuel(7);
    EXPECT_EQ(Begin()->RandomMap, 22);
    EXPECT_EQ(Begin()->placedMap->name(), "Map22");

    // A story revival replays the round's arena, even one drawn at random.
    Manager::database->isFirstTut = true;
    LoadDuel(21);
    // Map 21 stands for a random draw, and RandomMap holds the arena that was drawn.
    const int drawn = Begin()->RandomMap;
    M().isCacheMap = true;
    LoadDuel(21);
    EXPECT_EQ(Begin()->RandomMap, drawn);
    // The load consumes the flag, so a revival replays the arena once. A second draw could also
    // match by chance; the cleared flag shows that the cache was used.
    EXPECT_FALSE(M().isCacheMap);
}

TEST_F(DuelSceneTest, EnteringALevelIsLogged) {
    M().gameMode = GameMode::Story;
    M().indexMapSelected = 1;
    M().indexLevelSelected = 2;
    Carrier().weaponB = 2;
    LoadDuel(9);
    engine::LocalAnalytics* log = engine::LocalAnalytics::Installed();
    ASSERT_NE(log, nullptr);
    const auto story = log->Events("play_story_mode");
    ASSERT_EQ(story.size(), 1u);
    const auto level = log->Events("level_status");
    ASSERT_EQ(level.size(), 1u);
    // A missing key yields a marker text, so the comparison fails with a readable message.
    auto param = [&](const char* key) {
        for (const auto& p : level[0].params)
            if (p.key == key) return p.value;
        return std::string("<missing>");
    };
    // Levels are numbered from 0 straight through the maps: level 2 of map 1 comes after all of
    // map 0's. The story event reports the same index plus one.
    const int index = 2 + M().setting.totalEnemyStory * 1;
    EXPECT_EQ(story[0].params.at(0).value, std::to_string(index + 1));
    EXPECT_EQ(param("action_name"), "enter_level");
    EXPECT_EQ(param("status_mode"), "story_mode");
    EXPECT_EQ(param("value"), std::to_string(index));
    // Weapon ids start at 1 and the list at 0, so weapon 2 is entry 1. Id 0 has no entry and is
    // logged as "Random Weapon".
    EXPECT_EQ(param("weapon"), M().setting.listIdWeapon.at(1));
    EXPECT_EQ(param("map"), "9");

    Carrier().weaponB = 0;
    M().gameMode = GameMode::QuickPlay;
    LoadDuel(9);
    // Quick play adds no story event, so the count stays at 1, while level_status is still logged;
    // back() is its newest entry.
    EXPECT_EQ(log->Events("play_story_mode").size(), 1u);
    EXPECT_EQ(log->Events("level_status").back().params[3].value, "Random Weapon");
}

TEST_F(DuelSceneTest, OnePlayerSurvivalPlaysItsOwnArenaWithoutTheRightFighter) {
    M().gameMode = GameMode::Survival;
    Carrier().OnSurvivalClick();
    // The click does not load the duel at once; these frames let the change of scene happen.
    engine_->RunFrames(40);
    ASSERT_EQ(engine_->ActiveScene().name(), "GamePlay");
    GameBegin* setup = Begin();
    // -1 marks the survival arena, which lies outside the numbered maps.
    EXPECT_EQ(setup->RandomMap, -1);
    EXPECT_EQ(M().idMap, -1);
    EXPECT_EQ(M().cacheMapRevivalStoryOnce, -1);
    ASSERT_TRUE(setup->placedMap);
    EXPECT_EQ(setup->placedMap->name(), "SurvivalMap");
    EXPECT_FALSE(Find("Perso 2", true)->activeSelf());
    for (const auto& limit : setup->LimiteDeLaMap) EXPECT_FALSE(limit->activeSelf());
    EXPECT_EQ(setup->minMap, -1);
}

TEST_F(DuelSceneTest, TwoPlayerSurvivalPutsTheRightFighterInTheLeftTeam) {
    M().gameMode = GameMode::Survival;
    Carrier().Survival = true;
    Carrier().TwoPlayerSurvival = true;
    engine_->LoadScene("GamePlay");
    EXPECT_TRUE(Find("Perso 2", true)->activeSelf());
    int right = 0, left = 0;
    // Looks at every object in the scene, since one part left on a right-hand layer would still
    // count as an enemy.
    for (auto& o : engine_->ActiveScene().objects()) {
        const int l = o->layer();
        right += l == duel::kLayerRightBody || l == duel::kLayerRightWeapon || l == duel::kLayerRightBoot;
        left += l == duel::kLayerLeftBody;
    }
    EXPECT_EQ(right, 0);
    EXPECT_GT(left, 0);
}

// Layers 8, 9 and 18 become 11, 12 and 19, and other bits stay. So 8 with 10 turns into 11 with
// 10, and a mask already on 11 is unchanged.
TEST(GameBeginRemap, EffectorMasksTurnTowardTheEnemies) {
    auto bit = [](int layer) { return int32_t{1} << layer; };
    struct Case {
        int32_t in, out;
    } cases[] = {
        {bit(8) | bit(9) | bit(18) | bit(10), bit(11) | bit(12) | bit(19) | bit(10)},
        {bit(10), bit(10)},
        {bit(8), bit(11)},
        {bit(11), bit(11)},
        {-1, ~(bit(8) | bit(9) | bit(18))},  // an effector on everything no longer pushes its new team
    };
    for (const Case& c : cases) EXPECT_EQ(GameBegin::ReaimEffectorMask(c.in), c.out) << c.in;
}

TEST_F(DuelSceneTest, BestOfThreeAcrossFreshLoadsEndedByHealth) {
    Carrier().OnSinglePlayClick();
    engine_->RunFrames(39);
    ASSERT_EQ(Loads("GamePlay"), 1);
    Release();
    // The handle turns false once its object is destroyed, which a raw pointer could not show
    // after the reload.
    engine::Handle<GameBegin> firstRound = Begin();

    Bar("BarreDroite")->Hp = 0;  // player one takes round 1
    engine_->RunFrame();
    EXPECT_EQ(M().playerBo, 1);
    EXPECT_EQ(Carrier().GaucheVictory, 1);
    EXPECT_EQ(M().gameState, GameState::EndGame);
    // Long enough for the pause after a round and the reload that follows it.
    Wait(2);
    ASSERT_EQ(Loads("GamePlay"), 2);
    EXPECT_FALSE(firstRound);  // a fresh scene, not the old one
    EXPECT_EQ(Begin()->ScoreGauche->text, "1");
    EXPECT_EQ(Bar("BarreDroite")->Hp, 1);
    Release();

    Bar("BarreGauche")->Hp = 0;  // the computer takes round 2
    engine_->RunFrame();
    EXPECT_EQ(M().enemyBo, 1);
    EXPECT_EQ(Carrier().DroiteVictory, 1);
    Wait(2);
    ASSERT_EQ(Loads("GamePlay"), 3);
    EXPECT_EQ(Begin()->ScoreDroite->text, "1");
    Release();

    // Taken before the deciding round, so the difference afterwards is the match reward alone.
    const int32_t coins = Manager::database->Coin();
    Bar("BarreDroite")->Hp = -0.3f;  // a hit past empty still ends the round once
    // Three frames with the bar at or below zero give the ending a chance to be counted again;
    // curBo must still be 3, and the bar is clamped to 0.
    engine_->RunFrames(3);
    EXPECT_EQ(M().playerBo, 2);
    EXPECT_EQ(M().curBo, 3);
    EXPECT_EQ(Bar("BarreDroite")->Hp, 0);
    // Longer than the 2 s that brought each earlier reload, so a fourth round would have shown up
    // by now.
    Wait(3.5f);
    EXPECT_EQ(Loads("GamePlay"), 3);  // no fourth round
    EXPECT_EQ(UIGamePlayManager::Instance().endScreenShown, 1);
    EXPECT_TRUE(UIGamePlayManager::Instance().isPlayerWin);
    EXPECT_GT(Manager::database->Coin(), coins);
    EXPECT_EQ(Manager::database->Coin() - coins, M().totalCurCoinReward);
}

TEST_F(DuelSceneTest, KillZoneTouchEndsTheRoundOnce) {
    LoadDuel(0);
    Release();
    engine::GameObject* fall = Find("endgame (fall)");
    ASSERT_NE(fall, nullptr);
    // Copied by value; both bodies, and later the left torso, are sent to this same point.
    const engine::Vec2 pit = fall->transform().position().xy();
    // Two parts of the right fighter reach the pit in the same step.
    for (const char* part : {duel::name::kRightHead, duel::name::kRightTorso}) {
        auto* rb = Find(part)->GetComponent<engine::Rigidbody2D>();
        ASSERT_NE(rb, nullptr) << part;
        rb->Teleport(pit, 0);
    }
    engine_->RunFrames(2);
    EXPECT_EQ(M().playerBo, 1);
    EXPECT_EQ(M().curBo, 1);
    EXPECT_EQ(Carrier().nombreParty, 1);
    EXPECT_EQ(Carrier().GaucheVictory, 1);
    // The first touch turns off the colliders of every zone, not just the one that was hit, so a
    // fall elsewhere cannot score either.
    for (endgame* zone : engine::FindObjectsOfType<endgame>(true)) EXPECT_TRUE(zone->collidersOff());
    // The left fighter falls in too before the next round: nothing more is counted.
    Find(duel::name::kLeftTorso)->GetComponent<engine::Rigidbody2D>()->Teleport(pit, 0);
    engine_->RunFrames(5);
    EXPECT_EQ(M().curBo, 1);
    EXPECT_EQ(M().enemyBo, 0);
    EXPECT_EQ(Carrier().nombreParty, 1);
    Wait(2);
    // One load from LoadDuel and one for the next round.
    EXPECT_EQ(Loads("GamePlay"), 2);
}

}  // namespace

// The growth pickup stands on the arenas that have one; the right fighter, whose body takes it, arrives at it
// and grows by 1.3 once, every object under its root scaled again (so its parts grow 1.3 x 1.3 in the world).
TEST_F(DuelSceneTest, GrowthPickupOfAnArenaGrowsTheFighterWhoTakesItOnce) {
    LoadDuel(0);  // the meadow has none
    EXPECT_TRUE(Begin()->placedMap->GetComponentsInChildren<ColideResetJump>(true).empty());

    LoadDuel(12);  // the orchard has one
    // The countdown freezes the bodies, so the fighter is moved only after its release.
    Release();
    std::vector<ColideResetJump*> pickups =
        Begin()->placedMap->GetComponentsInChildren<ColideResetJump>(true);
    ASSERT_EQ(pickups.size(), 1u);
    ColideResetJump* pickup = pickups[0];
    EXPECT_TRUE(pickup->mutation);
    EXPECT_TRUE(pickup->gameObject().activeInHierarchy());
    auto* trigger = pickup->gameObject().GetComponent<engine::CircleCollider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    auto* drawn = pickup->gameObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn->sprite, nullptr);

    // The whole right fighter steps over to the pickup.
    engine::GameObject* right = Find(duel::name::kRightFighter);
    engine::GameObject* left = Find(duel::name::kLeftFighter);
    const engine::Vec2 shift =
        pickup->transform().position().xy() - Find(duel::name::kRightTorso2)->transform().position().xy();
    // All bodies move by the same vector and keep their rotation, so the parts stay in place
    // relative to each other and the joints are not stretched.
    for (engine::Rigidbody2D* rb : right->GetComponentsInChildren<engine::Rigidbody2D>())
        rb->Teleport(rb->position() + shift, rb->rotation());
    engine_->RunFrames(3);
    EXPECT_FALSE(pickup->mutation);
    EXPECT_FALSE(pickup->gameObject().activeSelf());
    ASSERT_TRUE(pickup->Pikkoran);
    // Pikkoran ends up under the root of the fighter who took the pickup.
    EXPECT_EQ(pickup->Pikkoran->transform().parent(), &right->transform());
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    // The scale grows in x and y only; z stays 1.
    const engine::Vec3 rootScale = right->transform().localScale();
    EXPECT_TRUE(near(rootScale.x, 1.3f) && near(rootScale.y, 1.3f) && near(rootScale.z, 1)) << rootScale.x;
    const engine::Vec3 torsoScale = Find(duel::name::kRightTorso)->transform().localScale();
    EXPECT_TRUE(near(torsoScale.x, 1.3f) && near(torsoScale.y, 1.3f)) << torsoScale.x;
    EXPECT_TRUE(near(left->transform().localScale().x, 1));

    // Gone once taken: the left fighter arriving there later stays as it is, and the right grows no more.
    const engine::Vec2 leftShift =
        pickup->transform().position().xy() - Find(duel::name::kLeftTorso2)->transform().position().xy();
    for (engine::Rigidbody2D* rb : left->GetComponentsInChildren<engine::Rigidbody2D>())
        rb->Teleport(rb->position() + leftShift, rb->rotation());
    engine_->RunFrames(10);
    EXPECT_TRUE(near(left->transform().localScale().x, 1));
    EXPECT_TRUE(near(right->transform().localScale().x, 1.3f));
    EXPECT_TRUE(near(Find(duel::name::kRightTorso)->transform().localScale().x, 1.3f));
    // The grown ragdoll keeps fighting without blowing up.
    const engine::Handle<engine::GameObject> fighters[] = {left, right};
    // The round may end and the scene reload within these frames, so the fighters are held by
    // handles; one that is gone yields an empty list and is not checked.
    engine_->RunFrames(60);
    for (const auto& f : fighters)
        for (engine::Rigidbody2D* rb :
             f ? f->GetComponentsInChildren<engine::Rigidbody2D>(true) : std::vector<engine::Rigidbody2D*>{})
            EXPECT_TRUE(engine::IsFinite(rb->position()) && engine::IsFinite(rb->velocity()))
                << rb->gameObject().name();
}
