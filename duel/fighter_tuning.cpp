/*
 * Binds the fields of FighterTuning to named entries of a JSON file through one table, kTunables.
 * Parsing, loading and writing pass that same table to the engine's tunables templates, so the
 * names and groups read are the ones written. Parsing and writing work only on what the caller
 * hands in, while loading keeps one shared result for the rest of the run. The table holds no
 * numbers of its own: defaults come from the initializers in the struct.
 */
#include "duel/fighter_tuning.h"

namespace duel {

namespace {

using T = FighterTuning;

// Each row ties a group and a key to a member pointer, so an entry reaches its field by the row
// and not by the field's name: "mass"/"head" sets headMass, "weapon"/"length" sets weaponLength. A
// field added to the struct without a row here is neither read nor written. Renaming a key orphans
// the entry in an existing file: the old key counts as unknown and the field falls back to its
// default. Moving a row moves its entry in the written file.
const TunableDef kTunables[] = {
    {"body", "headRadius", &T::headRadius, "radius of the head circle, m"},
    {"body", "torsoWidth", &T::torsoWidth, "width of both torso capsules, m"},
    {"body", "upperTorsoLength", &T::upperTorsoLength, "length of the upper torso (\"Corps\"), m"},
    {"body", "lowerTorsoLength", &T::lowerTorsoLength, "length of the lower torso (\"Corps 2\"), m"},
    {"body", "armWidth", &T::armWidth, "thickness of the arm segments, m"},
    {"body", "upperArmLength", &T::upperArmLength, "shoulder to elbow, m"},
    {"body", "forearmLength", &T::forearmLength, "elbow to wrist, m"},
    {"body", "handRadius", &T::handRadius, "radius of each hand circle, m"},
    {"body", "legWidth", &T::legWidth, "thickness of a leg, m"},
    {"body", "legLength", &T::legLength, "hip to ankle, m"},
    {"body", "footLength", &T::footLength, "heel to toe, m"},
    {"body", "footHeight", &T::footHeight, "thickness of a foot, m"},
    {"body", "hipSpread", &T::hipSpread, "sideways offset of each hip from the body's middle, m"},

    {"mass", "head", &T::headMass, "kg"},
    {"mass", "upperTorso", &T::upperTorsoMass, "kg; receives the jump impulses (175 and 160 N s)"},
    {"mass", "lowerTorso", &T::lowerTorsoMass, "kg; the body the feet lift"},
    {"mass", "upperArm", &T::upperArmMass, "kg, each arm"},
    {"mass", "forearm", &T::forearmMass, "kg, each arm"},
    {"mass", "hand", &T::handMass,
     "kg of the weapon hand: the heavier it is against the body, the less the hanging body drags it down"},
    {"mass", "leg", &T::legMass, "kg, each"},
    {"mass", "foot", &T::footMass, "kg, each"},
    {"mass", "weapon", &T::weaponMass, "kg of the held melee weapon"},

    {"physics", "gravityScale", &T::gravityScale,
     "gravity multiplier of every body part (weapon hand excluded)"},
    {"physics", "linearDrag", &T::linearDrag, "linear damping of the body parts, 1/s"},
    {"physics", "angularDrag", &T::angularDrag, "angular damping of the body parts, 1/s"},
    {"physics", "friction", &T::friction, "friction of the body parts' colliders"},

    {"joints", "neckLimit", &T::neckLimit,
     "head turns at most this far either way from the upper torso, degrees"},
    {"joints", "waistLimit", &T::waistLimit, "bend between the two torso bodies either way, degrees"},
    {"joints", "shoulderLimit", &T::shoulderLimit, "upper arm against the torso either way, degrees"},
    {"joints", "elbowLimit", &T::elbowLimit, "forearm against the upper arm either way, degrees"},
    {"joints", "hipLimit", &T::hipLimit,
     "leg against the lower torso either way, degrees; the gait swaps legs beyond 45"},

    {"control", "handSpeed", &T::handSpeed, "speed of the weapon hand along the stick's direction, m/s"},
    {"control", "charge", &T::charge, "computer: steps before it starts aiming at the opponent"},
    {"control", "shieldGrowFactor", &T::shieldGrowFactor, "shield bubble growth of its scale per step"},
    {"control", "shieldBaseSize", &T::shieldBaseSize, "shield bubble scale when it is raised"},

    {"feet", "puissanceJump", &T::puissanceJump,
     "lift strength of a foot on the ground: the body rises at this + 5.5 m/s while the foot touches"},
    {"feet", "jumpX", &T::jumpX, "sideways part of a foot's lift, m/s"},
    {"feet", "legRevSpeed", &T::legRevSpeed,
     "leg turning speed of the gait, degrees/s (a leg in phase 1 turns clockwise, in phase 2 "
     "counter-clockwise)"},

    {"weapon", "length", &T::weaponLength, "blade length of the held stick, m"},
    {"weapon", "width", &T::weaponWidth, "blade thickness, m"},
    {"weapon", "maniment", &T::maniment, "force pushing the blade along the aim (applied times 0.02 s), N"},
    {"weapon", "damage", &T::damage,
     "DAMAGE: base share of a full bar (head /1.2, weak point /1.5, limb /2)"},
    {"weapon", "chocpowerWeapon", &T::chocpowerWeapon, "push strength of a weapon clash, N per point"},
    {"weapon", "chocpowerTete", &T::chocpowerTete, "push strength of a head hit, N per point and metre"},
    {"weapon", "chocpowerMember", &T::chocpowerMember, "push strength of a limb hit, N per point and metre"},
    {"weapon", "chocpowerSmallMember", &T::chocpowerSmallMember,
     "push strength of a weak-point (torso) hit, N per point and metre"},
};

}  // namespace

// The span points at the static table, so it stays valid for the whole run and callers need not
// copy it.
std::span<const TunableDef> FighterTunables() {
    return kTunables;
}

// Builds a fresh struct and leaves the tuning kept by LoadFighterTuning alone. For example, text
// that gives only body/headRadius a value of 0.5 yields headRadius 0.5 and torsoWidth still at
// 0.42, with a line in the problem list for each entry that is absent.
FighterTuning ParseFighterTuning(const std::string& json, std::vector<std::string>* problems) {
    return engine::ParseTunables<FighterTuning>(json, kTunables, problems);
}

// The first call does the reading, and later calls return the same object, so a change to the
// asset shows only after a restart.
const FighterTuning& LoadFighterTuning() {
    // A function-local static is initialised once even when several threads arrive together.
    static const FighterTuning tuning = engine::LoadTunables<FighterTuning>("fighter.json", kTunables);
    return tuning;
}

// Only the values come from the argument. Parsing the returned text is the way back to a struct;
// the copy kept by LoadFighterTuning does not change.
std::string WriteFighterTuning(const FighterTuning& tuning) {
    return engine::WriteTunables<FighterTuning>(tuning, kTunables);
}

}  // namespace duel
