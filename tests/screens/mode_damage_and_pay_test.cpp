// Damage and pay in the real duel scene of every mode: a weapon of the scene strikes a fighter's body part
// of the scene through the weapon's own contact entry (so the mode, the story level's factor and the bar
// wiring are the game's, not a hand-made context), the bar's health drop is checked against the hit rule
// written out in numbers, and the rounds are then ended by the bars themselves so that the end screen pays
// the coins of the reward rule for the health the hits left.

#include <string>
#include <vector>

#include "duel/collision_weapon.h"
#include "duel/layers.h"
#include "duel/map_survival_manager.h"
#include "duel/player_direction.h"
#include "duel/skinad.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/widgets.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

constexpr float kDamage = 0.173f;  // the weapon's base damage in these tests, a fraction of a full bar

class ModeDamageAndPayTest : public InGameTest {
protected:
    // The active weapon collider of one side that is wired to `target`'s bar.
    static CollisionWeapon* WeaponAgainst(const engine::Handle<barre>& target, bool left) {
        for (CollisionWeapon* w : engine::FindObjectsOfType<CollisionWeapon>())
            if ((left ? w->BlueObject : w->RedObject) && w->AutreJoueur.Get() == target.Get() &&
                w->gameObject().activeInHierarchy())
                return w;
        return nullptr;
    }
    // Both fighters stand still, so that only the hits of the test cost health.
    static void PauseFighters() {
        for (PlayerDirection* pd : engine::FindObjectsOfType<PlayerDirection>()) pd->AiPause = true;
    }
    // `weapon` strikes `part` as a contact report of the physics step would deliver it, at the part's
    // centre, armed (a fresh swing). Returns the health the struck bar lost.
    static float Strike(CollisionWeapon& weapon, engine::GameObject& part) {
        barre* bar = weapon.AutreJoueur.Get();
        EXPECT_NE(bar, nullptr);
        if (!bar) return 0;
        weapon.TimeCollision = -1;
        weapon.TimeReCollision = -1;
        engine::Collision2D c;
        c.gameObject = &part;
        c.transform = &part.transform();
        c.rigidbody = part.GetComponent<engine::Rigidbody2D>();
        c.contactCount = 1;
        c.contacts[0].point = part.transform().position().xy();
        const float before = bar->Hp;
        weapon.OnCollisionEnter2D(c);
        return before - bar->Hp;
    }
    // A body part of a fighter by name, with the hit zone the test means.
    static engine::GameObject& Part(const char* name, const char* tag) {
        engine::GameObject* o = engine::FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        if (o) {
            EXPECT_EQ(o->tag(), tag) << name;
        }
        return *o;
    }
    // The first active body part of the right fighter carrying the hit zone `tag`.
    static engine::GameObject* RightPartTagged(const char* tag) {
        engine::GameObject* root = engine::FindObject(duel::name::kRightFighter);
        if (!root) return nullptr;
        for (engine::Transform* t : root->transform().children())
            if (t->gameObject().tag() == tag && t->gameObject().activeInHierarchy()) return &t->gameObject();
        return nullptr;
    }
    // Empties `bar` and lets it end the round itself at its next physics step.
    void EmptyBar(barre& bar) {
        bar.Hp = 0;
        Step(1);
    }
    // After the deciding round: the 3.5 s up to the end screen.
    void WaitForEndScreen() {
        Wait(3.6f);
        ASSERT_TRUE(Active("UI End Game"));
    }
    static std::string X2Text() { return Ui().textX2CoinInButton ? Ui().textX2CoinInButton->text : ""; }
};

TEST_F(ModeDamageAndPayTest, StoryOpponentTakesTheLevelFactorAndTheWinPaysTheHealthLeft) {
    const int coinsBefore = [&] {
        StartMatch(GameMode::Story);
        return SavedCoin();
    }();
    M().factorHealthStory = 1.3f;  // a story level of factor 1.3, as the story map sets it
    Release();
    PauseFighters();
    CollisionWeapon* left = WeaponAgainst(Ui().hpEnemy, true);
    CollisionWeapon* right = WeaponAgainst(Ui().hpPlayer, false);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    left->DAMAGE = kDamage;
    right->DAMAGE = kDamage;

    // The opponent's head: 0.173 x 0.67 / 1.3 / 1.2 = 0.0743.
    EXPECT_NEAR(Strike(*left, Part(duel::name::kRightHead, duel::tag::kHead)), 0.0743f, 1e-4f);
    // Player one's head in story loses the full duel value: 0.173 / 1.2.
    EXPECT_NEAR(Strike(*right, Part(duel::name::kLeftHead, duel::tag::kHead)), 0.173f / 1.2f, 1e-5f);
    EXPECT_NEAR(Ui().hpPlayer->Hp, 1 - 0.173f / 1.2f, 1e-5f);  // 0.8558: 85 health points

    // The opponent's bar ends round 1 for player one at 0.8558: 85 + 200 coins.
    EmptyBar(*Ui().hpEnemy);
    EXPECT_EQ(M().playerBo, 1);
    EXPECT_EQ(M().totalCurCoinReward, 285);
    Wait(2.1f);
    ASSERT_EQ(engine::ActiveScene().name(), "GamePlay");

    // Round 2 unhurt: 100 + 200, and 200 more for the 2-0.
    Release();
    PauseFighters();
    EmptyBar(*Ui().hpEnemy);
    EXPECT_EQ(M().playerBo, 2);
    EXPECT_EQ(M().totalCurCoinReward, 285 + 500);
    WaitForEndScreen();
    EXPECT_EQ(Ui().coinRewardStory, 785);
    EXPECT_EQ(SavedCoin(), coinsBefore + 785);
    EXPECT_EQ(X2Text(), "2355");
}

TEST_F(ModeDamageAndPayTest, StoryFactorOfOneStillScalesTheOpponentsHits) {
    StartMatch(GameMode::Story);
    M().factorHealthStory = 1.0f;
    Release();
    PauseFighters();
    CollisionWeapon* left = WeaponAgainst(Ui().hpEnemy, true);
    ASSERT_NE(left, nullptr);
    left->DAMAGE = kDamage;
    // 0.173 x 0.67 / 1 / 1.2 = 0.09659.
    EXPECT_NEAR(Strike(*left, Part(duel::name::kRightHead, duel::tag::kHead)), 0.173f * 0.67f / 1.2f, 1e-5f);
    engine::GameObject* limb = RightPartTagged(duel::tag::kLimb);
    ASSERT_NE(limb, nullptr);
    EXPECT_NEAR(Strike(*left, *limb), 0.173f * 0.67f / 2, 1e-5f);
}

TEST_F(ModeDamageAndPayTest, QuickMatchHitsTakeTheDuelValueAndALossPaysTheWinnersHealth) {
    StartMatch(GameMode::QuickPlay);
    const int coinsBefore = SavedCoin();
    M().factorHealthStory = 1.3f;  // left over from a story level: a quick match ignores it
    Release();
    PauseFighters();
    CollisionWeapon* left = WeaponAgainst(Ui().hpEnemy, true);
    ASSERT_NE(left, nullptr);
    left->DAMAGE = kDamage;
    // Head 0.173 / 1.2 = 0.144 of the bar; limb 0.0865; weak point 0.115.
    EXPECT_NEAR(Strike(*left, Part(duel::name::kRightHead, duel::tag::kHead)), 0.144f, 1e-3f);
    EXPECT_NEAR(Ui().hpEnemy->Hp, 1 - 0.173f / 1.2f, 1e-5f);
    engine::GameObject* limb = RightPartTagged(duel::tag::kLimb);
    engine::GameObject* weak = RightPartTagged(duel::tag::kWeakPoint);
    ASSERT_NE(limb, nullptr);
    ASSERT_NE(weak, nullptr);
    EXPECT_NEAR(Strike(*left, *limb), 0.0865f, 1e-4f);
    EXPECT_NEAR(Strike(*left, *weak), 0.173f / 1.5f, 1e-5f);
    // 1 - 0.14417 - 0.0865 - 0.11533 = 0.654: the opponent wins round 1 with 65 health points,
    // which pays the loser 150 - 65.
    const float enemyLeft = 1 - 0.173f / 1.2f - 0.173f / 2 - 0.173f / 1.5f;
    EXPECT_NEAR(Ui().hpEnemy->Hp, enemyLeft, 1e-5f);
    EmptyBar(*Ui().hpPlayer);
    EXPECT_EQ(M().enemyBo, 1);
    EXPECT_EQ(M().totalCurCoinReward, 85);
    Wait(2.1f);
    ASSERT_EQ(engine::ActiveScene().name(), "GamePlay");

    // Round 2: the opponent's limb strikes player one (0.0865), who then wins with 0.9135: 91 + 200.
    Release();
    PauseFighters();
    CollisionWeapon* right = WeaponAgainst(Ui().hpPlayer, false);
    ASSERT_NE(right, nullptr);
    right->DAMAGE = kDamage;
    engine::GameObject* leftLimb = nullptr;
    for (engine::Transform* t : engine::FindObject(duel::name::kLeftFighter)->transform().children())
        if (t->gameObject().tag() == std::string(duel::tag::kLimb)) leftLimb = &t->gameObject();
    ASSERT_NE(leftLimb, nullptr);
    EXPECT_NEAR(Strike(*right, *leftLimb), 0.0865f, 1e-4f);
    EmptyBar(*Ui().hpEnemy);
    EXPECT_EQ(M().totalCurCoinReward, 85 + 291);
    Wait(2.1f);
    ASSERT_EQ(engine::ActiveScene().name(), "GamePlay");

    // Round 3 lost to an unhurt opponent: 150 - 100; the quick match offers no revival and ends 1-2.
    Release();
    PauseFighters();
    EmptyBar(*Ui().hpPlayer);
    EXPECT_EQ(M().enemyBo, 2);
    WaitForEndScreen();
    EXPECT_FALSE(Active("Popup Revival"));
    EXPECT_EQ(Ui().coinRewardStory, 85 + 291 + 50);
    EXPECT_EQ(SavedCoin(), coinsBefore + 426);
    EXPECT_EQ(X2Text(), "1278");
}

TEST_F(ModeDamageAndPayTest, TwoPlayerHitsTakeTheDuelValueAndTheMatchPaysAFlat200) {
    for (const bool leftWins : {true, false}) {
        SCOPED_TRACE(leftWins ? "left wins" : "right wins");
        StartMatch(GameMode::TwoPlayer);
        const int coinsBefore = SavedCoin();
        M().factorHealthStory = 1.3f;  // not a story duel: no factor on either bar
        Release();
        PauseFighters();
        CollisionWeapon* left = WeaponAgainst(Ui().hpEnemy, true);
        CollisionWeapon* right = WeaponAgainst(Ui().hpPlayer, false);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        left->DAMAGE = kDamage;
        right->DAMAGE = kDamage;
        EXPECT_NEAR(Strike(*left, Part(duel::name::kRightHead, duel::tag::kHead)), 0.173f / 1.2f, 1e-5f);
        EXPECT_NEAR(Strike(*right, Part(duel::name::kLeftHead, duel::tag::kHead)), 0.173f / 1.2f, 1e-5f);

        // 2-1 for the winner, with rounds of every kind: the end screen pays 200 all the same.
        EmptyBar(leftWins ? *Ui().hpEnemy : *Ui().hpPlayer);
        Wait(2.1f);
        Release();
        EmptyBar(leftWins ? *Ui().hpPlayer : *Ui().hpEnemy);
        Wait(2.1f);
        Release();
        EmptyBar(leftWins ? *Ui().hpEnemy : *Ui().hpPlayer);
        WaitForEndScreen();
        EXPECT_EQ(Ui().coinRewardStory, 200);
        EXPECT_EQ(SavedCoin(), coinsBefore + 200);
        EXPECT_EQ(X2Text(), "600");
        ASSERT_TRUE(Ui().imgBGWin);
        EXPECT_TRUE(Ui().imgBGWin->activeSelf());  // the two-player panel always shows the win side
    }
}

class SurvivalDamageAndPayTest : public ModeDamageAndPayTest {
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
    static void PauseEnemies() {
        for (const auto& e : Waves().listAiCurrentRound)
            if (e)
                if (PlayerDirection* pd = e->GetComponentInChildren<PlayerDirection>()) pd->AiPause = true;
    }
    // A live enemy of the round and one of its body parts.
    static skinad* EnemyPart() {
        for (const auto& e : Waves().listAiCurrentRound)
            if (e && e->activeInHierarchy())
                if (skinad* p = e->GetComponentInChildren<skinad>()) return p;
        return nullptr;
    }
    // An enemy's weapon, wired to player one's bar.
    static CollisionWeapon* EnemyWeapon() {
        for (const auto& e : Waves().listAiCurrentRound)
            if (e && e->activeInHierarchy())
                for (CollisionWeapon* w : e->GetComponentsInChildren<CollisionWeapon>())
                    if (w->AutreJoueur.Get() == &PlayerBar()) return w;
        return nullptr;
    }
};

TEST_F(SurvivalDamageAndPayTest, AnEnemysWeaponTakesFourTenthsOfTheDuelValue) {
    StartSurvival();
    PauseEnemies();
    CollisionWeapon* w = EnemyWeapon();
    ASSERT_NE(w, nullptr);
    w->DAMAGE = kDamage;
    PlayerBar().Hp = 1;
    // 0.4 x 0.173 / 1.2 = 0.0577 on the head; 0.4 x 0.173 / 2 = 0.0346 on a limb.
    EXPECT_NEAR(Strike(*w, Part(duel::name::kLeftHead, duel::tag::kHead)), 0.0577f, 1e-4f);
    engine::GameObject* limb = nullptr;
    for (engine::Transform* t : engine::FindObject(duel::name::kLeftFighter)->transform().children())
        if (t->gameObject().tag() == std::string(duel::tag::kLimb)) limb = &t->gameObject();
    ASSERT_NE(limb, nullptr);
    EXPECT_NEAR(Strike(*w, *limb), 0.4f * 0.173f / 2, 1e-5f);
    EXPECT_NEAR(PlayerBar().Hp, 1 - 0.4f * 0.173f / 1.2f - 0.4f * 0.173f / 2, 1e-5f);
}

TEST_F(SurvivalDamageAndPayTest, PlayersWeaponOnAnEnemyCostsNobodyHealth) {
    StartSurvival();
    PauseEnemies();
    CollisionWeapon* mine = nullptr;
    for (CollisionWeapon* w : engine::FindObjectsOfType<CollisionWeapon>())
        if (w->BlueObject && w->gameObject().activeInHierarchy()) mine = w;
    ASSERT_NE(mine, nullptr);
    skinad* part = EnemyPart();
    ASSERT_NE(part, nullptr);
    const float player = PlayerBar().Hp;
    barre* wired = mine->AutreJoueur.Get();
    const float wiredHp = wired ? wired->Hp : 0;
    Strike(*mine, part->gameObject());
    EXPECT_FLOAT_EQ(PlayerBar().Hp, player);
    if (wired) {
        EXPECT_FLOAT_EQ(wired->Hp, wiredHp);
    }
}

TEST_F(SurvivalDamageAndPayTest, ALiveEnemyTouchingThePlayerCosts0014AndADefeatedOneNothing) {
    StartSurvival();
    PauseEnemies();
    skinad* part = EnemyPart();
    ASSERT_NE(part, nullptr);
    engine::GameObject& head = Part(duel::name::kLeftHead, duel::tag::kHead);
    ASSERT_EQ(head.layer(), 8);
    ASSERT_EQ(head.transform().parent()->gameObject().name(), "Perso");
    PlayerBar().Hp = 1;
    engine::Collision2D touch;
    touch.gameObject = &head;
    touch.transform = &head.transform();
    touch.contactCount = 1;
    touch.contacts[0].point = head.transform().position().xy();
    part->OnCollisionEnter2D(touch);
    EXPECT_NEAR(PlayerBar().Hp, 1 - 0.014f, 1e-6f);
    part->OnCollisionEnter2D(touch);
    EXPECT_NEAR(PlayerBar().Hp, 1 - 2 * 0.014f, 1e-6f);

    // A blow faster than the level's impact power defeats it; from then on its touch costs nothing.
    engine::GameObject* blade = engine::ActiveScene().CreateObject("Test Blade");
    blade->SetTag(duel::tag::kWeapon);
    engine::Collision2D blow;
    blow.gameObject = blade;
    blow.relativeVelocity = {part->ImpactPower + 5, 0};
    part->OnCollisionEnter2D(blow);
    const float afterDefeat = PlayerBar().Hp;
    part->OnCollisionEnter2D(touch);
    EXPECT_FLOAT_EQ(PlayerBar().Hp, afterDefeat);
    engine::Destroy(blade);
}

TEST_F(SurvivalDamageAndPayTest, TheScoreOfDefeatedEnemiesIsSavedAndPaysTenCoinsAPoint) {
    StartSurvival();
    PauseEnemies();
    const int coinsBefore = SavedCoin();
    // Round 1 of the round table: three enemies of level 1, whose template adds no bonus (asset data).
    ASSERT_EQ(Waves().listAiCurrentRound.size(), 3u);
    engine::GameObject* blade = engine::ActiveScene().CreateObject("Test Blade");
    blade->SetTag(duel::tag::kWeapon);
    const std::vector<engine::Handle<engine::GameObject>> enemies = Waves().listAiCurrentRound;
    for (const auto& e : enemies) {
        skinad* part = e->GetComponentInChildren<skinad>();
        ASSERT_NE(part, nullptr);
        engine::Collision2D blow;
        blow.gameObject = blade;
        blow.relativeVelocity = {part->ImpactPower + 5, 0};
        part->OnCollisionEnter2D(blow);
        part->OnCollisionEnter2D(blow);  // a second blow on a defeated enemy scores nothing
    }
    EXPECT_FLOAT_EQ(PlayerBar().TimeRecord, 3);
    Step(30);
    engine::Destroy(blade);

    // Down: the best score is saved at once, then the decline opens the end screen paying 10 coins a point
    // (the duel scene's rate), and the x2 button shows three times that.
    PlayerBar().Hp = 0;
    Step(2);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("HighScore", 0), 3);
    ASSERT_TRUE(Active("Popup Revival"));
    Wait(3.1f);
    ASSERT_TRUE(Press("Button No Thanks"));
    Wait(1.6f);
    ASSERT_TRUE(Active("UI End Game"));
    EXPECT_EQ(M().scoreSurvival, 3);
    EXPECT_EQ(Ui().coinRewardSurvival, 30);
    EXPECT_EQ(SavedCoin(), coinsBefore + 30);
    EXPECT_EQ(X2Text(), "90");
}

}  // namespace
}  // namespace test
