// The object every scene opens with: the string tables of the player's language.

#include "content/builders.h"
#include "engine/core/scene.h"
#include "framework/strings/resource_manager.h"

namespace content {

engine::GameObject* BuildStringTables(engine::Scene& scene) {
    engine::GameObject* go = scene.CreateObject("ResourceManager");
    auto* strings = go->AddComponent<ResourceManager>();
    // The builder goes on to set labels before the object wakes, so the tables are loaded now; the Awake
    // that follows finds the same language and keeps them.
    ResourceManager::LoadTables(strings->debugIsoCode);
    return go;
}

}  // namespace content
