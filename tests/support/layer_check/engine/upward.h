#pragma once
// A fixture of the layer include check: the engine including a duel header must be reported.

#include <string>

#include "duel/game_manager.h"
#include "engine/core/object.h"
