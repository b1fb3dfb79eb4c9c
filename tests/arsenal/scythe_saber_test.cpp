// The scythe (ids 17, 43) and the light saber (id 25) in the real duel scene, built from their templates by
// the weapon activation: the release's shrinking field and the body-only ghost, the heal steal, the saber's
// form switch and its force powers.

#include "arsenal/scythe_saber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arsenal/bow.h"
#include "content/prefab_fighter.h"
#include "duel/barre.h"
#include "duel/collision_weapon.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/weapon_activation.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/store/files.h"
#include "engine/ui/joystick.h"
#include "framework/game_parameter.h"
#include "framework/manager.h"
#include "tests/arsenal/weapon_sandbox_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

class ScytheSaberDuel : public test::WeaponSandboxTest {
protected:
    void SetUp() override {
        WeaponSandboxTest::SetUp();
        engine::Random::Seed(7);
        PlayerDirection::AiForPlayerOne = false;
    }

    // A round with these weapons; `computers` makes both sides computer-controlled.
    weaponChoose* Round(int left, int right, bool computers = false) {
        Manager& m = Manager::Instance();
        m.gameMode = GameMode::TwoPlayer;  // both ids as stored, no computer draw
        GameManager::instance->weaponB = left;
        GameManager::instance->weaponR = right;
        GameManager::instance->OnePlayer = computers;
        PlayerDirection::AiForPlayerOne = computers;
        Engine().LoadScene("WeaponSandbox");
        Step(1);
        return engine::FindObjectOfType<weaponChoose>();
    }
    template <class W>
    static W* On(const std::string& name) {
        GameObject* go = engine::FindObject(name, true);
        return go ? go->GetComponent<W>() : nullptr;
    }
    static GameObject* Part(const char* name) { return engine::FindObject(name, true); }
    static float Alpha(GameObject* go) { return go->GetComponent<engine::SpriteRenderer>()->color.a; }
    static Vec2 At(GameObject* go) { return go->transform().position().xy(); }
    bool AllBodiesFinite() {
        for (const auto& o : Engine().ActiveScene().objects()) {
            const auto* rb = o->GetComponent<engine::Rigidbody2D>();
            if (rb && (!engine::IsFinite(rb->position()) || !engine::IsFinite(rb->velocity()) ||
                       !std::isfinite(rb->rotation())))
                return false;
        }
        return true;
    }
};

// (The shipped file's completeness is checked with every family's in weapon_families_test.cpp.)
TEST_F(ScytheSaberDuel, HealStealShipsAtItsDamageAndADamagedFileKeepsTheDefaults) {
    std::optional<std::string> text = engine::ReadAsset("weapons_scythe_saber.json");
    ASSERT_TRUE(text.has_value());
    std::vector<std::string> problems;
    ScytheSaberTuning t = kScytheSaberTuningFile.Parse(*text, &problems);
    EXPECT_FLOAT_EQ(t.quyKiemDame, 0.05f);
    // A damaged file keeps the defaults and says so.
    problems.clear();
    ScytheSaberTuning broken =
        kScytheSaberTuningFile.Parse("{\"saber\": {\"scale\": {\"value\": \"big\"}}}", &problems);
    EXPECT_FLOAT_EQ(broken.saberScale, ScytheSaberTuning{}.saberScale);
    EXPECT_FALSE(problems.empty());
}

// ---- scythe ----

TEST_F(ScytheSaberDuel, ButtonReleaseShrinksTheFieldAlongTheBladeAndGhostsOnlyTheBodyForFiftySteps) {
    Round(17, 17);
    auto* scythe = On<Faux>("Faux1");
    GameObject* field = scythe->ObjectEnvoi.Get();
    GameObject* torso = Part("Corps");
    GameObject* blade = Part("Faux1");
    const int bladeLayer = blade->layer();
    Step(120);
    EXPECT_EQ(scythe->symboleUlt->GetComponent<engine::SpriteRenderer>()->color, Faux::kSymbolLeft);

    scythe->DoAttack();
    EXPECT_EQ(scythe->Cooldown, Faux::kRestSteps);
    ASSERT_TRUE(field->activeSelf());
    EXPECT_FLOAT_EQ(scythe->FieldRadius(), Faux::kFieldRadius);
    EXPECT_EQ(scythe->symboleUlt->GetComponent<engine::SpriteRenderer>()->color, engine::Color::Black());
    // The body turns ghost; the weapon stays opaque and on its own layer.
    EXPECT_FLOAT_EQ(Alpha(torso), kGhostAlpha);
    EXPECT_EQ(torso->layer(), duel::kLayerGhost);
    EXPECT_FLOAT_EQ(Alpha(blade), 1);
    EXPECT_EQ(blade->layer(), bladeLayer);

    // 0.16 m of radius a step, following the blade.
    for (int step = 1; step <= 93; ++step) {
        Step(1);
        ASSERT_NEAR(scythe->FieldRadius(), Faux::kFieldRadius - Faux::kFieldShrink * step, 1e-3f) << step;
        ASSERT_LT((At(field) - At(blade)).Magnitude(), 0.5f) << step;
        if (step == 49) {
            EXPECT_EQ(torso->layer(), duel::kLayerGhost);
        }
        if (step == 50) {
            EXPECT_EQ(scythe->Cooldown, Faux::kGhostEndsAt);
            EXPECT_FLOAT_EQ(Alpha(torso), 1);
            EXPECT_EQ(torso->layer(), duel::kLayerLeftBody);
        }
    }
    EXPECT_GT(scythe->FieldRadius(), 0);
    // The 94th step would go below zero: the field has shrunk away and leaves the simulation.
    Step(1);
    EXPECT_FLOAT_EQ(scythe->FieldRadius(), 0);
    EXPECT_FALSE(field->GetComponent<engine::CircleCollider2D>()->enabled());
    // After the shrinking the field stays where it was last moved.
    Step(6);
    const Vec2 last = At(field);
    Step(30);
    EXPECT_EQ(At(field), last);
    EXPECT_TRUE(field->activeSelf()) << "the scythe never hides its field";
    // Ready again once the rest is over: the symbol shows the side's colour.
    Step(Faux::kRestSteps);
    EXPECT_EQ(scythe->symboleUlt->GetComponent<engine::SpriteRenderer>()->color, Faux::kSymbolLeft);
    // A new release brings the whole field back.
    scythe->DoAttack();
    EXPECT_FLOAT_EQ(scythe->FieldRadius(), Faux::kFieldRadius);
    EXPECT_TRUE(field->GetComponent<engine::CircleCollider2D>()->enabled());
}

// Regression: the shrinking field's collider is remade every step, and that used to drop the contacts its
// push acts on, so the field never moved anyone.
TEST_F(ScytheSaberDuel, ReleasedFieldPushesTheOtherFighterAwayWhileItShrinks) {
    Round(17, 1);
    auto* scythe = On<Faux>("Faux1");
    GameObject* blade = Part("Faux1");
    GameObject* enemy = Part("Corps d");
    ASSERT_TRUE(scythe && enemy);
    Step(120);
    const float before = (At(enemy) - At(blade)).Magnitude();
    Step(30);
    const float idle = (At(enemy) - At(blade)).Magnitude();
    EXPECT_NEAR(idle, before, 0.3f) << "nobody moves before the release";
    scythe->DoAttack();
    Step(30);
    EXPECT_GT((At(enemy) - At(blade)).Magnitude() - idle, 1.0f) << "the field pushed the enemy away";
}

TEST_F(ScytheSaberDuel, FlickReleasesInsideTheStepUnderOneHandAndWaitsForTheButtonUnderTwoHand) {
    Round(17, 17);
    auto* scythe = On<Faux>("Faux1");
    auto* stick = On<engine::Joystick>(duel::name::kLeftJoystick);
    ASSERT_NE(stick, nullptr);
    Step(110);
    stick->SetOverride({1, 0}, true);
    Step(3);
    stick->SetOverride({0, 0}, false);
    Step(1);
    // The release ran inside the step and the field already shrank once in it.
    EXPECT_EQ(scythe->Cooldown, Faux::kRestSteps);
    EXPECT_NEAR(scythe->FieldRadius(), Faux::kFieldRadius - Faux::kFieldShrink, 1e-4f);
    EXPECT_FALSE(scythe->directionChosen);

    GameParameter::controllVersion = ControllVersion::TwoHand;
    Step(Faux::kRestSteps + 1);
    stick->SetOverride({0, 1}, true);
    Step(3);
    stick->SetOverride({0, 0}, false);
    Step(1);
    EXPECT_TRUE(scythe->directionChosen);
    EXPECT_LE(scythe->Cooldown, 0) << "a human's flick under two-hand control fires nothing";
    On<PlayerDirection>("bout")->scriptWeapon->DoAttack();
    EXPECT_EQ(scythe->Cooldown, Faux::kRestSteps);
    EXPECT_FALSE(scythe->directionChosen);
}

TEST_F(ScytheSaberDuel, ComputerFlickReleasesInlineUnderBothControlVersions) {
    for (ControllVersion version : {ControllVersion::OneHand, ControllVersion::TwoHand}) {
        SCOPED_TRACE(static_cast<int>(version));
        Round(17, 17, true);
        GameParameter::controllVersion = version;
        auto* scythe = On<Faux>("Faux2");
        PlayerDirection* computer = On<PlayerDirection>("bout2");
        computer->SetEnabled(false);  // the test decides the computer's swings
        computer->direction = {0, 1};
        Step(105);
        EXPECT_LE(scythe->Cooldown, 0);
        computer->direction = {};
        Step(1);
        EXPECT_EQ(scythe->Cooldown, Faux::kRestSteps);
        EXPECT_EQ(scythe->symboleUlt->GetComponent<engine::SpriteRenderer>()->color, engine::Color::Black());
        EXPECT_EQ(Part("Corps d")->layer(), duel::kLayerGhost);
        Step(50);
        EXPECT_EQ(Part("Corps d")->layer(), duel::kLayerRightBody);
    }
}

TEST_F(ScytheSaberDuel, HealStealTakesThreeTicksFromTheEnemyGivesHalfToTheOwnerAndHitsOnce) {
    Round(43, 17);
    auto* scythe = On<Faux>("QuyKiemAAtrox1");
    ASSERT_TRUE(scythe->fxQuyKiem);
    auto* bullet = scythe->fxQuyKiem->GetComponent<BulletQuyKiem>();
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->isPlayer);
    EXPECT_EQ(bullet->EnemyLayer(), duel::kLayerRightBody);
    barre* leftBar = On<barre>("BarreGauche");
    barre* rightBar = On<barre>("BarreDroite");
    leftBar->Hp = 0.5f;
    Step(110);

    scythe->DoAttack();
    EXPECT_TRUE(scythe->fxQuyKiem->activeSelf());
    // Its own side's body is no target.
    bullet->OnTriggerEnter2D(*Part("Corps")->GetComponent<engine::Collider2D>());
    EXPECT_FALSE(bullet->isHit);
    // The enemy's torso thrown into the steal: the trigger counts it. The blades' own hits are switched off
    // so that only the steal moves the bars.
    for (const char* blade : {"QuyKiemAAtrox1", "Faux2"}) On<CollisionWeapon>(blade)->DAMAGE = 0;
    auto* enemyTorso = Part("Corps d")->GetComponent<engine::Rigidbody2D>();
    enemyTorso->SetPosition(At(scythe->fxQuyKiem.Get()));
    for (int i = 0; i < 3 && !bullet->isHit; ++i) Step(1);
    EXPECT_TRUE(bullet->isHit);
    bullet->OnTriggerEnter2D(*Part("Corps d")->GetComponent<engine::Collider2D>());  // the same bullet again
    Step(2 * 50 + 5);
    EXPECT_NEAR(rightBar->Hp, 1 - 3 * 0.05f, 1e-4f);
    EXPECT_NEAR(leftBar->Hp, 0.5f + 3 * 0.025f, 1e-4f);
    // The effect hides 3 s after the release.
    Step(50);
    EXPECT_FALSE(scythe->fxQuyKiem->activeSelf());
}

// ---- light saber ----

struct FormCheck {
    bool doubled;
    const SaberForm& form;
};

TEST_F(ScytheSaberDuel, EverySpecialSwitchesTheSaberFormAndTwoReturnToTheFirst) {
    Round(25, 25);
    auto* main = On<lightsab>("Lightsaber1");
    auto* second = On<lightsab>("Lightsaber11");
    GameObject* secondObject = Part("Lightsaber11");
    auto* box = main->gameObject().GetComponent<engine::BoxCollider2D>();
    auto* hit = main->gameObject().GetComponent<CollisionWeapon>();
    auto* hinge = main->gameObject().GetComponent<engine::HingeJoint2D>();
    Step(20);
    for (FormCheck c : {FormCheck{true, lightsab::kDouble}, FormCheck{false, lightsab::kSingle}}) {
        SCOPED_TRACE(c.doubled);
        main->powerAcitavtion = false;  // no force power in the way of the form
        main->DoAttack();
        EXPECT_EQ(main->DoubleActive, c.doubled);
        EXPECT_EQ(main->Cooldown, lightsab::kRestSteps);
        EXPECT_EQ(box->offset(), c.form.offset);
        EXPECT_EQ(box->size(), c.form.size);
        EXPECT_FLOAT_EQ(hit->DAMAGE, c.form.DAMAGE);
        EXPECT_FLOAT_EQ(hit->chocpowerMember, c.form.chocpowerMember);
        EXPECT_FLOAT_EQ(hit->chocpowerSmallMember, c.form.chocpowerSmallMember);
        EXPECT_FLOAT_EQ(hit->chocpowerWeapon, c.form.chocpowerWeapon);
        EXPECT_FLOAT_EQ(hinge->limits().min, c.form.lowerAngle);
        EXPECT_FLOAT_EQ(hinge->limits().max, c.form.upperAngle);
        EXPECT_EQ(secondObject->activeSelf(), !c.doubled);
        EXPECT_EQ(main->doubleSabreApp->activeSelf(), c.doubled);
        if (!c.doubled) {
            EXPECT_LT((At(secondObject) - At(Part("Lightsaber1"))).Magnitude(), 1e-3f);
        }
        Step(12);
    }
    // The second saber's special plays and rests, and switches nothing.
    second->DoAttack();
    EXPECT_EQ(second->Cooldown, lightsab::kRestSteps);
    EXPECT_FALSE(main->DoubleActive);
    EXPECT_FALSE(second->DoubleActive);
    EXPECT_TRUE(secondObject->activeSelf());
}

TEST_F(ScytheSaberDuel, ChargedLightningWaitsForTheNextSpecialAndItsColliderGoesOffNineStepsLater) {
    Round(25, 25);
    auto* main = On<lightsab>("Lightsaber1");
    main->CancelInvoke();  // the test draws by hand
    Step(5);
    // Draws until one charges; a charged power is never redrawn.
    int draws = 0;
    while (!main->powerAcitavtion && draws < 10000) {
        main->PowerRandom();
        ++draws;
    }
    ASSERT_TRUE(main->powerAcitavtion);
    const int32_t charged = main->power;
    ASSERT_TRUE(charged == lightsab::kPowerLightning || charged == lightsab::kPowerPunch);
    EXPECT_TRUE((charged == lightsab::kPowerLightning ? main->forceEclair : main->forcePunch)->activeSelf());
    for (int i = 0; i < 50; ++i) main->PowerRandom();
    EXPECT_EQ(main->power, charged);

    // Make it the lightning, and release it along +x: turned -90 degrees, from the saber's body.
    main->forcePunch->SetActive(false);
    main->power = lightsab::kPowerLightning;
    main->forceEclair->SetActive(true);
    main->Power = {1, 0};
    GameParameter::controllVersion = ControllVersion::OneHand;
    auto* stick = On<engine::Joystick>(duel::name::kLeftJoystick);
    Step(100);
    stick->SetOverride({1, 0}, true);
    Step(2);
    stick->SetOverride({0, 0}, false);
    Step(1);  // the inline special
    GameObject* bolt = main->forceEclairPower.Get();
    EXPECT_EQ(main->Cooldown, lightsab::kRestSteps);
    EXPECT_FALSE(main->powerAcitavtion);
    EXPECT_FALSE(main->forceEclair->activeSelf());
    ASSERT_TRUE(bolt->activeSelf());
    EXPECT_NEAR(engine::WrapAngle(bolt->transform().rotation()), -90, 1e-3f);
    auto* boltBox = bolt->GetComponent<engine::BoxCollider2D>();
    EXPECT_TRUE(boltBox->enabled());
    Step(8);
    EXPECT_TRUE(boltBox->enabled());
    Step(1);
    EXPECT_FALSE(boltBox->enabled()) << "off when the rest counter passes 1";
}

TEST_F(ScytheSaberDuel, ForcePunchFliesAlongTheAimAndKeepsItsCollider) {
    Round(25, 25);
    auto* main = On<lightsab>("Lightsaber1");
    main->CancelInvoke();
    Step(5);
    main->power = lightsab::kPowerPunch;
    main->powerAcitavtion = true;
    main->forcePunch->SetActive(true);
    main->Power = {0, 1};
    main->DoAttack();
    GameObject* punch = main->forcePunchPower.Get();
    ASSERT_TRUE(punch->activeSelf());
    EXPECT_FALSE(main->forcePunch->activeSelf());
    const Vec2 from = At(punch);
    Step(12);
    EXPECT_GT(At(punch).y - from.y, 1.0f);
    EXPECT_TRUE(punch->GetComponent<engine::BoxCollider2D>()->enabled());
    // A special with nothing charged only switches the form back.
    main->DoAttack();
    EXPECT_FALSE(main->DoubleActive);
    EXPECT_FALSE(main->forceEclairPower->activeSelf());
}

}  // namespace
