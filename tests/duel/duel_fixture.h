#pragma once
// A headless duel: a fresh engine with its own data folder, the sandbox duel scene (ground, a pit, both
// fighters from the prefab, their bars and sticks), and optionally the persistent manager and the match
// set-up carrier the real game has. Steps are frames of 0.02 s, one physics step each.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/prefab_fighter.h"
#include "content/registry.h"
#include "duel/barre.h"
#include "duel/game_manager.h"
#include "duel/player_direction.h"
#include "duel/survival_hooks.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "framework/game_parameter.h"
#include "framework/manager.h"
#include "tests/support/temp_dir.h"

namespace duel_test {

class DuelScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetQuiet(true);
        engine::Prefs::Get().Open(dir_.path());
        engine::InputState::Current().Reset();
        engine::Random::Seed(1);
        PlayerDirection::AiForPlayerOne = false;
        GameParameter::controllVersion = ControllVersion::OneHand;
        SurvivalHooks::Reset();
        engine_ = std::make_unique<engine::Engine>();
        engine_->RegisterScene(content::kDuelSandboxScene, content::BuildDuelSandboxScene);
        InstallWeaponCatalog();  // as the game's start-up does, for the scenes that activate weapons
    }
    void TearDown() override {
        engine_.reset();
        engine::Prefs::Get().Close();
        PlayerDirection::AiForPlayerOne = false;
        SurvivalHooks::Reset();
    }

    // The carrier of the first scene; call before Load. Its computer level applies to both sides.
    GameManager* AddCarrier(int aiLevel = 5, bool onePlayer = true) {
        engine::GameObject* go = engine_->ActiveScene().CreateObject("GameManager");
        auto* gm = go->AddComponent<GameManager>();
        gm->AiLevel = aiLevel;
        gm->OnePlayer = onePlayer;
        return gm;
    }
    // The persistent manager, its start-up run (a first-run record in this test's data folder), in `mode`
    // with the round playing.
    Manager* AddManager(GameMode mode) {
        engine::GameObject* go = engine_->ActiveScene().CreateObject("Manager");
        Manager* m = go->AddComponent<Manager>();
        engine_->RunFrame();  // start-up
        m->gameMode = mode;
        m->gameState = GameState::Playing;
        return m;
    }
    void Load() {
        engine_->LoadScene(content::kDuelSandboxScene);
        leftBar = engine::FindObject("BarreGauche")->GetComponent<barre>();
        rightBar = engine::FindObject("BarreDroite")->GetComponent<barre>();
        leftHand = engine::FindObject("bout")->GetComponent<PlayerDirection>();
        rightHand = engine::FindObject("bout2")->GetComponent<PlayerDirection>();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine_->RunFrame();
    }
    static engine::GameObject* Object(const std::string& name) { return engine::FindObject(name, true); }
    static engine::Rigidbody2D* Body(const std::string& name) {
        engine::GameObject* go = Object(name);
        return go ? go->GetComponent<engine::Rigidbody2D>() : nullptr;
    }
    // Tilt of a body from upright, degrees in [0, 180].
    static float Tilt(const engine::Rigidbody2D& rb) { return std::fabs(engine::WrapAngle(rb.rotation())); }
    // True when every body of the scene has a finite pose and velocity.
    bool AllBodiesFinite() const {
        for (const auto& o : engine_->ActiveScene().objects())
            if (const auto* rb = o->GetComponent<engine::Rigidbody2D>())
                if (!engine::IsFinite(rb->position()) || !engine::IsFinite(rb->velocity()) ||
                    !std::isfinite(rb->rotation()))
                    return false;
        return true;
    }

    test::TempDir dir_{"vorlane-duel"};
    std::unique_ptr<engine::Engine> engine_;
    barre* leftBar = nullptr;
    barre* rightBar = nullptr;
    PlayerDirection* leftHand = nullptr;
    PlayerDirection* rightHand = nullptr;
};

// A stand-in for the other object of a contact: an object with a layer and a tag, and a report built on it.
struct FakeContact {
    explicit FakeContact(engine::Scene& scene, int layer, const char* tag,
                         const std::string& name = "other") {
        object = scene.CreateObject(name);
        object->SetLayer(layer);
        object->SetTag(tag);
    }
    engine::Collision2D Report(engine::Vec2 relativeVelocity = {}, engine::Vec2 point = {}) const {
        engine::Collision2D c;
        c.gameObject = object;
        c.transform = &object->transform();
        c.relativeVelocity = relativeVelocity;
        c.contactCount = 1;
        c.contacts[0].point = point;
        return c;
    }
    engine::GameObject* object = nullptr;
};

}  // namespace duel_test
