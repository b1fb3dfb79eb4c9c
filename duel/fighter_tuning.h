#pragma once
// The tunables of a fighter: the values an editor would set on the ragdoll's objects (sizes, masses, joint
// limits, control speed, foot lift, leg turning speed, the held weapon's damage and push strengths). They
// live in assets/fighter.json, grouped by family, each entry with its value, its default and a one-line
// meaning; the defaults below are what a missing or damaged entry falls back to.
//
// Everything is tuned for the fixed physics step of 0.02 s: speeds are per second but act once a step, and
// a change of the step changes how the ragdoll feels. Units: metres, kilograms, seconds, degrees.

#include <span>
#include <string>
#include <vector>

#include "engine/store/tunables.h"

namespace duel {

struct FighterTuning {
    // ---- body: sizes of the stick figure (metres) ----
    float headRadius = 0.34f;
    float torsoWidth = 0.42f;
    float upperTorsoLength = 0.8f;
    float lowerTorsoLength = 0.6f;
    float armWidth = 0.2f;
    float upperArmLength = 0.62f;
    float forearmLength = 0.58f;
    float handRadius = 0.15f;
    float legWidth = 0.26f;
    float legLength = 1.1f;
    float footLength = 0.46f;
    float footHeight = 0.18f;
    float hipSpread = 0.08f;

    // ---- mass (kilograms) ----
    float headMass = 3;
    float upperTorsoMass = 8;
    float lowerTorsoMass = 6;
    float upperArmMass = 1.5f;
    float forearmMass = 1.2f;
    float handMass = 6;
    float legMass = 2.5f;
    float footMass = 1;
    float weaponMass = 1.5f;

    // ---- physics of the body parts ----
    float gravityScale = 2;
    float linearDrag = 0.3f;
    float angularDrag = 5;
    float friction = 0.6f;

    // ---- joints: hinge limits in degrees ----
    float neckLimit = 30;
    float waistLimit = 25;
    float shoulderLimit = 160;
    float elbowLimit = 140;
    float hipLimit = 60;

    // ---- control ----
    float handSpeed = 4;
    float charge = 0;
    float shieldGrowFactor = 0.25f;
    float shieldBaseSize = 0.5f;

    // ---- feet and legs ----
    float puissanceJump = -3;
    float jumpX = 0;
    float legRevSpeed = 450;

    // ---- held weapon ----
    float weaponLength = 1.2f;
    float weaponWidth = 0.14f;
    float maniment = 3000;
    float damage = 0.03f;
    float chocpowerWeapon = 15;
    float chocpowerTete = 25;
    float chocpowerMember = 25;
    float chocpowerSmallMember = 25;
};

// One tunable: where it lives in the file and in the struct, and what it means; its default is the
// field's initializer.
using TunableDef = engine::Tunable<FighterTuning>;

// Every tunable, in file order.
std::span<const TunableDef> FighterTunables();

// Reads `json` (the text of assets/fighter.json): { group: { key: { "value": v, "default": d, "meaning": m }
// } }. A missing entry, or a value that is not a finite number, keeps the default; each such fall-back, and
// every key the table does not know, adds a line to `problems` (when given). Invalid JSON keeps every
// default.
FighterTuning ParseFighterTuning(const std::string& json, std::vector<std::string>* problems = nullptr);

// The asset's tuning, read once and kept (problems are logged). A missing asset gives the defaults.
const FighterTuning& LoadFighterTuning();

// The file text for `tuning`, with defaults and meanings from the table: what assets/fighter.json holds.
std::string WriteFighterTuning(const FighterTuning& tuning);

}  // namespace duel
