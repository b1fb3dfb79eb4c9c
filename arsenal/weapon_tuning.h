#pragma once
// The tunables of the weapons: what an editor would set on the weapon objects (sizes, masses, the push toward
// the aim, damage and push strengths) and on the bow (its dash, its arrows and their pool). They live in
// assets/weapons.json, grouped by family, each entry with its value, its default and a one-line meaning; the
// defaults below are what a missing or damaged entry falls back to.
//
// Tuned for the fixed physics step of 0.02 s. Units: metres, kilograms, seconds, newtons.

#include <span>
#include <string>
#include <vector>

#include "arsenal/tunables_file.h"

struct WeaponTuning {
    // ---- frame: every weapon object ----
    float maniment = 1500;  // push toward the aim (applied times 0.02 s), N
    float mass = 1.5f;      // kg
    float gravityScale = 1;
    float linearDrag = 0.3f;  // 1/s
    float angularDrag = 2;    // 1/s
    float damage = 0.05f;     // DAMAGE of the weapon's own body (a bow limb hits lightly)
    float chocpowerWeapon = 4;
    float chocpowerTete = 6;
    float chocpowerMember = 6;
    float chocpowerSmallMember = 6;

    // ---- bow ----
    float bowLength = 1.3f;      // tip to tip, m
    float bowDepth = 0.3f;       // how far the limbs bow out from the string, m
    float bowReach = 0.45f;      // from the hand to the bow's middle, m
    float dash = 40;             // impulse of the ghost dash along the aim, N s
    float Speed = 4;             // forward launch impulse of an arrow (before the factor 1.23), N s
    float BulletSpeedX = 0;      // sideways launch impulse of an arrow, N s
    float arrowPool = 4;         // arrows per bow
    float arrowLifeSteps = 150;  // steps an arrow that touched nothing flies before it goes back to its pool
    float arrowDamage = 0.12f;   // DAMAGE of an arrow
    float arrowMass = 0.2f;      // kg
    float arrowGravityScale = 0.6f;
    float arrowLength = 0.9f;  // m
    float arrowWidth = 0.1f;   // m
};

// One tunable: where it lives in the file and in the struct, and what it means; its default is the
// field's initializer.
using WeaponTunableDef = engine::Tunable<WeaponTuning>;

// The frame's and the bow's file, assets/weapons.json.
extern const TunablesFile<WeaponTuning> kWeaponTuningFile;
