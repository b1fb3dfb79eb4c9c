#pragma once
// `vorlane --headless --simulate N`: N computer-against-computer matches through the real round flow
// (content/duel_simulation.h), printed round by round.

#include <cstdio>
#include <filesystem>
#include <optional>

#include "content/duel_simulation.h"

struct SimulateOptions {
    content::SimulationSettings settings;
    // The data folder to play in; empty: a fresh temporary one, removed afterwards (a simulation never
    // touches the player's own saved game).
    std::optional<std::filesystem::path> dataDir;
};

// Prints each round's winner, length in physics steps, cause and map, then each match's result, to `out`.
// Returns the process exit code: 0, or 1 when the run could not be set up or a match did not finish.
int RunSimulate(const SimulateOptions& options, std::FILE* out);
