// The first scene: the persistent manager and, until the splash screen is built, a start that moves on to
// the main menu once the manager's start-up has run.

#include <algorithm>
#include <string>
#include <vector>

#include "content/builders.h"
#include "content/duel_builders.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace {

// Loads the menu on the first frame. It sits after the manager in the scene, so the manager's start-up
// (its first frame) has already read or built the saved record.
class SplashStart final : public engine::Component {
public:
    void Update() override {
        if (requested_) return;
        requested_ = true;
        engine::LoadScene("Menu1");
    }

private:
    bool requested_ = false;
};

}  // namespace

namespace content {

Manager::Setting LoadFirstSceneSetting() {
    Manager::Setting setting;
    LoadManagerSetting(setting);
    return setting;
}

engine::GameObject* BuildManagerObject(engine::Scene& scene, const Manager::Setting& setting) {
    engine::GameObject* go = scene.CreateObject("Manager");
    auto* manager = go->AddComponent<Manager>();
    manager->setting = setting;
    ValidateManagerSetting(manager->setting);
    // The atlases are sprite sheets with one sprite per item, named as the look-ups ask: portraits by
    // character id, weapon icons "_1".."_N", wing and pet icons "wing1".., "pet1"..
    manager->characterAtlas.sheet = "characters";
    manager->weaponAtlas.sheet = "weapons";
    manager->wingAtlas.sheet = "wings";
    manager->petAtlas.sheet = "pets";
    manager->isIos = false;
    return go;
}

void BuildSplashScene(engine::Scene& scene) {
    BuildStringTables(scene);  // first: the manager's start-up may already show a notice
    BuildManagerObject(scene, LoadFirstSceneSetting());
    BuildDuelCarriers(scene);
    scene.CreateObject("SplashStart")->AddComponent<SplashStart>();
}

}  // namespace content
