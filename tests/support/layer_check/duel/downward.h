#pragma once
// A fixture of the layer include check: a layer including one below it, or itself, is fine.

#include "duel/layers.h"
#include "engine/core/object.h"
#include "tests/support/temp_dir.h"
