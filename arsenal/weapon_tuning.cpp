/*
 * Ties the entries of the weapon tunables file to the fields of WeaponTuning. A row gives a group,
 * a key, a pointer to the member and a one-line meaning, and kWeaponTuningFile joins these rows
 * with the file name.
 */
#include "arsenal/weapon_tuning.h"

namespace {

using T = WeaponTuning;

// Keys may differ from field names: "length" in group "bow" sets bowLength. The fields are floats,
// even the counts arrowPool and arrowLifeSteps. With the defaults, maniment pushes with 1500 x
// 0.02 = 30 N, an arrow leaves with 4 x 1.23 = 4.92 N s, and 150 life steps last 3 s.
const WeaponTunableDef kTunables[] = {
    {"frame", "maniment", &T::maniment, "force pushing the weapon along the aim (applied times 0.02 s), N"},
    {"frame", "mass", &T::mass, "kg of a weapon object"},
    {"frame", "gravityScale", &T::gravityScale, "gravity multiplier of a weapon object"},
    {"frame", "linearDrag", &T::linearDrag, "linear damping of a weapon object, 1/s"},
    {"frame", "angularDrag", &T::angularDrag, "angular damping of a weapon object, 1/s"},
    {"frame", "damage", &T::damage,
     "DAMAGE of a contact of the weapon's own body (head /1.2, torso /1.5, limb /2)"},
    {"frame", "chocpowerWeapon", &T::chocpowerWeapon, "push strength of a weapon clash, N per point"},
    {"frame", "chocpowerTete", &T::chocpowerTete, "push strength of a head hit, N per point and metre"},
    {"frame", "chocpowerMember", &T::chocpowerMember, "push strength of a limb hit, N per point and metre"},
    {"frame", "chocpowerSmallMember", &T::chocpowerSmallMember,
     "push strength of a torso hit, N per point and metre"},

    {"bow", "length", &T::bowLength, "tip to tip, m"},
    {"bow", "depth", &T::bowDepth, "how far the limbs bow out from the string, m"},
    {"bow", "reach", &T::bowReach, "from the hand to the middle of the bow, m"},
    {"bow", "dash", &T::dash, "impulse of the ghost dash along the last aim, N s"},
    {"bow", "Speed", &T::Speed, "forward launch impulse of an arrow (times 1.23), N s"},
    {"bow", "BulletSpeedX", &T::BulletSpeedX, "sideways launch impulse of an arrow, N s"},
    {"bow", "arrowPool", &T::arrowPool, "arrows in each bow's pool (1 to 32)"},
    {"bow", "arrowLifeSteps", &T::arrowLifeSteps,
     "steps (0.02 s) an arrow that touched nothing flies before it goes back to its pool"},
    {"bow", "arrowDamage", &T::arrowDamage, "DAMAGE of an arrow"},
    {"bow", "arrowMass", &T::arrowMass, "kg"},
    {"bow", "arrowGravityScale", &T::arrowGravityScale, "gravity multiplier of an arrow in flight"},
    {"bow", "arrowLength", &T::arrowLength, "m"},
    {"bow", "arrowWidth", &T::arrowWidth, "m"},
};

}  // namespace

// Must stay below kTunables, which it uses. The header's extern declaration gives this const
// object external linkage; without it the name would be private to this source.
const TunablesFile<WeaponTuning> kWeaponTuningFile{{"weapons.json"}, kTunables};
