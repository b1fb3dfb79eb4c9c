// Body parts: the ghost counter, the stun of the torsos, and a survival enemy's defeat and touch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/balance.h"
#include "duel/layers.h"
#include "duel/skinad.h"
#include "tests/duel/duel_fixture.h"

namespace {

using duel_test::FakeContact;

class BodyPartTest : public duel_test::DuelScene {
protected:
    // A part of the left fighter with its two named torsos, on the left body layer, outside any physics.
    void SetUp() override {
        DuelScene::SetUp();
        engine::Scene& s = engine_->ActiveScene();
        root = s.CreateObject("Perso");
        // The part finds its torsos by these names, so nothing here links them to it by hand. A
        // part with Player1 set looks for "Corps d" and "Corps 2 d" instead.
        corps1 = s.CreateObject("Corps", &root->transform())->AddComponent<Equilibre>();
        corps2 = s.CreateObject("Corps 2", &root->transform())->AddComponent<Equilibre>();
        engine::GameObject* p = s.CreateObject("jambe", &root->transform());
        p->SetLayer(duel::kLayerLeftBody);
        part = p->AddComponent<skinad>();
        Step();
    }
    engine::GameObject* root = nullptr;
    Equilibre* corps1 = nullptr;
    Equilibre* corps2 = nullptr;
    skinad* part = nullptr;
};

// Each body contact adds 20 to the counter and each step takes 1 off. A contact every fifth step
// gives 19, then 19 - 5 + 20 = 34, then 49, 64 and 79. The rows place the threshold between 64,
// where the part is still solid, and 73, where it is a ghost.
TEST_F(BodyPartTest, ContactPatternsAgainstTheGhostStep) {
    struct Case {
        const char* pattern;
        int every;  // steps between body contacts
        std::vector<int> counters;
        int ghostOn;  // the contact (1-based) that makes the part a ghost, 0 never
    } cases[] = {
        {"one contact", 0, {19}, 0},
        {"four consecutive steps", 1, {19, 38, 57, 76}, 4},
        {"every second step", 2, {19, 37, 55, 73}, 4},
        {"every fifth step", 5, {19, 34, 49, 64, 79}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        part->invincib = 0;
        part->gameObject().SetLayer(duel::kLayerLeftBody);
        part->layer = duel::kLayerLeftBody;
        FakeContact body(engine_->ActiveScene(), duel::kLayerRightBody, duel::tag::kLimb);
        int ghostAt = 0;
        for (size_t k = 0; k < c.counters.size(); ++k) {
            // One step comes before the first contact and takes the counter from 0 to -1, which is
            // why every row starts at 19.
            Step(k == 0 ? 1 : c.every);
            part->OnCollisionEnter2D(body.Report());
            EXPECT_EQ(part->invincib, c.counters[k]);
            if (!ghostAt && part->gameObject().layer() == duel::kLayerGhost)
                ghostAt = static_cast<int>(k) + 1;
        }
        EXPECT_EQ(ghostAt, c.ghostOn);
        // The layer comes back on the step the counter goes from 1 to 0.
        const int left = part->invincib;
        // From 76, for example, 75 steps bring the counter to 1 with the ghost layer still on; the
        // next step reaches 0 and puts the body layer back.
        Step(left - 1);
        if (c.ghostOn) {
            EXPECT_EQ(part->gameObject().layer(), 20);
        }
        Step();
        EXPECT_EQ(part->gameObject().layer(), 8);
        engine::Destroy(body.object);
    }
}

TEST_F(BodyPartTest, TwoReportsInOneStepAddForty) {
    FakeContact a(engine_->ActiveScene(), duel::kLayerRightBody, duel::tag::kLimb);
    FakeContact b(engine_->ActiveScene(), duel::kLayerLeftBody, duel::tag::kHead);
    part->OnCollisionEnter2D(a.Report());
    part->OnCollisionEnter2D(b.Report());
    // The -1 comes from the step made in SetUp, since the counter does not stop at zero. The head
    // is on the part's own side and still counts: body contacts are not filtered by side.
    EXPECT_EQ(part->invincib, -1 + 40);
    // A weapon or the ground is no body: no count.
    FakeContact ground(engine_->ActiveScene(), duel::kLayerGround, duel::tag::kGround);
    part->OnCollisionEnter2D(ground.Report());
    EXPECT_EQ(part->invincib, 39);
}

// The stun is 3 times the blow's speed plus 100, so a speed of 10 gives 3 x 10 + 100 = 130, on
// both torsos alike. Even a contact at speed 0 stuns by 100. The part's equil holds a single torso
// and ends up on the second.
TEST_F(BodyPartTest, AWeaponBlowStunsBothOwnTorsosByItsSpeed) {
    FakeContact blade(engine_->ActiveScene(), duel::kLayerRightWeapon, duel::tag::kWeapon);
    struct Case {
        float r, added;
    } cases[] = {{0, 100}, {10, 130}, {20, 160}};
    for (const Case& c : cases) {
        corps1->stun = corps2->stun = 0;
        part->OnCollisionEnter2D(blade.Report({c.r, 0}));
        EXPECT_FLOAT_EQ(corps1->stun, c.added);
        EXPECT_FLOAT_EQ(corps2->stun, c.added);
        EXPECT_EQ(part->equil.Get(), corps2);
    }
}

TEST_F(BodyPartTest, APartWithoutItsTorsosIsNotStunnedAndDoesNotFail) {
    engine_->BeginBuild();
    engine::GameObject* lone = engine_->ActiveScene().CreateObject("lone");
    auto* p = lone->AddComponent<skinad>();
    p->Player1 = true;  // "Corps d" and "Corps 2 d" do not exist here
    engine_->EndBuild();
    FakeContact blade(engine_->ActiveScene(), duel::kLayerLeftWeapon, duel::tag::kWeapon);
    p->OnCollisionEnter2D(blade.Report({5, 0}));
    EXPECT_EQ(p->equil.Get(), nullptr);
    // The left fighter's torsos are in the same scene, and a part that finds none of its own must
    // not stun those instead.
    EXPECT_EQ(corps1->stun, 0);
}

// An enemy reduced to a root, a torso, a controller and one leg, with the player's health bar
// beside it. The leg is handed its torso, controller and bar through its fields rather than
// finding them by name.
class EnemyPartTest : public duel_test::DuelScene {
protected:
    void SetUp() override {
        DuelScene::SetUp();
        engine::Scene& s = engine_->ActiveScene();
        engine_->BeginBuild();  // values set below are in place when the components wake, as a template's are
        engine::GameObject* barObject = s.CreateObject("bar");
        playerBar = barObject->AddComponent<barre>();
        enemy = s.CreateObject("Enemy");
        enemyTorso = s.CreateObject("Enemy torso", &enemy->transform())->AddComponent<Equilibre>();
        controller = s.CreateObject("Enemy hand", &enemy->transform())->AddComponent<PlayerDirection>();
        controller->AiPause = true;
        engine::GameObject* p = s.CreateObject("Enemy leg", &enemy->transform());
        p->transform().SetLocalPosition({0, 1.25f, 0});
        part = p->AddComponent<skinad>();
        part->AiPart = true;
        part->AIParent = enemy;
        part->AIAllBody = enemy;
        part->FollowPlayer1 = controller;
        part->corpsCode1 = enemyTorso;
        part->JoueurVIe = playerBar;
        part->BonusScore = 0.5f;
        engine_->EndBuild();
        removed = 0;
        SurvivalHooks::RemoveAIListCurrentRound = [this](engine::GameObject& go) {
            if (&go == enemy) ++removed;
        };
        Step();
    }
    barre* playerBar = nullptr;
    engine::GameObject* enemy = nullptr;
    Equilibre* enemyTorso = nullptr;
    PlayerDirection* controller = nullptr;
    skinad* part = nullptr;
    int removed = 0;
};

// SetUp gives no layer to the root or the leg, so the 11 on both comes from the part being
// enabled. The expected hauteur is the leg's local height, 1.25.
TEST_F(EnemyPartTest, EnablingPutsTheWholeEnemyOnTheEnemyLayer) {
    EXPECT_EQ(enemy->layer(), 11);
    EXPECT_EQ(part->gameObject().layer(), 11);
    EXPECT_FLOAT_EQ(part->hauteur, 1.25f);
}

// A blow at exactly 10 is not enough, one at 10.5 is. A defeat scores 1 plus the part's BonusScore
// of 0.5, so 1.5, but nothing when the player's health is already 0. In the last row the
// controller is off, which marks an enemy already beaten, so a blow of 12 only stuns.
TEST_F(EnemyPartTest, DefeatNeedsABlowFasterThanImpactPowerAndALiveEnemy) {
    struct Case {
        float r;
        bool controlOn;
        float playerHp;
        bool defeated;
        float scoreChange;
    } cases[] = {
        {10, true, 1, false, 0},
        {10.5f, true, 1, true, 1.5f},
        {12, true, 0, true, 0},
        {12, false, 1, false, 0},
    };
    FakeContact blade(engine_->ActiveScene(), duel::kLayerLeftWeapon, duel::tag::kWeapon);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        controller->SetEnabled(c.controlOn);
        enemyTorso->SetEnabled(true);
        part->Desactive = -5;
        playerBar->Hp = c.playerHp;
        playerBar->TimeRecord = 0;
        enemyTorso->stun = 0;
        part->OnCollisionEnter2D(blade.Report({c.r, 0}));
        // Desactive rests at -5, and a defeat sets it to 25, the number of steps until the enemy
        // is taken away.
        EXPECT_EQ(part->Desactive == 25, c.defeated);
        EXPECT_EQ(!controller->enabled(), c.defeated || !c.controlOn);
        EXPECT_FLOAT_EQ(playerBar->TimeRecord, c.scoreChange);
        // The enemy's own torso is the one knocked limp.
        EXPECT_FLOAT_EQ(enemyTorso->stun, 3 * c.r + 100);
    }
}

TEST_F(EnemyPartTest, ADefeatedEnemyGoesOnTheTwentyFifthStepOnce) {
    FakeContact blade(engine_->ActiveScene(), duel::kLayerLeftWeapon, duel::tag::kWeapon);
    part->OnCollisionEnter2D(blade.Report({15, 0}));
    // The first blow switched the controller off, and that is what keeps this one from scoring.
    part->OnCollisionEnter2D(blade.Report({15, 0}));  // a second blow scores nothing more
    EXPECT_FLOAT_EQ(playerBar->TimeRecord, 1.5f);
    Step(24);
    EXPECT_TRUE(enemy->activeSelf());
    Step();
    EXPECT_FALSE(enemy->activeSelf());
    EXPECT_EQ(removed, 1);
    // Back from the pool: whole and controlled again.
    EXPECT_TRUE(controller->enabled());
    EXPECT_EQ(part->Desactive, -5);
}

TEST_F(EnemyPartTest, ALiveEnemyTouchingPlayerOneCostsALittleHealth) {
    engine::GameObject* perso = engine_->ActiveScene().CreateObject("Perso");
    engine::GameObject* playerLeg = engine_->ActiveScene().CreateObject("leg", &perso->transform());
    playerLeg->SetLayer(duel::kLayerLeftBody);
    engine::Collision2D c;
    c.gameObject = playerLeg;
    c.contactCount = 1;
    part->OnCollisionEnter2D(c);
    EXPECT_NEAR(playerBar->Hp, 1 - 0.014f, 1e-6f);
    // The knife's slice and a defeated enemy cost nothing.
    playerLeg->SetName("Slice Teleportation");
    part->OnCollisionEnter2D(c);
    // The name is put back first, so in the next report only the switched off controller can spare
    // the health. A bar still at 0.986 after all three reports means that just the first one cost
    // anything.
    playerLeg->SetName("leg");
    controller->SetEnabled(false);
    part->OnCollisionEnter2D(c);
    EXPECT_NEAR(playerBar->Hp, 1 - 0.014f, 1e-6f);
}

}  // namespace
