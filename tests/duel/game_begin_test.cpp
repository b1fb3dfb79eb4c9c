// The duel set-up on a small scene: the fighters' outline pieces, and a countdown too short to ever pass
// from 2 to 1. (The set-up in the game's own duel scene is covered by duel_scene_test.cpp.)

#include "duel/game_begin.h"

#include <gtest/gtest.h>

#include <memory>

#include "content/builders.h"
#include "duel/game_manager.h"
#include "duel/markers.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "framework/manager.h"
#include "tests/support/temp_dir.h"

namespace {

struct SceneValues {
    int count = 100;
};

class GameBeginTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::Get().Open(dir_.path());
        engine_ = std::make_unique<engine::Engine>();
        engine_->RegisterScene("Splash", [](engine::Scene& s) {
            content::BuildManagerObject(s, content::LoadFirstSceneSetting());
            s.CreateObject("GameManager")->AddComponent<GameManager>();
        });
        // The set-up first, then two fighters with two outline pieces each (one on a nested part) and a
        // body that the countdown holds.
        engine_->RegisterScene("Duel", [this](engine::Scene& s) {
            auto* setup = s.CreateObject("GameBegin")->AddComponent<GameBegin>();
            setup->count = values_.count;
            for (int side = 0; side < 2; ++side) {
                engine::GameObject* root = s.CreateObject(side == 0 ? "Perso" : "Perso 2");
                engine::GameObject* body = s.CreateObject("Corps", &root->transform());
                auto* rb = body->AddComponent<engine::Rigidbody2D>();
                (side == 0 ? setup->rbjoueur1 : setup->rbjoueur2) = rb;
                for (engine::Transform* parent : {&root->transform(), &body->transform()}) {
                    engine::GameObject* piece = s.CreateObject("Outline", parent);
                    piece->AddComponent<Articulation>();
                    piece->AddComponent<engine::SpriteRenderer>()->color = {0.2f, 0.3f, 0.4f, 1};
                }
                (side == 0 ? setup->Player1 : setup->Player2) = root;
            }
        });
        engine_->LoadScene("Splash");
        engine_->RunFrame();
        ASSERT_TRUE(Manager::database);
        Manager::database->isFirstTut = true;
    }
    void TearDown() override {
        engine_.reset();
        engine::Prefs::Get().Close();
    }

    std::vector<Articulation*> Pieces(const char* fighter) {
        return engine::FindObject(fighter, true)->GetComponentsInChildren<Articulation>(true);
    }

    test::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    SceneValues values_;
};

TEST_F(GameBeginTest, OutlinePiecesByOptionAndBodyColour) {
    struct Case {
        bool outline;
        engine::Color colour;
        size_t piecesLeft;
        bool white;
    } cases[] = {
        {true, engine::Color::Black(), 2, true},    // a black fighter gets a white outline
        {true, {0.8f, 0.1f, 0.1f, 1}, 2, false},    // another colour keeps the scene's outline colour
        {true, {0, 0, 0, 0.5f}, 2, false},          // only exactly black, alpha included
        {false, engine::Color::Black(), 0, false},  // no outline: the pieces are gone
    };
    for (const Case& c : cases) {
        GameManager& gm = *GameManager::instance;
        gm.Outline1 = c.outline;
        gm.skinColor = c.colour;
        gm.Outline2 = true;  // the other side keeps its pieces as they are
        gm.skinColor2 = {0.5f, 0.5f, 0.5f, 1};
        engine_->LoadScene("Duel");
        engine_->RunFrame();
        const auto left = Pieces("Perso");
        ASSERT_EQ(left.size(), c.piecesLeft);
        for (Articulation* a : left) {
            const engine::Color drawn = a->gameObject().GetComponent<engine::SpriteRenderer>()->color;
            EXPECT_EQ(drawn == engine::Color::White(), c.white);
        }
        const auto right = Pieces("Perso 2");
        ASSERT_EQ(right.size(), 2u);
        for (Articulation* a : right)
            EXPECT_EQ(a->gameObject().GetComponent<engine::SpriteRenderer>()->color,
                      (engine::Color{0.2f, 0.3f, 0.4f, 1}));
    }
}

TEST_F(GameBeginTest, CountdownTooShortToEndStillReleasesTheFighters) {
    for (int count : {1, 0, -5}) {
        values_.count = count;
        engine_->LoadScene("Duel");
        GameBegin* setup = engine::FindObjectOfType<GameBegin>();
        EXPECT_EQ(setup->rbjoueur1->constraints(), engine::RigidbodyConstraints2D::FreezeAll);
        engine_->RunFrame();
        EXPECT_EQ(Manager::Instance().gameState, GameState::Playing) << count;
        EXPECT_EQ(setup->rbjoueur1->constraints(), engine::RigidbodyConstraints2D::None) << count;
    }
}

TEST_F(GameBeginTest, SceneWithoutAnArenaTemplateStillSetsTheRoundUp) {
    GameManager::instance->map = 12;  // "Map13" is not registered in this small world
    engine_->LoadScene("Duel");
    GameBegin* setup = engine::FindObjectOfType<GameBegin>();
    EXPECT_EQ(setup->RandomMap, 12);
    EXPECT_FALSE(setup->placedMap);
    EXPECT_FALSE(setup->_endGame);
    setup->OnClickRate(true);  // no kill zone to answer: logged, nothing else
    EXPECT_EQ(Manager::Instance().idMap, 12);
}

}  // namespace
