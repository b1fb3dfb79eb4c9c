// The blades in the sandbox duel with the game's own templates: the knife (12), the katanas (14, 45) and the
// saws (18, 35), the katana's fire burst and its ten-fold handling, the saw's growth of its parts, the
// knife's three slices and long rest, and the slice's jump with the fighter's colliders off. How each is
// built on both sides and its computer-against-computer soak are in the weapon families tables.

#include "arsenal/blades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arsenal/weapon_row.h"
#include "content/prefab_fighter.h"
#include "content/weapon_table.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/weapon_activation.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/store/files.h"
#include "engine/ui/joystick.h"
#include "framework/game_parameter.h"
#include "framework/manager.h"
#include "tests/framework/framework_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

class BladeDuel : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartGame();
        Engine().RegisterScene("BladeSandbox", [](engine::Scene& s) {
            content::BuildDuelSandboxScene(s);
            s.CreateObject("weaponChoose")->AddComponent<weaponChoose>();
        });
        GameParameter::controllVersion = ControllVersion::OneHand;
        PlayerDirection::AiForPlayerOne = false;
    }
    void TearDown() override {
        PlayerDirection::AiForPlayerOne = false;
        FrameworkTest::TearDown();
    }

    // A round with these weapon ids; `computers` lets the computer play both sides, else both sides are
    // humans and player one holds the left stick.
    void Round(int left, int right, bool computers = false) {
        Manager::Instance().gameMode = GameMode::TwoPlayer;  // both ids as stored
        GameManager::instance->weaponB = left;
        GameManager::instance->weaponR = right;
        GameManager::instance->OnePlayer = computers;
        PlayerDirection::AiForPlayerOne = computers;
        Engine().LoadScene("BladeSandbox");
        Step(1);
    }
    template <class T>
    static T* Weapon(int id, bool right) {
        GameObject* main = engine::FindObject(WeaponNames(content::FindWeaponEntry(id)->row, right).main);
        return main ? main->GetComponent<T>() : nullptr;
    }
    static void Stick(Vec2 dir, bool touching) {
        engine::Joystick::Find(engine::Joystick::Side::Left)->SetOverride(dir, touching);
    }
    // A flick of the left stick: pushed for one step, let go in the next.
    void Flick(Vec2 dir = {1, 0}) {
        Stick(dir, true);
        Step(1);
        Stick({}, false);
        Step(1);
    }
    // Holds the stick until the weapon is armed (past its first 100 steps).
    void Arm(Vec2 dir = {1, 0}) {
        Stick(dir, true);
        Step(105);
    }
    static engine::Collider2D* TorsoCollider() {
        return engine::FindObject(duel::name::kLeftTorso)->GetComponent<engine::Collider2D>();
    }
    bool AllBodiesFinite() {
        for (const auto& o : Engine().ActiveScene().objects())
            if (const auto* rb = o->GetComponent<engine::Rigidbody2D>())
                if (!engine::IsFinite(rb->position()) || !engine::IsFinite(rb->velocity()) ||
                    !std::isfinite(rb->rotation()))
                    return false;
        return true;
    }
};

// ---- the templates ----

TEST_F(BladeDuel, KatanaAndSawClassesServeTheirSecondIds) {
    Round(45, 35);
    EXPECT_NE(Weapon<katana>(45, false), nullptr);
    EXPECT_NE(Weapon<SCi>(35, true), nullptr);
}

// ---- katana ----

class KatanaBurst : public BladeDuel, public ::testing::WithParamInterface<int> {};

TEST_P(KatanaBurst, TenFoldHandlingLasts148PushesAndTheSpecialIsReadyAfter375) {
    const int id = GetParam();
    Round(id, 12);
    katana* k = Weapon<katana>(id, false);
    ASSERT_NE(k, nullptr);
    const float base = k->maniment;
    ASSERT_GT(base, 0);
    Arm();
    ASSERT_FALSE(k->fire->activeSelf());
    Stick({}, false);
    Step(1);  // the flick completes: the burst fires inside this step
    EXPECT_EQ(k->Cooldown, katana::kReadyAfter);
    EXPECT_EQ(k->FireCooldown, katana::kBurstSteps);
    EXPECT_FLOAT_EQ(k->maniment, base * katana::kHandling);
    EXPECT_TRUE(k->fire->activeSelf());
    Stick({0, 1}, true);  // held all along: the flick arms again only when the special is ready
    Step(147);
    EXPECT_FLOAT_EQ(k->maniment, base * katana::kHandling);  // 147 pushes so far
    EXPECT_TRUE(k->fire->activeSelf());
    Step(1);  // the 148th push, then the handling falls back
    EXPECT_FLOAT_EQ(k->maniment, base);
    EXPECT_FALSE(k->fire->activeSelf());
    Step(374 - 148);
    EXPECT_FALSE(k->PowerhitReady);
    Step(1);  // 375 steps after the burst
    EXPECT_TRUE(k->PowerhitReady);
}

INSTANTIATE_TEST_SUITE_P(KatanaAndHeavenlySword, KatanaBurst, ::testing::Values(14, 45));

TEST_F(BladeDuel, KatanaButtonBurstWhileBurningRenewsItWithoutStackingTheHandling) {
    Round(14, 12);
    katana* k = Weapon<katana>(14, false);
    const float base = k->maniment;
    k->DoAttack();
    Step(50);
    k->DoAttack();  // the attack button is not gated by the weapon
    EXPECT_FLOAT_EQ(k->maniment, base * katana::kHandling);
    EXPECT_EQ(k->FireCooldown, katana::kBurstSteps);
    Step(147);
    EXPECT_FLOAT_EQ(k->maniment, base * katana::kHandling);
    Step(1);
    EXPECT_FLOAT_EQ(k->maniment, base);  // never left ten-fold for the rest of the round
    Step(300);
    EXPECT_FLOAT_EQ(k->maniment, base);
}

// ---- saw ----

class SawGrowth : public BladeDuel, public ::testing::WithParamInterface<int> {};

TEST_P(SawGrowth, PartsDoubleForEightyFiveStepsAndTheSawObjectKeepsItsScale) {
    const int id = GetParam();
    Round(id, 14);
    SCi* saw = Weapon<SCi>(id, false);
    ASSERT_NE(saw, nullptr);
    GameObject* blade = engine::FindObject(WeaponNames(content::FindWeaponEntry(id)->row, false).second);
    ASSERT_NE(blade, nullptr);
    // A nested part compounds: its own local scale doubles as well.
    GameObject* nested = Engine().ActiveScene().CreateObject("rivet", &blade->transform());
    const engine::Vec3 own = saw->transform().localScale();
    const engine::Vec3 bladeScale = blade->transform().localScale();
    auto* collider = blade->GetComponent<engine::Collider2D>();
    const Vec2 size = collider->bounds().size();
    EXPECT_EQ(saw->symboleUlt->color, (engine::Color{0, 1, 1, 1}));  // the left side's ready symbol
    EXPECT_FALSE(saw->skillEffect->activeSelf());

    saw->DoAttack();
    EXPECT_TRUE(saw->Grown());
    EXPECT_EQ(saw->transform().localScale(), own);
    EXPECT_FLOAT_EQ(blade->transform().localScale().x, bladeScale.x * 2);
    EXPECT_FLOAT_EQ(blade->transform().localScale().y, bladeScale.y * 2);
    EXPECT_FLOAT_EQ(blade->transform().localScale().z, bladeScale.z);
    EXPECT_FLOAT_EQ(nested->transform().localScale().x, 2);
    EXPECT_EQ(saw->symboleUlt->color, engine::Color::Black());
    EXPECT_TRUE(saw->skillEffect->activeSelf());
    Step(1);
    // The cutting part really is bigger in the world (rotation aside: both axes grew).
    const Vec2 grown = collider->bounds().size();
    EXPECT_GT(grown.x + grown.y, 1.5f * (size.x + size.y));
    Step(83);
    EXPECT_TRUE(saw->Grown());
    Step(1);  // 85 steps after the growth
    EXPECT_FALSE(saw->Grown());
    EXPECT_EQ(blade->transform().localScale(), bladeScale);
    EXPECT_FLOAT_EQ(nested->transform().localScale().x, 1);
    EXPECT_FALSE(saw->skillEffect->activeSelf());
    Step(219 - 85);
    EXPECT_EQ(saw->symboleUlt->color, engine::Color::Black());
    Step(1);  // 220 steps after the special: ready
    EXPECT_EQ(saw->symboleUlt->color, (engine::Color{0, 1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(SawAndWheel, SawGrowth, ::testing::Values(18, 35));

TEST_F(BladeDuel, SawGrowthAgainWhileDoubledNeverGrowsItFurtherNorLeavesItDoubled) {
    Round(18, 14);
    SCi* saw = Weapon<SCi>(18, false);
    GameObject* blade = engine::FindObject("Scie11");
    const engine::Vec3 original = blade->transform().localScale();
    saw->DoAttack();
    Step(40);
    saw->DoAttack();
    EXPECT_FLOAT_EQ(blade->transform().localScale().x, original.x * 2);
    Step(85);
    EXPECT_EQ(blade->transform().localScale(), original);
    Step(300);
    EXPECT_EQ(blade->transform().localScale(), original);
}

TEST_F(BladeDuel, RightSawShowsTheYellowReadySymbolAndPushesItsArm) {
    Round(14, 18);
    SCi* saw = Weapon<SCi>(18, true);
    EXPECT_FALSE(saw->isBlue);
    EXPECT_EQ(saw->symboleUlt->color, (engine::Color{1, 1, 0, 1}));
    EXPECT_EQ(saw->Bras.Get(),
              engine::FindObject(duel::name::kRightHand)->GetComponent<engine::Rigidbody2D>());
}

// ---- knife ----

TEST_F(BladeDuel, ThreeSlicesTwentyStepsApartThenAWhiteRestOf250Steps) {
    Round(12, 14);
    Knife* knife = Weapon<Knife>(12, false);
    ASSERT_NE(knife, nullptr);
    GameObject* slice = knife->SliceKnife.Get();
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->name(), duel::name::kSliceTeleportation);
    const engine::Color ready{0, 1, 1, 1};
    Arm();
    EXPECT_EQ(knife->ImageIsReady->color, ready);
    Stick({}, false);
    Step(1);
    EXPECT_EQ(knife->numberOfUlt, 1);
    EXPECT_EQ(knife->Cooldown, Knife::kAfterSlice);
    EXPECT_TRUE(slice->activeSelf());
    // Not before 20 steps: a flick inside them completes nothing.
    Flick();
    EXPECT_EQ(knife->numberOfUlt, 1);
    Step(20 - 3);  // 19 steps after the slice: Cooldown reaches 0 at the next push
    Flick();
    EXPECT_EQ(knife->numberOfUlt, 2);
    EXPECT_TRUE(slice->activeSelf());
    Step(20 - 1);
    Flick();
    // The third: white, the long rest, the count starts again.
    EXPECT_EQ(knife->numberOfUlt, 0);
    EXPECT_EQ(knife->Cooldown, Knife::kRest);
    EXPECT_EQ(knife->ImageIsReady->color, engine::Color::White());
    Stick({1, 0}, true);
    Step(Knife::kRest - 1);
    EXPECT_EQ(knife->ImageIsReady->color, engine::Color::White());
    EXPECT_FALSE(knife->PowerhitReady);
    Step(1);
    EXPECT_EQ(knife->ImageIsReady->color, ready);
    EXPECT_TRUE(knife->PowerhitReady);
}

TEST_F(BladeDuel, SliceAskedForWhileTheSliceFliesThrowsNothingButCounts) {
    Round(12, 14);
    Knife* knife = Weapon<Knife>(12, false);
    GameObject* slice = knife->SliceKnife.Get();
    knife->YoyoPower = {1, 0};
    knife->DoAttack();
    ASSERT_TRUE(slice->activeSelf());
    auto* body = slice->GetComponent<engine::Rigidbody2D>();
    Step(2);
    const Vec2 at = body->position(), velocity = body->velocity();
    knife->YoyoPower = {0, 1};
    knife->DoAttack();
    EXPECT_EQ(knife->numberOfUlt, 2);
    EXPECT_EQ(body->position(), at);
    EXPECT_EQ(body->velocity(), velocity);
}

TEST_F(BladeDuel, SliceDirectionIgnoresAimsInTheFirst101StepsOfTheRest) {
    Round(12, 14);
    Knife* knife = Weapon<Knife>(12, false);
    Step(1);
    knife->YoyoPower = {1, 0};
    knife->numberOfUlt = 2;
    knife->DoAttack();  // the third slice: the rest begins
    ASSERT_EQ(knife->Cooldown, Knife::kRest);
    Stick({0, 1}, true);
    Step(100);
    EXPECT_EQ(knife->YoyoPower, (Vec2{1, 0}));
    Step(1);  // Cooldown 149
    EXPECT_EQ(knife->YoyoPower, (Vec2{0, 1}));
}

TEST_F(BladeDuel, ButtonSliceBeforeAnyAimFliesAlongTheKnife) {
    Round(12, 14);
    Knife* knife = Weapon<Knife>(12, false);
    Step(1);
    ASSERT_EQ(knife->YoyoPower, (Vec2{0, 0}));
    const Vec2 along = knife->FallbackDirection();
    ASSERT_GT(along.Magnitude(), 0.9f);
    knife->DoAttack();
    EXPECT_EQ(knife->YoyoPower, along);
    const Vec2 v = knife->SliceKnife->GetComponent<engine::Rigidbody2D>()->velocity();
    EXPECT_GT(v.x * along.x + v.y * along.y, 1);
}

TEST_F(BladeDuel, SliceJumpKeepsTheFightersCollidersOffFor14StepsAndGathersItBeyondTheSlice) {
    Round(12, 14);
    Knife* knife = Weapon<Knife>(12, false);
    GameObject* slice = knife->SliceKnife.Get();
    auto* jump = slice->GetComponent<teleportKnife>();
    GameObject* fighter = engine::FindObject(duel::name::kLeftFighter);
    // A part of the fighter named like the slice keeps its collider all along.
    GameObject* marker =
        Engine().ActiveScene().CreateObject(duel::name::kSliceTeleportation, &fighter->transform());
    auto* markerCollider = marker->AddComponent<engine::CircleCollider2D>();
    markerCollider->SetIsTrigger(true);
    Step(1);
    const size_t colliders = fighter->GetComponentsInChildren<engine::Collider2D>(true).size();
    ASSERT_GT(colliders, 5u);
    knife->YoyoPower = {0, 1};  // straight up, clear of the ground
    knife->DoAttack();
    auto* torso = engine::FindObject(duel::name::kLeftTorso)->GetComponent<engine::Rigidbody2D>();
    int off = 0;
    for (int step = 1; step <= 20; ++step) {
        Step(1);
        if (!TorsoCollider()->enabled()) ++off;
        EXPECT_TRUE(markerCollider->enabled()) << step;
        if (step == teleportKnife::kJumpAt) {
            // Half as far again beyond the slice as the slice was from the torso.
            const Vec2 target = slice->transform().position().xy() +
                                Vec2{jump->DistanceToTeleport.x, jump->DistanceToTeleport.y} / 2;
            EXPECT_GT(jump->DistanceToTeleport.y, 1);
            EXPECT_LT((torso->position() - target).Magnitude(), 0.6f) << step;
        }
        if (step == teleportKnife::kJumpAt + 1) {
            // A jump, not a throw: the fighter does not fly on at the speed of the distance covered.
            EXPECT_LT(torso->velocity().Magnitude(), 25) << step;
        }
        if (step == teleportKnife::kEndsAt) {
            EXPECT_FALSE(slice->activeSelf());
            EXPECT_EQ(jump->time, 0);
            EXPECT_NEAR(torso->velocity().y, 4.0f / 1.1f, 0.6f);
        }
        ASSERT_TRUE(AllBodiesFinite()) << step;
    }
    EXPECT_EQ(off, 14);
    for (auto* c : fighter->GetComponentsInChildren<engine::Collider2D>(true)) EXPECT_TRUE(c->enabled());
}

TEST_F(BladeDuel, SliceEndedEarlyGivesTheFighterItsCollidersBack) {
    Round(12, 14);
    Knife* knife = Weapon<Knife>(12, false);
    Step(1);
    knife->YoyoPower = {0, 1};
    knife->DoAttack();
    Step(4);
    ASSERT_FALSE(TorsoCollider()->enabled());
    knife->SliceKnife->SetActive(false);
    EXPECT_TRUE(TorsoCollider()->enabled());
    EXPECT_EQ(knife->SliceKnife->GetComponent<teleportKnife>()->time, 0);
}

TEST_F(BladeDuel, KnockBackFieldIsSetAtCreationAndPushesOnlyTheOtherSide) {
    Round(12, 12);
    for (bool right : {false, true}) {
        Knife* knife = Weapon<Knife>(12, right);
        ASSERT_TRUE(knife->KnockBack && knife->KnockBackTaille);
        EXPECT_FLOAT_EQ(knife->KnockBack->forceMagnitude(), Knife::kKnockBackForce);
        EXPECT_FLOAT_EQ(knife->KnockBackTaille->radius(), Knife::kKnockBackRadius);
        EXPECT_TRUE(knife->KnockBack->Affects(right ? duel::kLayerLeftBody : duel::kLayerRightBody));
        EXPECT_FALSE(knife->KnockBack->Affects(right ? duel::kLayerRightBody : duel::kLayerLeftBody));
        EXPECT_EQ(knife->KnockBack->enabled(), false);
        EXPECT_EQ(knife->rb.Get(), nullptr);  // the knife pushes no body toward the aim
    }
}

}  // namespace
