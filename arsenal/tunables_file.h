#pragma once
// One tunables file of the weapons: its asset under assets/ and its table of fields (engine/store/
// tunables.h says how the file reads). A family declares one descriptor and reads, parses and writes its
// file through it, so a tunables file is its table of fields and nothing more.

#include <span>
#include <string>
#include <vector>

#include "engine/store/tunables.h"

// The part of a descriptor that does not depend on the struct: what the weapon table names.
struct TunablesFileInfo {
    const char* asset;  // the file under assets/ ("weapons_guns.json")
};

// One struct per file: Load() keeps the first read of the asset for the struct's type.
template <class T>
struct TunablesFile : TunablesFileInfo {
    std::span<const engine::Tunable<T>> fields;  // in file order

    // Reads a file's text. A missing entry, or a value that is not a finite number, keeps the default; each
    // such fall-back, and every unknown key, adds a line to `problems` (when given). Invalid JSON keeps every
    // default.
    T Parse(const std::string& json, std::vector<std::string>* problems = nullptr) const {
        return engine::ParseTunables<T>(json, fields, problems);
    }
    // The asset's values, read once and kept (problems are logged).
    const T& Load() const {
        static const T tuning = engine::LoadTunables<T>(asset, fields);
        return tuning;
    }
    // The file text for `tuning`, with each field's default and meaning.
    std::string Write(const T& tuning) const { return engine::WriteTunables<T>(tuning, fields); }
};
