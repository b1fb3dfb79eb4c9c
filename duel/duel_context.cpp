#include "duel/duel_context.h"

#include <cstddef>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "framework/manager.h"

namespace duel {

Manager* FindManager() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    if (Manager* live = Manager::LiveInstance()) return live;
    static engine::Handle<Manager> found;  // reads null once its manager is gone (a new engine in tests)
    if (Manager* m = found.Get()) return m;
    // A scene without a manager (a sandbox, a test) asks every step: the search runs again only once the
    // loaded scenes have changed (a manager comes with an object of its own).
    static const engine::Engine* missEngine = nullptr;
    static const engine::Scene* missScene = nullptr;
    static size_t missObjects = 0;
    engine::Engine& eng = engine::Engine::Current();
    const size_t objects = eng.ActiveScene().objects().size() + eng.PersistentScene().objects().size();
    if (missEngine == &eng && missScene == &eng.ActiveScene() && missObjects == objects) return nullptr;
    found = Manager::Find();
    if (!found) {
        missEngine = &eng;
        missScene = &eng.ActiveScene();
        missObjects = objects;
    } else {
        missEngine = nullptr;
    }
    return found.Get();
}

DuelContext ReadDuelContext() {
    DuelContext ctx;
    if (const Manager* m = FindManager()) {
        ctx.gameMode = m->gameMode;
        ctx.gameState = m->gameState;
        ctx.factorHealthStory = m->factorHealthStory;
        ctx.cacheHpEnemyRevival = m->cacheHpEnemyRevival;
    }
    return ctx;
}

}  // namespace duel
