#pragma once
// The weapon sandbox: the duel sandbox scene with the weapon activation, so a round builds the weapons the
// carrier names on both fighters. One-hand control while a test runs; the control version and the computer
// flag of player one are put back after it.

#include "content/prefab_fighter.h"
#include "duel/player_direction.h"
#include "duel/weapon_activation.h"
#include "engine/core/scene.h"
#include "framework/game_parameter.h"
#include "tests/framework/framework_fixture.h"

namespace test {

class WeaponSandboxTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartGame();
        GameParameter::controllVersion = ControllVersion::OneHand;
        Engine().RegisterScene("WeaponSandbox", [](engine::Scene& s) {
            content::BuildDuelSandboxScene(s);
            s.CreateObject("weaponChoose")->AddComponent<weaponChoose>();
        });
    }
    void TearDown() override {
        PlayerDirection::AiForPlayerOne = false;
        GameParameter::controllVersion = ControllVersion::TwoHand;
        FrameworkTest::TearDown();
    }
};

}  // namespace test
