#pragma once
// Registers every scene and prefab of the game with the engine, from one explicit table (content/
// registry.cpp). Names are unique: the engine asserts on a second registration of a name.

namespace engine {
class Engine;
}

void RegisterContent(engine::Engine& engine);
