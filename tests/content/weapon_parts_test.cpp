// The default definition of a weapon held on the hand: a template that sets nothing gets the frame's body
// values from assets/weapons.json and a freely turning hinge.

#include "content/weapon_parts.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_LT(def.hingeLimitDeg, 0);
    EXPECT_EQ(def.sprite, nullptr);
    EXPECT_FALSE(def.colliders);
}

}  // namespace
