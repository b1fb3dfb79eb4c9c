#pragma once

// Whole-file reads and writes in the player's data folder (the open preference store's folder) and reads of
// the game's assets. Failures are logged and return nullopt/false; nothing throws.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// `name` is a plain file name in the data folder: no '/', '\\' or "..", and not the store's own files.
std::optional<std::string> ReadDataFile(const std::string& name);
// Atomic: the bytes go to a temporary file that is synced and then renamed over the old one, so a crash
// leaves the old content or the new, never a mix. False when no data folder is open.
bool WriteDataFile(const std::string& name, const std::string& bytes);
bool DeleteDataFile(const std::string& name);

// $VORLANE_ASSETS_DIR when set, else the source tree's assets/ folder the build recorded.
std::filesystem::path AssetsDir();
// `relPath` is relative to AssetsDir(), with no ".." component.
std::optional<std::string> ReadAsset(const std::string& relPath);

}  // namespace engine
