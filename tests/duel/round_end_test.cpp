// Round ends: an emptied health bar and a kill-zone touch each end the round once, and what the bar draws.

#include <gtest/gtest.h>

#include <string>

#include "duel/endgame.h"
#include "duel/layers.h"
#include "engine/core/application.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/graphic.h"
#include "framework/utility/fades.h"
#include "tests/duel/duel_fixture.h"

namespace {

// A round is tallied in two places: the manager counts rounds of the match and the carrier keeps
// victories per side. The tests compare both, because the two ways of ending a round do not update
// them alike.
class RoundEndTest : public duel_test::DuelScene {
protected:
    // The carrier and the manager have to exist before the scene loads, and one step then lets the
    // round begin before a test interferes.
    void Start(GameMode mode = GameMode::QuickPlay) {
        carrier = AddCarrier(5);
        manager = AddManager(mode);
        Load();
        Step();
    }
    // Frozen means that all constraints are set; a head locked only in rotation does not count.
    bool HeadFrozen(const char* name) {
        return Body(name)->constraints() == engine::RigidbodyConstraints2D::FreezeAll;
    }
    // Inactive zones are searched as well, and one enabled collider is enough to fail, since a
    // single live zone could end the round again.
    bool ZonesOff() {
        for (endgame* z : engine::FindObjectsOfType<endgame>(true))
            for (engine::Collider2D* c : z->gameObject().GetComponents<engine::Collider2D>())
                if (c->enabled()) return false;
        return true;
    }
    GameManager* carrier = nullptr;
    Manager* manager = nullptr;
};

// The test only sets the bar to 0; the next step must notice it, credit the left side, stop the
// bar, freeze both heads and switch off the kill zones.
TEST_F(RoundEndTest, TheOpponentsBarEmptyingIsPlayerOnesRoundReportedOnce) {
    Start();
    rightBar->Hp = 0;
    Step();
    EXPECT_EQ(manager->gameState, GameState::EndGame);
    EXPECT_EQ(manager->curBo, 1);
    EXPECT_EQ(manager->playerBo, 1);
    EXPECT_EQ(carrier->GaucheVictory, 1);
    EXPECT_EQ(carrier->DroiteVictory, 0);
    EXPECT_EQ(carrier->nombreParty, 0);  // only kill-zone rounds count there
    EXPECT_TRUE(rightBar->STOP);
    EXPECT_TRUE(HeadFrozen("Tete"));
    EXPECT_TRUE(HeadFrozen("Tete (3)"));
    EXPECT_TRUE(ZonesOff());
    // Later damage changes nothing but keeps the bar at 0.
    rightBar->Hp -= 0.4f;
    manager->gameState = GameState::Playing;  // even a round flow that listened again hears nothing more
    Step(5);
    // The extra damage took the bar to -0.4, and it is brought back to 0 without reporting another
    // round.
    EXPECT_EQ(rightBar->Hp, 0);
    EXPECT_EQ(manager->curBo, 1);
    EXPECT_EQ(carrier->GaucheVictory, 1);
}

// A hit larger than the health left gives a negative value, which must end the round in the same
// way as an exact 0.
TEST_F(RoundEndTest, PlayerOnesBarEmptyingIsTheOpponentsRound) {
    Start();
    leftBar->Hp = -0.2f;
    Step();
    EXPECT_EQ(leftBar->Hp, 0);
    EXPECT_EQ(manager->enemyBo, 1);
    EXPECT_EQ(carrier->DroiteVictory, 1);
}

// Each bar reports its own end, so the carrier credits both sides, but the manager counts a single
// round because the first report already closed it.
TEST_F(RoundEndTest, BothBarsEmptyingInOneStepReportTwiceAndCountOnce) {
    Start();
    leftBar->Hp = 0;
    rightBar->Hp = 0;
    Step();
    EXPECT_EQ(carrier->GaucheVictory, 1);
    EXPECT_EQ(carrier->DroiteVictory, 1);
    EXPECT_EQ(manager->curBo, 1);
}

TEST_F(RoundEndTest, AFighterInThePitEndsTheRoundOnceForTheOtherSide) {
    Start();
    // Knock the right fighter into the pit below the ground: its torso is sent down there.
    for (const char* part : {"Corps d", "Corps 2 d", "Tete (3)"}) Body(part)->SetPosition({3, -12});
    // The contact may take a few steps to arrive, so the loop waits up to ten and stops as soon as
    // the win is credited.
    for (int i = 0; i < 10 && carrier->GaucheVictory == 0; ++i) Step();
    EXPECT_EQ(carrier->GaucheVictory, 1);
    // A kill-zone round raises nombreParty, unlike a round ended by an empty bar.
    EXPECT_EQ(carrier->nombreParty, 1);
    EXPECT_EQ(manager->playerBo, 1);
    EXPECT_TRUE(ZonesOff());
    EXPECT_TRUE(HeadFrozen("Tete"));
    // A second body in the pit in the same round changes nothing.
    for (const char* part : {"Corps", "Corps 2", "Tete"}) Body(part)->SetPosition({-3, -12});
    // The zones' colliders are off by now, so the left fighter's fall, which would otherwise
    // credit the other side, has no effect.
    Step(10);
    EXPECT_EQ(carrier->DroiteVictory, 0);
    EXPECT_EQ(carrier->nombreParty, 1);
    EXPECT_EQ(manager->curBo, 1);
}

// Calling the collision handler directly fixes the step on which the round ends, so the delay can
// be counted exactly: the fade object is still active after 159 steps and off after 160.
TEST_F(RoundEndTest, TheSceneFadesGoOffOnTheHundredAndSixtiethStepAfterAZoneRound) {
    Start();
    engine::GameObject* fadeObject = engine_->ActiveScene().CreateObject("fade");
    fadeObject->AddComponent<TransisionScene>();
    endgame* zone = engine::FindObjectOfType<endgame>();
    engine::GameObject* part = Object("Corps d");
    engine::Collision2D c;
    c.gameObject = part;
    zone->OnCollisionEnter2D(c);
    EXPECT_EQ(zone->timeToReset, 200);
    Step(159);
    EXPECT_TRUE(fadeObject->activeSelf());
    Step();
    EXPECT_FALSE(fadeObject->activeSelf());
}

// A boot is recognised by this marker and not by its layer alone: in the cases below an axe on the
// right boot layer, without the marker, gives no verdict.
struct StubBoot final : engine::Component, BootWeaponMarker {};

// Judge only returns a verdict, so one zone in a bare engine can serve for all the cases without a
// round being ended.
TEST(KillZoneVerdict, WhoATouchIsAWinFor) {
    engine::Engine engine;
    engine::Scene& s = engine.ActiveScene();
    endgame* zone = s.CreateObject("zone")->AddComponent<endgame>();
    engine::GameObject* perso = s.CreateObject("Perso");
    engine::GameObject* perso2 = s.CreateObject("Perso 2");
    // Bodies and marked boots are judged by layer, and the win goes to the side that did not fall
    // in. A ghost part has no side in its layer, so its parent decides, and only when a bomb zone
    // is touched as a trigger. The knife slice lies on a body layer but still gives nothing.
    struct Case {
        const char* what;
        int layer;
        const char* name;
        bool boot;
        engine::GameObject* parent;
        bool trigger, bomb;
        KillZoneResult result;
    } cases[] = {
        {"right body", duel::kLayerRightBody, "part", false, perso2, false, false,
         KillZoneResult::PlayerOneWins},
        {"left body", duel::kLayerLeftBody, "part", false, perso, true, false, KillZoneResult::OpponentWins},
        {"knife slice", duel::kLayerRightBody, "Slice Teleportation", false, nullptr, true, false,
         KillZoneResult::Nothing},
        {"right boot", duel::kLayerRightBoot, "Boot2", true, nullptr, false, false,
         KillZoneResult::PlayerOneWins},
        {"left boot", duel::kLayerLeftBoot, "Boot1", true, nullptr, false, false,
         KillZoneResult::OpponentWins},
        {"axe on the boot layer", duel::kLayerRightBoot, "Axe2", false, nullptr, false, false,
         KillZoneResult::Nothing},
        {"left weapon", duel::kLayerLeftWeapon, "blade", false, perso, false, false, KillZoneResult::Nothing},
        {"ghost on a bomb zone", duel::kLayerGhost, "part", false, perso, true, true,
         KillZoneResult::OpponentWins},
        {"right ghost on a bomb zone", duel::kLayerGhost, "part", false, perso2, true, true,
         KillZoneResult::PlayerOneWins},
        {"ghost, plain zone", duel::kLayerGhost, "part", false, perso, true, false, KillZoneResult::Nothing},
        {"ghost, bomb zone, collision", duel::kLayerGhost, "part", false, perso, false, true,
         KillZoneResult::Nothing},
        {"ghost without a fighter", duel::kLayerGhost, "bomb", false, nullptr, true, true,
         KillZoneResult::Nothing},
        {"ground", duel::kLayerGround, "Sol", false, nullptr, false, false, KillZoneResult::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* o = s.CreateObject(c.name, c.parent ? &c.parent->transform() : nullptr);
        o->SetLayer(c.layer);
        if (c.boot) o->AddComponent<StubBoot>();
        // The zone is shared by the cases, so the bomb flag is set anew each time and cannot carry
        // over from the row before.
        zone->Bomb = c.bomb;
        EXPECT_EQ(zone->Judge(*o, c.trigger), c.result);
    }
}

class RatingPromptTest : public duel_test::DuelScene {};

// The prompt hides the sticks, and answering it must bring them back. Either answer goes through
// checkTouch, where true also opens the store page.
TEST_F(RatingPromptTest, SticksHideAfterNineZoneRoundsUntilTheRatingIsAnswered) {
    GameManager* carrier = AddCarrier(5);
    Load();
    // Setting the count by hand replaces playing the earlier kill-zone rounds.
    carrier->nombreParty = 10;
    endgame* zone = engine::FindObjectOfType<endgame>();
    engine::GameObject* leftStick = Object("Left Joystick");
    engine::Collision2D c;
    c.gameObject = Object("Corps");
    zone->OnCollisionEnter2D(c);
    EXPECT_FALSE(leftStick->activeSelf());
    EXPECT_EQ(carrier->DroiteVictory, 1);
    zone->checkTouch(false);
    EXPECT_TRUE(leftStick->activeSelf());
    // Declining is stored as an answer too, so the saved flag means that the question is settled
    // and not that a rating was given.
    EXPECT_EQ(engine::Prefs::Get().GetInt("hasRated"), 1);
    zone->checkTouch(true);
    EXPECT_EQ(engine::Application::LastOpenedURL(), "market://details?id=" + engine::Application::identifier);
}

TEST_F(RatingPromptTest, OnceRatedTheSticksNeverHide) {
    // The answer is saved before the scene loads, so it is already there wherever the scene reads
    // it.
    engine::Prefs::Get().SetInt("hasRated", 1);
    GameManager* carrier = AddCarrier(5);
    Load();
    // 30 is far beyond the limit, so only the saved answer can be what keeps the sticks visible;
    // the round itself is still credited.
    carrier->nombreParty = 30;
    engine::Collision2D c;
    c.gameObject = Object("Corps d");
    engine::FindObjectOfType<endgame>()->OnCollisionEnter2D(c);
    EXPECT_TRUE(Object("Right Joystick")->activeSelf());
    EXPECT_EQ(carrier->GaucheVictory, 1);
}

class HealthBarTest : public duel_test::DuelScene {};

// The bar scales about its centre, so it also has to shift by half of what it lost to keep its
// left end in place: at 0.25 that is (0.25 - 1) / 2 = -0.375.
TEST_F(HealthBarTest, DrawsItselfShrinkingTowardItsLeftEndAndShowsLabelsAHundredSteps) {
    Load();
    Object("Perso 2")->SetActive(false);  // nobody else changes the bar
    engine::GameObject* barObject = &leftBar->gameObject();
    engine::SpriteRenderer* red =
        engine_->ActiveScene().CreateObject("red")->AddComponent<engine::SpriteRenderer>();
    leftBar->TexteRouge = red;
    // The first steps are waited out so that the label is known to be hidden before the change
    // under test.
    Step(101);
    EXPECT_EQ(red->color.a, 0);  // nothing changed for 100 steps
    leftBar->Hp = 0.25f;
    Step();
    EXPECT_FLOAT_EQ(barObject->transform().localPosition().x, -0.375f);
    EXPECT_FLOAT_EQ(barObject->transform().localScale().x, 0.25f);
    EXPECT_EQ(red->color.a, 1);  // shown on the step of the change (n) ...
    Step(99);
    EXPECT_EQ(red->color.a, 1);  // ... through n + 99 ...
    Step();
    EXPECT_EQ(red->color.a, 0);  // ... and hidden on n + 100
    // Below half health the blood drips, once.
    EXPECT_TRUE(leftBar->showBloodDripping);
    EXPECT_TRUE(leftBar->bloodDripping->activeSelf());
}

// The cached health is taken once and then cleared, so a later round does not begin with the same
// reduced bar.
TEST_F(HealthBarTest, ARevivedStoryRoundStartsWithTheOpponentsCachedHealth) {
    AddCarrier(5);
    Manager* m = AddManager(GameMode::Story);
    // The value has to be in the manager before the load, so that the opponent's bar can pick it
    // up when the round starts.
    m->cacheHpEnemyRevival = 0.35f;
    Load();
    Step();
    EXPECT_FLOAT_EQ(rightBar->Hp, 0.35f);  // the opponent's bar (its emptying is player one's win)
    EXPECT_FLOAT_EQ(leftBar->Hp, 1);
    EXPECT_EQ(m->cacheHpEnemyRevival, 0);
}

TEST_F(HealthBarTest, ASurvivalScoreIsKeptAsTheBestAndPostedWhole) {
    int posted = -1;
    SurvivalHooks::PostPlayerScore = [&](int32_t s) {
        posted = s;
        return true;
    };
    EXPECT_TRUE(barre::RecordSurvivalScore(12.6f));
    EXPECT_FLOAT_EQ(engine::Prefs::Get().GetFloat("HighScore"), 12.6f);
    EXPECT_EQ(posted, 12);
    // -1 is not a score, so if it is still there after the call, nothing was posted.
    posted = -1;
    EXPECT_FALSE(barre::RecordSurvivalScore(10));
    EXPECT_EQ(posted, -1);
    EXPECT_FLOAT_EQ(engine::Prefs::Get().GetFloat("HighScore"), 12.6f);
    // Only a better score counts: equalling the best is neither a new best nor posted again.
    EXPECT_FALSE(barre::RecordSurvivalScore(12.6f));
    EXPECT_EQ(posted, -1);
}

// The screen rounds where posting cuts, so the same 12.6 shows as 13. At 0.3 the bar is below
// half, where a duel bar would drip.
TEST_F(HealthBarTest, ASurvivalBarShowsItsRoundedScoreAndNeverDrips) {
    Load();
    Object("Perso 2")->SetActive(false);
    engine::GameObject* textObject = engine_->ActiveScene().CreateObject("score");
    auto* text = textObject->AddComponent<engine::ui::Text>();
    leftBar->SurvivalModeOff = false;
    leftBar->score = text;
    leftBar->TimeRecord = 12.6f;
    leftBar->Hp = 0.3f;
    Step();
    EXPECT_EQ(text->text, "13");
    EXPECT_FALSE(leftBar->showBloodDripping);
}

}  // namespace
