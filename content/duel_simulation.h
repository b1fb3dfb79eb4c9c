#pragma once
// Computer-against-computer matches through the real round flow, for `vorlane --simulate` and the tests. A
// match is a quick match started by the carrier's one-player entry; every round is a fresh load of
// "GamePlay", and the manager counts the best of three as in a player's match. The left fighter is put
// under computer control too (PlayerDirection::AiForPlayerOne) with a level of its own, and both sides get
// their weapons the same way: drawn among the computer's ids for each match, unless the settings fix one.
//
// Runs on an engine whose content is registered and whose first scene ("Splash") has been loaded; the
// game's random source decides everything else, so a seed replays the same matches.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace content {

struct SimulationSettings {
    int matches = 1;
    int aiLeft = 5;   // computer level 1..9 of the left fighter
    int aiRight = 5;  // of the right fighter
    // Duel weapon ids each side fights with in every match; 0: drawn per match among the ids the computer
    // opponent draws from.
    int weaponLeft = 0;
    int weaponRight = 0;
    // A round that lasts longer is decided by the health left, so a stalemate cannot hang the run.
    int64_t roundStepLimit = 6000;  // physics steps: 120 s of game time
};

struct SimulatedRound {
    int match = 0;
    int round = 0;
    bool leftWon = false;
    int64_t steps = 0;  // physics steps from the fighters' release to the round's end
    std::string cause;  // "health", "kill zone" or "time limit"
    int map = 0;        // the map number played
};

struct SimulatedMatch {
    int match = 0;
    bool finished = false;
    int leftRounds = 0;
    int rightRounds = 0;
    int leftWeapon = 0;  // the duel weapon ids the sides fought with
    int rightWeapon = 0;
    std::vector<SimulatedRound> rounds;
    bool leftWon() const { return leftRounds >= 2; }
};

// Plays the matches; `onRound` and `onMatch` (either may be empty) hear each result as it happens. Stops
// at the first match that does not finish within its frame budget (reported with finished false).
std::vector<SimulatedMatch> SimulateMatches(engine::Engine& engine, const SimulationSettings& settings,
                                            const std::function<void(const SimulatedRound&)>& onRound = {},
                                            const std::function<void(const SimulatedMatch&)>& onMatch = {});

}  // namespace content
