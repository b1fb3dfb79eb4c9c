// The weapon held on the hand: its default definition, and where the one helper every template uses puts the
// object, its hinge and its hit, on both sides and along each of its own axes.

#include "content/weapon_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/weapon_table.h"
#include "duel/collision_weapon.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "framework/manager.h"
#include "tests/arsenal/weapon_sandbox_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

TEST(HeldWeaponDef, DefaultCarriesTheFrameValuesAndAFreeHinge) {
    const content::HeldWeaponDef def = content::DefaultHeldWeaponDef();
    EXPECT_TRUE(def.name.empty());
    EXPECT_FLOAT_EQ(def.mass, 1.5f);
    EXPECT_FLOAT_EQ(def.gravityScale, 1);
    EXPECT_FLOAT_EQ(def.linearDrag, 0.3f);
    EXPECT_FLOAT_EQ(def.angularDrag, 2);
    EXPECT_FLOAT_EQ(def.damage, 0.05f);
    EXPECT_FLOAT_EQ(def.scale, 1);
    EXPECT_FLOAT_EQ(def.turnDeg, 0);
    // Negative means no limit: a def left at this value gives a hinge without limits, while a
    // positive one such as 35 gives limits of -35 and 35.
    EXPECT_LT(def.hingeLimitDeg, 0);
    EXPECT_EQ(def.sprite, nullptr);
    EXPECT_FALSE(def.colliders);
}

// Loads the sandbox with weapon 1 on both sides, then hands each test the inputs HoldOnHand takes.
// The tests call the helper directly, with a def of their own, instead of waiting for the game to
// arm a fighter.
class HoldOnHand : public test::WeaponSandboxTest {
protected:
    void SetUp() override {
        WeaponSandboxTest::SetUp();
        Manager::Instance().gameMode = GameMode::TwoPlayer;
        // Mode and weapon numbers are set before the load, so code that runs as the scene starts
        // already finds them.
        GameManager::instance->weaponB = 1;
        GameManager::instance->weaponR = 1;
        Engine().LoadScene("WeaponSandbox");
        Step(1);
    }
    // A build of the sword's row for one side, as the weapon activation makes it.
    content::WeaponBuild Build(bool right) {
        engine::Scene& scene = engine::ActiveScene();
        GameObject* fighter = scene.Find(right ? duel::name::kRightFighter : duel::name::kLeftFighter, true);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
        // function that returns a WeaponBuild.
        EXPECT_NE(fighter, nullptr);
        GameObject* hand =
            content::DescendantNamed(*fighter, right ? duel::name::kRightHand : duel::name::kLeftHand);
        EXPECT_NE(hand, nullptr);
        // The build refers to the scene's own fighter and hand, which lets the tests compare their
        // addresses with the weapon's parent and PlayerBout.
        return content::WeaponBuild{scene, *fighter, *hand, content::FindWeaponEntry(1)->row, "probe", right};
    }
};

// Angle from +X in degrees, between -180 and 180. Two results can be subtracted directly only
// while the angles don't straddle the 180 line.
float Degrees(Vec2 v) {
    return std::atan2(v.y, v.x) * 180 / 3.14159265f;
}

TEST_F(HoldOnHand, EachAxisPointsAlongTheArmLineWithTheHingeOnTheHand) {
    struct Case {
        content::HeldAxis axis;
        Vec2 local;  // the object's own axis that must point along the line
    };
    // On the left the line lies at 60 degrees, so the object must turn by -30 to bring +Y onto it,
    // by 60 for +X and by 150 for -Y.
    const Case cases[] = {{content::HeldAxis::PlusY, {0, 1}},
                          {content::HeldAxis::PlusX, {1, 0}},
                          {content::HeldAxis::MinusY, {0, -1}}};
    for (bool right : {false, true}) {
        // The arm's forward-up line, mirrored for the right fighter.
        const Vec2 line{right ? -0.5f : 0.5f, 0.866f};
        for (const Case& c : cases) {
            const content::WeaponBuild b = Build(right);
            content::HeldWeaponDef def = content::DefaultHeldWeaponDef();
            def.axis = c.axis;
            // A reach other than zero keeps the object's origin apart from the hand, so the
            // position and hinge checks below can't pass by coincidence. The line has length 1, so
            // on the left the offset is about (0.2, 0.346).
            def.reach = 0.4f;
            const content::HeldWeapon h = content::HoldOnHand(b, def);
            const std::string what = std::string(right ? "right " : "left ") + std::to_string(int(c.axis));
            ASSERT_NE(h.object, nullptr) << what;
            EXPECT_EQ(h.object->name(), "probe") << what;
            EXPECT_EQ(h.object->transform().parent(), &b.fighter.transform()) << what;
            EXPECT_EQ(h.object->layer(), right ? 12 : 9) << what;
            EXPECT_EQ(h.object->tag(), duel::tag::kWeapon) << what;
            const Vec2 along = h.object->transform().TransformDirection(c.local);
            EXPECT_NEAR(along.x, line.x, 1e-3f) << what;
            EXPECT_NEAR(along.y, line.y, 1e-3f) << what;
            // No step runs between the hold and these reads, so physics has not yet moved the hand
            // or the weapon.
            const Vec2 handAt = b.hand.transform().position().xy();
            const Vec2 at = h.object->transform().position().xy();
            EXPECT_NEAR(at.x, handAt.x + line.x * 0.4f, 1e-3f) << what;
            EXPECT_NEAR(at.y, handAt.y + line.y * 0.4f, 1e-3f) << what;
            ASSERT_NE(h.hinge, nullptr) << what;
            EXPECT_EQ(h.hinge->connectedBody(), b.hand.GetComponent<engine::Rigidbody2D>()) << what;
            // The anchor is in the object's own frame. It has to undo the reach, 0.4 back along
            // the held axis, to land on the hand.
            const Vec2 pin = h.object->transform().TransformPoint(h.hinge->anchor());
            EXPECT_NEAR(pin.x, handAt.x, 1e-3f) << what;
            EXPECT_NEAR(pin.y, handAt.y, 1e-3f) << what;
            EXPECT_FALSE(h.hinge->useLimits()) << what;
            ASSERT_NE(h.hit, nullptr) << what;
            EXPECT_FLOAT_EQ(h.hit->DAMAGE, 0.05f) << what;
            EXPECT_EQ(h.hit->PlayerBout.Get(), &b.hand) << what;
            EXPECT_EQ(h.sprite, nullptr) << what;
            // Each probe goes before the next case, so that weapons don't pile up on one hand.
            engine::Destroy(h.object);
            Step(1);
        }
    }
}

TEST_F(HoldOnHand, ATurnIsMirroredForTheRightFighterAndLimitsAreSetEitherWay) {
    for (bool right : {false, true}) {
        const content::WeaponBuild b = Build(right);
        content::HeldWeaponDef def = content::DefaultHeldWeaponDef();
        def.axis = content::HeldAxis::PlusX;
        def.turnDeg = 18;
        def.hingeLimitDeg = 35;
        const content::HeldWeapon h = content::HoldOnHand(b, def);
        const Vec2 line{right ? -0.5f : 0.5f, 0.866f};
        // Left: 78 - 60 = 18. Right: 102 - 120 = -18. Neither pair crosses 180, so the plain
        // difference holds.
        const float turned = Degrees(h.object->transform().TransformDirection({1, 0})) - Degrees(line);
        EXPECT_NEAR(turned, right ? -18 : 18, 0.1f) << right;
        EXPECT_TRUE(h.hinge->useLimits());
        // Unlike the turn, the limits are not mirrored: they are symmetric about zero and the same
        // for both fighters.
        EXPECT_FLOAT_EQ(h.hinge->limits().min, -35);
        EXPECT_FLOAT_EQ(h.hinge->limits().max, 35);
        engine::Destroy(h.object);
        Step(1);
    }
}

}  // namespace
