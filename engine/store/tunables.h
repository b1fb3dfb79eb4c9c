#pragma once
// Tunables kept in data: a struct of float fields with their defaults as initializers, and a table that
// says where each lives in its JSON file and what it means. The file reads
//   { group: { key: { "value": v, "default": d, "meaning": m } } }   (a bare number is accepted for v).
// A missing entry, or a value that is not a finite number of sane size, keeps the default; every such
// fall-back, and every key the table does not know, is reported, so an editor's typo is never silent.

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "engine/store/json.h"

namespace engine {

template <class T>
struct Tunable {
    const char* group;
    const char* key;
    float T::*field;
    const char* meaning;
    float Default() const { return T{}.*field; }
};

template <class T>
T ParseTunables(const std::string& json, std::span<const Tunable<T>> table,
                std::vector<std::string>* problems) {
    T out;
    auto report = [&](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    OrderedJson doc = OrderedJson::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        report("the tuning text is not a JSON object, every default kept");
        return out;
    }
    auto find = [&](const std::string& group, const std::string& key) -> const Tunable<T>* {
        for (const Tunable<T>& d : table)
            if (group == d.group && key == d.key) return &d;
        return nullptr;
    };
    for (const Tunable<T>& d : table) {
        const OrderedJson* value = nullptr;
        auto g = doc.find(d.group);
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
        // Huge and infinite numbers never reach the physics.
        if (!value || !value->is_number() || !std::isfinite(value->get<double>()) ||
            std::fabs(value->get<double>()) > 1e9) {
            report(std::string(d.group) + "." + d.key + " missing or not a finite number, default " +
                   std::to_string(d.Default()) + " kept");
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
            if (!find(g.key(), e.key())) report("unknown tunable " + g.key() + "." + e.key());
    }
    return out;
}

// The asset's tuning: a missing asset gives the defaults; problems are logged.
template <class T>
T LoadTunables(const std::string& asset, std::span<const Tunable<T>> table) {
    std::optional<std::string> text = ReadAsset(asset);
    if (!text) {
        log::Warn("assets/" + asset + " not found: built-in defaults are used");
        return T{};
    }
    std::vector<std::string> problems;
    T t = ParseTunables<T>(*text, table, &problems);
    for (const std::string& p : problems) log::Warn(asset + ": " + p);
    return t;
}

// The file text for `tuning`, with the table's defaults and meanings.
template <class T>
std::string WriteTunables(const T& tuning, std::span<const Tunable<T>> table) {
    OrderedJson doc = OrderedJson::object();
    for (const Tunable<T>& d : table) {
        OrderedJson entry = OrderedJson::object();
        entry["value"] = json_detail::ShortestDouble(tuning.*d.field);
        entry["default"] = json_detail::ShortestDouble(d.Default());
        entry["meaning"] = d.meaning;
        doc[d.group][d.key] = std::move(entry);
    }
    return doc.dump(2) + "\n";
}

}  // namespace engine
