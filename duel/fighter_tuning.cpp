#include "duel/fighter_tuning.h"

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "engine/store/json.h"

namespace duel {

namespace {

using T = FighterTuning;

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

    {"physics", "gravityScale", &T::gravityScale, "gravity multiplier of every body part (weapon hand excluded)"},
    {"physics", "linearDrag", &T::linearDrag, "linear damping of the body parts, 1/s"},
    {"physics", "angularDrag", &T::angularDrag, "angular damping of the body parts, 1/s"},
    {"physics", "friction", &T::friction, "friction of the body parts' colliders"},

    {"joints", "neckLimit", &T::neckLimit, "head turns at most this far either way from the upper torso, degrees"},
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
     "leg turning speed of the gait, degrees/s (a leg in phase 1 turns clockwise, in phase 2 counter-clockwise)"},

    {"weapon", "length", &T::weaponLength, "blade length of the held stick, m"},
    {"weapon", "width", &T::weaponWidth, "blade thickness, m"},
    {"weapon", "maniment", &T::maniment, "force pushing the blade along the aim (applied times 0.02 s), N"},
    {"weapon", "damage", &T::damage, "DAMAGE: base share of a full bar (head /1.2, weak point /1.5, limb /2)"},
    {"weapon", "chocpowerWeapon", &T::chocpowerWeapon, "push strength of a weapon clash, N per point"},
    {"weapon", "chocpowerTete", &T::chocpowerTete, "push strength of a head hit, N per point and metre"},
    {"weapon", "chocpowerMember", &T::chocpowerMember, "push strength of a limb hit, N per point and metre"},
    {"weapon", "chocpowerSmallMember", &T::chocpowerSmallMember,
     "push strength of a weak-point (torso) hit, N per point and metre"},
};

const TunableDef* FindDef(const std::string& group, const std::string& key) {
    for (const TunableDef& d : kTunables)
        if (group == d.group && key == d.key) return &d;
    return nullptr;
}

}  // namespace

std::span<const TunableDef> FighterTunables() { return kTunables; }

FighterTuning ParseFighterTuning(const std::string& json, std::vector<std::string>* problems) {
    FighterTuning out;
    auto report = [&](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    engine::OrderedJson doc;
    try {
        doc = engine::OrderedJson::parse(json);
    } catch (const engine::OrderedJson::exception& e) {
        report(std::string("fighter tuning is not JSON, every default kept: ") + e.what());
        return out;
    }
    if (!doc.is_object()) {
        report("fighter tuning is not an object, every default kept");
        return out;
    }
    for (const TunableDef& d : kTunables) {
        const std::string where = std::string(d.group) + "." + d.key;
        auto g = doc.find(d.group);
        if (g == doc.end() || !g->is_object()) {
            report(where + " missing, default " + std::to_string(d.Default()) + " kept");
            continue;
        }
        auto e = g->find(d.key);
        const engine::OrderedJson* value = nullptr;
        if (e != g->end()) {
            if (e->is_object()) {
                auto v = e->find("value");
                if (v != e->end()) value = &*v;
            } else {
                value = &*e;  // a bare number is accepted too
            }
        }
        if (!value || !value->is_number() || !std::isfinite(value->get<double>()) ||
            std::fabs(value->get<double>()) > 1e9) {
            report(where + " missing or not a finite number, default " + std::to_string(d.Default()) + " kept");
            continue;
        }
        out.*d.field = static_cast<float>(value->get<double>());
    }
    for (auto g = doc.begin(); g != doc.end(); ++g) {
        if (!g->is_object()) {
            report("unknown entry " + g.key());
            continue;
        }
        for (auto e = g->begin(); e != g->end(); ++e)
            if (!FindDef(g.key(), e.key())) report("unknown tunable " + g.key() + "." + e.key());
    }
    return out;
}

const FighterTuning& LoadFighterTuning() {
    static const FighterTuning tuning = [] {
        std::optional<std::string> text = engine::ReadAsset("fighter.json");
        if (!text) {
            engine::log::Warn("assets/fighter.json not found: the fighter uses its built-in defaults");
            return FighterTuning{};
        }
        std::vector<std::string> problems;
        FighterTuning t = ParseFighterTuning(*text, &problems);
        for (const std::string& p : problems) engine::log::Warn("fighter.json: " + p);
        return t;
    }();
    return tuning;
}

std::string WriteFighterTuning(const FighterTuning& tuning) {
    engine::OrderedJson doc = engine::OrderedJson::object();
    for (const TunableDef& d : kTunables) {
        engine::OrderedJson entry = engine::OrderedJson::object();
        entry["value"] = engine::json_detail::ShortestDouble(tuning.*d.field);
        entry["default"] = engine::json_detail::ShortestDouble(d.Default());
        entry["meaning"] = d.meaning;
        doc[d.group][d.key] = std::move(entry);
    }
    return doc.dump(2) + "\n";
}

}  // namespace duel
