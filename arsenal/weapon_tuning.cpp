#include "arsenal/weapon_tuning.h"

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "engine/store/json.h"

namespace {

using T = WeaponTuning;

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

const WeaponTunableDef* FindDef(const std::string& group, const std::string& key) {
    for (const WeaponTunableDef& d : kTunables)
        if (group == d.group && key == d.key) return &d;
    return nullptr;
}

}  // namespace

std::span<const WeaponTunableDef> WeaponTunables() {
    return kTunables;
}

WeaponTuning ParseWeaponTuning(const std::string& json, std::vector<std::string>* problems) {
    WeaponTuning out;
    auto report = [&](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    engine::OrderedJson doc = engine::OrderedJson::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        report("weapon tuning is not a JSON object, every default kept");
        return out;
    }
    for (const WeaponTunableDef& d : kTunables) {
        const std::string where = std::string(d.group) + "." + d.key;
        auto g = doc.find(d.group);
        const engine::OrderedJson* value = nullptr;
        if (g != doc.end() && g->is_object()) {
            auto e = g->find(d.key);
            if (e != g->end()) {
                if (e->is_object()) {
                    auto v = e->find("value");
                    if (v != e->end()) value = &*v;
                } else {
                    value = &*e;
                }
            }
        }
        if (!value || !value->is_number() || !std::isfinite(value->get<double>()) ||
            std::fabs(value->get<double>()) > 1e9) {
            report(where + " missing or not a finite number, default " + std::to_string(d.Default()) +
                   " kept");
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

const WeaponTuning& LoadWeaponTuning() {
    static const WeaponTuning tuning = [] {
        std::optional<std::string> text = engine::ReadAsset("weapons.json");
        if (!text) {
            engine::log::Warn("assets/weapons.json not found: the weapons use their built-in defaults");
            return WeaponTuning{};
        }
        std::vector<std::string> problems;
        WeaponTuning t = ParseWeaponTuning(*text, &problems);
        for (const std::string& p : problems) engine::log::Warn("weapons.json: " + p);
        return t;
    }();
    return tuning;
}

std::string WriteWeaponTuning(const WeaponTuning& tuning) {
    engine::OrderedJson doc = engine::OrderedJson::object();
    for (const WeaponTunableDef& d : kTunables) {
        engine::OrderedJson entry = engine::OrderedJson::object();
        entry["value"] = engine::json_detail::ShortestDouble(tuning.*d.field);
        entry["default"] = engine::json_detail::ShortestDouble(d.Default());
        entry["meaning"] = d.meaning;
        doc[d.group][d.key] = entry;
    }
    return doc.dump(2) + "\n";
}
