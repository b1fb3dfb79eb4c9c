// A survival run as the player meets it, from the menu's survival button: the waves of the round table, the
// round notices, the end-of-round popup with its heal bar, the heal video and the next-round button, a death
// with its revival offer, a revival that resumes the same round, and the end screen after declining. Also the
// pickups and the pools that grow from their templates.

#include <set>

#include "duel/endgame.h"
#include "duel/layers.h"
#include "duel/map_survival_manager.h"
#include "duel/player_direction.h"
#include "duel/skinad.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/graphic.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

class InGameSurvivalTest : public InGameTest {
protected:
    void StartSurvival() {
        StartMenuAfterTutorial();
        ASSERT_TRUE(Press("ButtonSurvival"));
        ASSERT_TRUE(StepUntilScene("GamePlay", 400));
        Step(2);
        ASSERT_NE(engine::FindObjectOfType<MapSurvivalManager>(true), nullptr);
    }
    static MapSurvivalManager& Waves() { return *engine::FindObjectOfType<MapSurvivalManager>(true); }
    static barre& PlayerBar() { return *Waves().hpPlayer; }

    // Steps with player one kept alive: the enemies fight for real, but these tests decide when the player
    // goes down.
    void StepAlive(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (PlayerBar().Hp > 0 && PlayerBar().Hp < 0.6f) PlayerBar().Hp = 0.9f;
            Step(1);
        }
    }
    void WaitAlive(float seconds) { StepAlive(static_cast<int>(std::lround(seconds / 0.02f))); }

    // A hard blow of a weapon on one part of every enemy of the round, as a contact would deliver it.
    void DefeatRound() {
        engine::GameObject* blade = engine::ActiveScene().CreateObject("Test Blade");
        blade->SetTag(duel::tag::kWeapon);
        const std::vector<engine::Handle<engine::GameObject>> enemies = Waves().listAiCurrentRound;
        for (const auto& e : enemies) {
            ASSERT_TRUE(e);
            skinad* part = e->GetComponentInChildren<skinad>();
            ASSERT_NE(part, nullptr);
            engine::Collision2D c;
            c.gameObject = blade;
            c.relativeVelocity = {part->ImpactPower + 5, 0};
            part->OnCollisionEnter2D(c);
        }
        StepAlive(30);  // the 25 steps until a defeated enemy goes
        engine::Destroy(blade);
    }
    static std::string TextOf(const char* name) {
        engine::GameObject* o = Find(name);
        auto* t = o ? o->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
        return t ? t->text : "";
    }
    static bool RequestedAd(const std::string& position) {
        for (const auto& r : AdManager1::instance->requests)
            if (r.position == position) return true;
        return false;
    }
};

TEST_F(InGameSurvivalTest, ThreeWavesADeathARevivalAndTheEndScreen) {
    StartSurvival();
    MapSurvivalManager& waves = Waves();
    // Round 1 of the table ("1,3"): three enemies of level 1, announced.
    EXPECT_EQ(waves.currentRound, 1);
    ASSERT_EQ(waves.listAiCurrentRound.size(), 3u);
    ASSERT_TRUE(Active("Notice Start Round"));
    EXPECT_EQ(TextOf("Notice Start Round"), "START ROUND 1");
    ASSERT_TRUE(waves.textCurrentEnemy && waves.textSumEnemy);
    EXPECT_EQ(waves.textCurrentEnemy->text, "3");
    EXPECT_EQ(waves.textSumEnemy->text, "3");
    std::vector<engine::GameObject*> firstWave;
    for (const auto& e : waves.listAiCurrentRound) firstWave.push_back(e.Get());

    // Cleared: the win notice, then the popup whose heal bar fills up to the player's health.
    PlayerBar().Hp = 0.8f;
    DefeatRound();
    EXPECT_TRUE(waves.listAiCurrentRound.empty());
    EXPECT_EQ(waves.textCurrentEnemy->text, "0");
    EXPECT_EQ(PlayerBar().TimeRecord,
              3 * (1 + 0));  // three level-1 enemies, whose bonus in the shipped table is 0
    EXPECT_EQ(TextOf("Notice Win Round"), "WIN ROUND 1");
    WaitAlive(2.25f + 0.5f + 1.1f);
    ASSERT_TRUE(Active("Content Popup End Round Survival"));
    EXPECT_NEAR(Ui().imagefillHeald->fillAmount, PlayerBar().Hp, 0.02f);

    // Next round by its button: round 2 ("1,5") where the player stands, no interstitial before round 4;
    // the level-1 pool reuses the three of round 1 and grows by two.
    const engine::Vec2 head = Ui().positionHeadPlayer1->transform().position().xy();
    AdManager1::instance->requests.clear();
    ASSERT_TRUE(Press("Button Next Round"));
    Step(1);
    EXPECT_EQ(waves.currentRound, 2);
    EXPECT_EQ(waves.listAiCurrentRound.size(), 5u);
    EXPECT_FALSE(RequestedAd("fa_endround_survival"));
    EXPECT_NEAR(Ui().posCreateMap.x, head.x - Ui().posStartPlayer.x, 0.05f);
    ASSERT_EQ(waves.listAISurvival[0].listAI.size(), 5u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(waves.listAISurvival[0].listAI[i].Get(), firstWave[i]);
    EXPECT_EQ(TextOf("Notice Start Round"), "START ROUND 2");
    // A second press of the closed popup's button does not skip a round.
    Ui().CallAnimHideEndRoundSurvival(true);
    EXPECT_EQ(waves.currentRound, 2);

    // Round 2 closed by the heal video: the bar fills to full in 0.5 s and round 3 starts without an
    // interstitial.
    PlayerBar().Hp = 0.7f;
    DefeatRound();
    WaitAlive(4);
    ASSERT_TRUE(Press("Button Healing Survival"));
    WatchVideo();
    WaitAlive(0.6f);
    EXPECT_EQ(waves.currentRound, 3);
    EXPECT_FLOAT_EQ(PlayerBar().Hp, 1);
    EXPECT_FALSE(RequestedAd("fa_endround_survival"));

    // Round 3: the player goes down; the enemies stop; a revival resumes the same round with the same
    // enemies, every bar at half health.
    WaitAlive(2.5f);
    const size_t left = waves.listAiCurrentRound.size();
    ASSERT_GT(left, 0u);
    PlayerBar().Hp = 0;
    Step(2);
    ASSERT_TRUE(Active("Popup Revival"));
    for (const auto& e : waves.listAiCurrentRound)
        EXPECT_TRUE(e->GetComponentInChildren<PlayerDirection>()->AiPause);
    ASSERT_TRUE(Press("Button Revival"));
    WatchVideo();
    Step(2);
    EXPECT_FALSE(Active("Popup Revival"));
    EXPECT_NEAR(PlayerBar().Hp, 0.5f, 0.05f);
    EXPECT_EQ(waves.currentRound, 3);
    EXPECT_EQ(waves.listAiCurrentRound.size(), left);
    EXPECT_EQ(waves.textCurrentEnemy->text, std::to_string(left));
    EXPECT_EQ(TextOf("Notice Start Round"), "START ROUND 3");
    for (const auto& e : waves.listAiCurrentRound)
        EXPECT_FALSE(e->GetComponentInChildren<PlayerDirection>()->AiPause);

    // Round 3 cleared and closed by its button: from round 4 on that asks for an interstitial.
    DefeatRound();
    WaitAlive(4);
    ASSERT_TRUE(Press("Button Next Round"));
    EXPECT_EQ(waves.currentRound, 4);
    EXPECT_TRUE(RequestedAd("fa_endround_survival"));

    // Down again, declined: the camera step, then the end screen paying the score's coins, saved.
    const int coinsBefore = SavedCoin();
    const float score = PlayerBar().TimeRecord;
    PlayerBar().Hp = 0;
    Step(2);
    Wait(3.1f);
    ASSERT_TRUE(Press("Button No Thanks"));
    Wait(1.6f);
    ASSERT_TRUE(Active("UI End Game"));
    EXPECT_EQ(M().scoreSurvival, static_cast<int32_t>(score));
    EXPECT_EQ(SavedCoin(), coinsBefore + Ui().coinRewardSurvival);
    EXPECT_EQ(Ui().coinRewardSurvival, static_cast<int32_t>(10 * score));  // 10 coins a point
}

TEST_F(InGameSurvivalTest, RoundNoticesShowTheWavesRoundNumberForTwoSeconds) {
    StartSurvival();
    Wait(2.5f);  // the first round's own notice
    EXPECT_FALSE(Active("Notice Start Round"));
    Waves().currentRound = 3;
    Ui().StartRoundSurvival();
    Step(1);
    ASSERT_TRUE(Active("Notice Start Round"));
    EXPECT_EQ(TextOf("Notice Start Round"), "START ROUND 3");
    Wait(2.5f);
    EXPECT_FALSE(Active("Notice Start Round"));
    Ui().WinRoundSurvival();
    Step(1);
    EXPECT_EQ(TextOf("Notice Win Round"), "WIN ROUND 3");
}

TEST_F(InGameSurvivalTest, PickupsHealCappedComeBackAfterTheirOwnThirtySecondsAndIgnorePlayerTwo) {
    StartSurvival();
    MapSurvivalManager& waves = Waves();
    for (const auto& e : waves.listAiCurrentRound)
        e->GetComponentInChildren<PlayerDirection>()->AiPause = true;
    ASSERT_TRUE(waves.itemHeal && waves.itemShield);
    ASSERT_TRUE(waves.itemHeal->activeSelf());
    auto* heal = waves.itemHeal->GetComponent<ItemSurvival>();
    auto* shield = waves.itemShield->GetComponent<ItemSurvival>();
    engine::Collider2D* torso = Find(duel::name::kLeftTorso)->GetComponent<engine::Collider2D>();
    ASSERT_TRUE(heal && shield && torso);

    // Walking into it: the pickup under player one's torso is taken by the physics step.
    PlayerBar().Hp = 0.5f;
    waves.itemHeal->transform().SetPosition(torso->transform().position());
    Step(3);
    EXPECT_FALSE(waves.itemHeal->activeSelf());
    EXPECT_NEAR(PlayerBar().Hp, 0.65f, 1e-5f);

    struct Case {
        float before, after;
    } cases[] = {{0.9f, 1.0f}, {0.5f, 0.65f}};
    for (const Case& c : cases) {
        waves.itemHeal->SetActive(true);
        PlayerBar().Hp = c.before;
        heal->OnTriggerEnter2D(*torso);
        EXPECT_NEAR(PlayerBar().Hp, c.after, 1e-5f) << c.before;
        EXPECT_FALSE(waves.itemHeal->activeSelf());
    }
    EXPECT_TRUE(Active("Effect Healing"));

    // Taken at 0 s, shown again by a new section and taken again at 5 s: back at 30 s, not at 35 s.
    Step(1);
    waves.itemShield->SetActive(true);
    shield->OnTriggerEnter2D(*torso);
    EXPECT_TRUE(Active("Effect Shield"));
    Wait(5);
    waves.SetupPositionItem();
    ASSERT_TRUE(waves.itemShield->activeSelf());
    shield->OnTriggerEnter2D(*torso);
    EXPECT_FALSE(waves.itemShield->activeSelf());
    Wait(5.5f);
    // The first pickup's 10 s hides the shield effect although the second one started its own.
    EXPECT_FALSE(Active("Effect Shield"));
    Wait(19);
    EXPECT_FALSE(waves.itemShield->activeSelf());
    Wait(1);
    EXPECT_TRUE(waves.itemShield->activeSelf());

    // A body that is not player one's (the second player's, an enemy's) takes nothing.
    waves.itemHeal->SetActive(true);
    engine::GameObject* other = engine::ActiveScene().CreateObject("Perso 2");
    engine::GameObject* part = engine::ActiveScene().CreateObject("Corps d", &other->transform());
    part->SetLayer(duel::kLayerLeftBody);
    auto* partCollider = part->AddComponent<engine::CircleCollider2D>();
    PlayerBar().Hp = 0.5f;
    heal->OnTriggerEnter2D(*partCollider);
    EXPECT_TRUE(waves.itemHeal->activeSelf());
    EXPECT_FLOAT_EQ(PlayerBar().Hp, 0.5f);
}

TEST_F(InGameSurvivalTest, RoundsPastTheTableRepeatItsLastRowAndDamagedRowsAreSkipped) {
    StartSurvival();
    MapSurvivalManager& waves = Waves();
    waves.textCustomMap = "1,7\n2,7\nthree,30\n3,30\n";
    waves.Start();  // a new run on this table
    ASSERT_EQ(waves.Rounds().size(), 3u);
    EXPECT_EQ(waves.listAiCurrentRound.size(), 7u);  // seven of level 1
    waves.currentRound = 2;
    waves.CreateAI();
    EXPECT_EQ(waves.listAiCurrentRound.size(), 4u);  // 7 / (1 + 2) = 2 of each level, the 1 left dropped
    for (int round : {3, 4, 9}) {
        waves.currentRound = round;
        waves.CreateAI();
        std::multiset<int> levels;
        for (const auto& e : waves.listAiCurrentRound)
            levels.insert(static_cast<int>(e->GetComponent<AISurvival>()->level));
        EXPECT_EQ(waves.listAiCurrentRound.size(), 15u) << round;
        for (int level = 0; level < 3; ++level) EXPECT_EQ(levels.count(level), 5u) << round;
    }
    // A table with no usable row still gives rounds that can end.
    waves.textCustomMap = "0,0\n";
    waves.Start();
    EXPECT_EQ(waves.listAiCurrentRound.size(), 1u);
}

TEST_F(InGameSurvivalTest, InATwoPlayerRunTheSecondPlayersBarIsLiveAndItsEmptyingOpensTheOffer) {
    StartMenuAfterTutorial();
    M().gameMode = GameMode::Survival;
    M().ResetStory();
    Carrier().Survival = true;
    Carrier().TwoPlayerSurvival = true;
    Engine().LoadScene("GamePlay");
    Step(2);
    engine::GameObject* second = Find("BarreDroite");
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->activeInHierarchy());
    PlayerBar().TimeRecord = 4;
    second->GetComponent<barre>()->Hp = 0;
    Step(2);
    EXPECT_TRUE(Active("Popup Revival"));
    EXPECT_EQ(M().scoreSurvival, 4);  // the team's score: the enemies score on player one's bar
    for (const auto& e : Waves().listAiCurrentRound)
        EXPECT_TRUE(e->GetComponentInChildren<PlayerDirection>()->AiPause);
}

TEST_F(InGameSurvivalTest, AFallenEnemyLeavesItsRoundWithoutScoring) {
    StartSurvival();
    MapSurvivalManager& waves = Waves();
    engine::GameObject* enemy = waves.listAiCurrentRound[0].Get();
    endgame* pit = engine::FindObjectOfType<endgame>();
    ASSERT_NE(pit, nullptr);
    skinad* part = enemy->GetComponentInChildren<skinad>();
    pit->OnTriggerEnter2D(*part->gameObject().GetComponent<engine::Collider2D>());
    EXPECT_FALSE(enemy->activeSelf());
    EXPECT_EQ(waves.listAiCurrentRound.size(), 2u);
    EXPECT_EQ(PlayerBar().TimeRecord, 0);
    // The run goes on: the survival kill zones still judge, and the game state is still playing.
    EXPECT_NE(M().gameState, GameState::EndGame);
}

}  // namespace
}  // namespace test
