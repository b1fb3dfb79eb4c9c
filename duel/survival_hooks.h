#pragma once
// Where the duel's body parts and health bars reach the survival wave manager and the leaderboard client,
// which are not part of the duel core: those modules install their entry points here when they start, and
// the calls do nothing while none is installed (a plain duel, a test scene).

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}

struct SurvivalHooks {
    // MapSurvivalManager.RemoveAIListCurrentRound: a defeated enemy leaves the round's list.
    static inline std::function<void(engine::GameObject&)> RemoveAIListCurrentRound;
    // MapSurvivalManager.RemoveAllListCurrentAI: the round's enemies pause (the player is down).
    static inline std::function<void()> RemoveAllListCurrentAI;
    // FacebookManager.PostPlayerScore for the logged-in player; returns false when nobody is logged in.
    static inline std::function<bool(int32_t score)> PostPlayerScore;

    static void Reset() {
        RemoveAIListCurrentRound = nullptr;
        RemoveAllListCurrentAI = nullptr;
        PostPlayerScore = nullptr;
    }
};
