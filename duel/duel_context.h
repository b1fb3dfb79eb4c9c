#pragma once
// What the duel's components read of the persistent manager, without ever creating one: a scene built on
// its own (a sandbox, a test, a tool) has no manager and plays as a plain duel.

#include "framework/game_parameter.h"

class Manager;

namespace duel {

struct DuelContext {
    GameMode gameMode = GameMode::QuickPlay;  // a plain duel when there is no manager
    GameState gameState = GameState::Playing;
    float factorHealthStory = 1;
    float cacheHpEnemyRevival = 0;
};

// The live manager, or null when the loaded scenes hold none (never creates one).
Manager* FindManager();
DuelContext ReadDuelContext();

}  // namespace duel
