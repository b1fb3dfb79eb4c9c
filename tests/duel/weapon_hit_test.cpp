// Weapon hits: damage by hit zone and mode, the two step timers, the side filter, clashes, and that a
// fighter's own weapon never costs it health.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "duel/collision_weapon.h"
#include "duel/layers.h"
#include "engine/ui/joystick.h"
#include "tests/duel/duel_fixture.h"

namespace {

using duel_test::FakeContact;

TEST(WeaponDamage, ByHitZoneAndMode) {
    struct Case {
        const char* tag;
        bool survival, storyOpponent;
        float factor, expected;
    } cases[] = {
        {duel::tag::kHead, false, false, 1, 0.173f / 1.2f},
        {duel::tag::kLimb, false, false, 1, 0.173f / 2},
        {duel::tag::kWeakPoint, false, false, 1, 0.173f / 1.5f},
        {duel::tag::kHead, true, false, 1, 0.4f * 0.173f / 1.2f},  // survival: 0.4 of the duel value
        {duel::tag::kHead, false, true, 1.3f,
         0.173f * 0.67f / 1.3f / 1.2f},                          // story opponent at factor 1.3: 0.0743
        {duel::tag::kLimb, false, true, 0, 0.173f * 0.67f / 2},  // a factor of 0 is read as 1
        {duel::tag::kHead, false, true, -2, 0.173f * 0.67f / 1.2f},
        {duel::tag::kWeapon, false, false, 1, 0},  // a clash costs nothing
        {duel::tag::kGround, false, false, 1, 0},
        {"Untagged", true, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.survival ? " survival" : "") +
                     (c.storyOpponent ? " story" : ""));
        HitContext ctx;
        ctx.survival = c.survival;
        ctx.storyOpponent = c.storyOpponent;
        ctx.factorHealthStory = c.factor;
        EXPECT_NEAR(CollisionWeapon::DamageFor(c.tag, 0.173f, ctx), c.expected, 1e-6f);
    }
    HitContext story;
    story.storyOpponent = true;
    story.factorHealthStory = 1.3f;
    EXPECT_NEAR(CollisionWeapon::DamageFor(duel::tag::kHead, 0.173f, story), 0.0743f, 1e-4f);
}

// A weapon and a bar on their own, contacts delivered by hand between physics steps.
class WeaponTimers : public duel_test::DuelScene {
protected:
    void SetUp() override {
        DuelScene::SetUp();
        engine::Scene& s = engine_->ActiveScene();
        engine::GameObject* barObject = s.CreateObject("bar");
        bar = barObject->AddComponent<barre>();
        engine::GameObject* blade = s.CreateObject("blade");
        blade->SetTag(duel::tag::kWeapon);
        blade->SetLayer(duel::kLayerLeftWeapon);
        auto* rb = blade->AddComponent<engine::Rigidbody2D>();
        rb->SetGravityScale(0);
        blade->AddComponent<engine::BoxCollider2D>();
        weapon = blade->AddComponent<CollisionWeapon>();
        weapon->BlueObject = true;
        weapon->DAMAGE = 0.1f;
        weapon->AutreJoueur = bar;
        engine::GameObject* handObject = s.CreateObject("hand");
        hand = handObject->AddComponent<PlayerDirection>();
        hand->AiPause = true;
        weapon->PlayerBout = handObject;
        Step();
    }
    barre* bar = nullptr;
    CollisionWeapon* weapon = nullptr;
    PlayerDirection* hand = nullptr;
};

TEST_F(WeaponTimers, AHitBlocksDamageFiveStepsAndPushesTen) {
    FakeContact head(engine_->ActiveScene(), duel::kLayerRightBody, duel::tag::kHead);
    const float perHit = 0.1f / 1.2f;
    weapon->Hit(head.Report(), HitContext{});
    EXPECT_NEAR(bar->Hp, 1 - perHit, 1e-5f);
    EXPECT_EQ(weapon->TimeCollision, 5);
    EXPECT_EQ(weapon->TimeReCollision, 10);
    // Steps 1 to 5 after the hit: nothing counts.
    for (int step = 1; step <= 5; ++step) {
        Step();
        weapon->Hit(head.Report(), HitContext{});
    }
    EXPECT_NEAR(bar->Hp, 1 - perHit, 1e-5f);
    // Steps 6 to 10: each contact costs health, but neither pushes nor re-arms the timers.
    for (int step = 6; step <= 10; ++step) {
        Step();
        weapon->Hit(head.Report(), HitContext{});
    }
    EXPECT_NEAR(bar->Hp, 1 - 6 * perHit, 1e-5f);
    EXPECT_LT(weapon->TimeCollision, 0);
    // Step 11: armed again; this hit re-arms both timers.
    Step();
    weapon->Hit(head.Report(), HitContext{});
    EXPECT_NEAR(bar->Hp, 1 - 7 * perHit, 1e-5f);
    EXPECT_EQ(weapon->TimeCollision, 5);
}

TEST_F(WeaponTimers, AReEnabledWeaponIsArmedAtOnce) {
    FakeContact head(engine_->ActiveScene(), duel::kLayerRightBody, duel::tag::kHead);
    weapon->Hit(head.Report(), HitContext{});
    weapon->gameObject().SetActive(false);
    weapon->gameObject().SetActive(true);
    EXPECT_EQ(weapon->TimeCollision, -1);
    EXPECT_EQ(weapon->TimeReCollision, -1);
}

TEST_F(WeaponTimers, TheSideFilterIgnoresEverythingButTheOtherSidesBodies) {
    weapon->AttackOnlyEnnemy = true;
    FakeContact otherBlade(engine_->ActiveScene(), duel::kLayerRightWeapon, duel::tag::kWeapon);
    FakeContact ownBody(engine_->ActiveScene(), duel::kLayerLeftBody, duel::tag::kHead);
    FakeContact enemyBody(engine_->ActiveScene(), duel::kLayerRightBody, duel::tag::kLimb);
    weapon->Hit(otherBlade.Report(), HitContext{});
    weapon->Hit(ownBody.Report(), HitContext{});
    EXPECT_EQ(bar->Hp, 1);
    EXPECT_LT(weapon->TimeReCollision, 0);  // ignored entirely: the timers did not re-arm
    EXPECT_EQ(hand->stunBras, 0);
    weapon->Hit(enemyBody.Report(), HitContext{});
    EXPECT_NEAR(bar->Hp, 1 - 0.05f, 1e-5f);
}

TEST_F(WeaponTimers, AClashStunsTheOwnHandAndCostsNoHealth) {
    FakeContact otherBlade(engine_->ActiveScene(), duel::kLayerRightWeapon, duel::tag::kWeapon);
    weapon->Membre->SetVelocity({6, 0});  // 6 m/s: p = 60, the hand is stunned with 30
    weapon->Hit(otherBlade.Report(), HitContext{});
    EXPECT_EQ(bar->Hp, 1);
    EXPECT_NEAR(hand->stunBras, 30, 1e-3f);
    // The stunned hand is left to the physics until the stun, divided by 1.4 a step, is 1 or less.
    hand->AiPause = false;
    hand->stunBras = 100;
    int stunnedSteps = 0;
    while (hand->stunBras > 1 && stunnedSteps < 100) {
        Step();
        ++stunnedSteps;
    }
    EXPECT_EQ(stunnedSteps, 14);
}

TEST_F(WeaponTimers, AWeaponAtRestStillCostsTheFullShare) {
    FakeContact torso(engine_->ActiveScene(), duel::kLayerRightBody, duel::tag::kWeakPoint);
    weapon->Membre->SetVelocity({0, 0});
    weapon->Hit(torso.Report(), HitContext{});
    EXPECT_NEAR(bar->Hp, 1 - 0.1f / 1.5f, 1e-5f);
}

class WeaponInScene : public duel_test::DuelScene {};

TEST_F(WeaponInScene, ABladeDroppedOnTheHeadCostsTheHeadShareFirst) {
    Load();
    // The right fighter and its blade step aside: one loose blade falls on the left fighter's head.
    Object("Perso 2")->SetActive(false);
    engine::GameObject* blade = Object("Baton1");
    ASSERT_NE(blade, nullptr);
    Step(5);
    engine::GameObject* drop = engine_->ActiveScene().CreateObject("drop");
    drop->SetTag(duel::tag::kWeapon);
    drop->SetLayer(duel::kLayerRightWeapon);
    const engine::Vec2 head = Body("Tete")->position();
    drop->transform().SetPosition(engine::Vec2{head.x, head.y + 1.5f});
    drop->transform().SetLocalRotation(90);
    drop->AddComponent<engine::Rigidbody2D>()->SetVelocity({0, -8});
    drop->AddComponent<engine::BoxCollider2D>()->SetSize({0.12f, 1.0f});
    auto* hit = drop->AddComponent<CollisionWeapon>();
    hit->RedObject = true;
    hit->DAMAGE = 0.12f;
    hit->AutreJoueur = leftBar;
    float before = leftBar->Hp;
    for (int i = 0; i < 40 && leftBar->Hp == before; ++i) Step();
    EXPECT_NEAR(leftBar->Hp, before - 0.12f / 1.2f, 1e-5f);
}

TEST_F(WeaponInScene, AFightersOwnBladeNeverCostsItHealth) {
    AddCarrier(5, /*onePlayer=*/false);
    Load();
    Object("Perso 2")->SetActive(false);
    // The left stick is swung round and round: the blade sweeps all over its own fighter's body.
    auto* stick = engine::Joystick::Find(engine::Joystick::Side::Left);
    ASSERT_NE(stick, nullptr);
    for (int i = 0; i < 600; ++i) {
        const float a = static_cast<float>(i) * 0.15f;
        stick->SetOverride({std::cos(a), std::sin(a)}, true);
        Step();
    }
    EXPECT_EQ(leftBar->Hp, 1);
    EXPECT_EQ(rightBar->Hp, 1);
    EXPECT_TRUE(AllBodiesFinite());
}

}  // namespace
