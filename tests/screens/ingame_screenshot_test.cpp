// The duel as a player sees it, drawn by the SDL backend under a private Xvfb server: a story duel's top bar
// in play, the end screen of a won match, and a survival run's start-round notice and end-of-round popup.
// Skipped where no X server can be started.

#include "duel/layers.h"
#include "duel/map_survival_manager.h"
#include "duel/skinad.h"
#include "engine/physics/physics2d.h"
#include "tests/screens/ingame_fixture.h"
#include "tests/screens/screenshot_support.h"

namespace test {
namespace {

class InGameScreenshotTest : public InGameTest {
protected:
    void Shoot(engine::SdlBackend& backend, const std::string& name) {
        ShootAndCheck(backend, dir_.path(), name);
    }
};

TEST_F(InGameScreenshotTest, TheTopBarTheEndScreenAndTheSurvivalNoticesAreDrawn) {
    Xvfb server;
    std::string skip;
    auto backend = OpenScreenshotWindow(server, skip);
    if (!backend) GTEST_SKIP() << skip;
    Engine().backend = backend.get();

    StartMatch(GameMode::Story);
    Release();
    Step(60);
    Shoot(*backend, "duel_top_bar");

    PlayRound(true, 0.6f);
    DecideMatch(true, 0.7f);
    Step(10);
    Shoot(*backend, "end_screen");

    Engine().LoadScene("Menu1");
    Step(2);
    ASSERT_TRUE(Press("ButtonSurvival"));
    ASSERT_TRUE(StepUntilScene("GamePlay", 400));
    Step(20);
    Shoot(*backend, "survival_notice");

    // The first wave beaten (each enemy struck hard), then its end-of-round popup.
    MapSurvivalManager& waves = *engine::FindObjectOfType<MapSurvivalManager>(true);
    engine::GameObject* blade = engine::ActiveScene().CreateObject("Test Blade");
    blade->SetTag(duel::tag::kWeapon);
    const auto enemies = waves.listAiCurrentRound;
    for (const auto& e : enemies) {
        skinad* part = e->GetComponentInChildren<skinad>();
        engine::Collision2D c;
        c.gameObject = blade;
        c.relativeVelocity = {part->ImpactPower + 5, 0};
        part->OnCollisionEnter2D(c);
    }
    Wait(4.5f);
    Shoot(*backend, "survival_end_round");
    Engine().backend = nullptr;
}

}  // namespace
}  // namespace test
