// What the duel scene "GamePlay" draws on its bars and fighters, read from a real load of the scene in each
// mode: the two labels of every health bar and how they fade, and the outline pieces of the fighters' parts
// with the colour the outline option and the body colour give them.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "duel/barre.h"
#include "duel/game_manager.h"
#include "duel/markers.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "tests/screens/ingame_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;

class DuelDressingTest : public test::InGameTest {
protected:
    // A match of `mode` with the carrier's outline options set before the duel scene loads.
    void LoadDuel(GameMode mode, bool outlineLeft = true, Color colourLeft = Color::White(),
                  bool outlineRight = true, Color colourRight = Color::White()) {
        Manager& m = StartMenuAfterTutorial();
        m.gameMode = mode;
        m.ResetStory();
        GameManager& carrier = Carrier();
        carrier.Survival = mode == GameMode::Survival;
        carrier.TwoPlayerSurvival = false;
        carrier.Outline1 = outlineLeft;
        carrier.skinColor = colourLeft;
        carrier.Outline2 = outlineRight;
        carrier.skinColor2 = colourRight;
        Engine().LoadScene("GamePlay");
        Step(1);
        ASSERT_EQ(engine::ActiveScene().name(), "GamePlay");
    }
    static barre* Bar(const char* name) {
        GameObject* go = Find(name);
        return go ? go->GetComponent<barre>() : nullptr;
    }
    static std::vector<Articulation*> Outlines(const char* fighter) {
        return Find(fighter)->GetComponentsInChildren<Articulation>(true);
    }
};

constexpr const char* kBars[] = {"BarreGauche", "BarreDroite"};

TEST_F(DuelDressingTest, EveryBarOfEveryModeCarriesItsTwoLabelsOnItsFrame) {
    for (GameMode mode : {GameMode::Story, GameMode::QuickPlay, GameMode::TwoPlayer, GameMode::Survival}) {
        LoadDuel(mode);
        for (const char* name : kBars) {
            SCOPED_TRACE(std::string(name) + " in mode " + std::to_string(static_cast<int>(mode)));
            barre* bar = Bar(name);
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(bar->TexteVert);
            ASSERT_TRUE(bar->TexteRouge);
            EXPECT_NE(bar->TexteVert.Get(), bar->TexteRouge.Get());
            ASSERT_NE(bar->TexteVert->sprite, nullptr);
            ASSERT_NE(bar->TexteRouge->sprite, nullptr);
            // Hidden and shown with the bar's frame, but not shrunk with the bar itself.
            const engine::Transform* frame = bar->transform().parent();
            for (engine::SpriteRenderer* label : {bar->TexteVert.Get(), bar->TexteRouge.Get()}) {
                EXPECT_EQ(label->transform().parent(), frame);
                EXPECT_NE(label->transform().parent(), &bar->transform());
            }
            const Color green = bar->TexteVert->color, red = bar->TexteRouge->color;
            EXPECT_GT(green.g, green.r);
            EXPECT_GT(green.g, green.b);
            EXPECT_GT(red.r, red.g);
            EXPECT_GT(red.r, red.b);
        }
    }
}

TEST_F(DuelDressingTest, LabelsShowForAHundredStepsAfterEachChangeOfHealth) {
    LoadDuel(GameMode::TwoPlayer);  // two idle humans: nothing hurts anyone unless the test does
    barre* left = Bar("BarreGauche");
    barre* right = Bar("BarreDroite");
    ASSERT_TRUE(left && right);
    ASSERT_TRUE(left->TexteVert && left->TexteRouge && right->TexteVert && right->TexteRouge);
    ASSERT_TRUE(left->gameObject().activeInHierarchy());
    ASSERT_TRUE(right->gameObject().activeInHierarchy());
    const Color green = left->TexteVert->color, red = left->TexteRouge->color;
    // Shown while the round starts, then hidden once the hundred steps are over.
    EXPECT_EQ(left->TexteVert->color.a, 1);
    EXPECT_EQ(left->TexteRouge->color.a, 1);
    Step(150);
    ASSERT_EQ(left->Hp, 1);
    ASSERT_EQ(right->Hp, 1);
    for (barre* bar : {left, right}) {
        EXPECT_EQ(bar->TexteVert->color.a, 0);
        EXPECT_EQ(bar->TexteRouge->color.a, 0);
    }

    left->Hp = 0.8f;  // a hit on the left fighter
    Step(1);
    EXPECT_EQ(left->TexteVert->color.a, 1);
    EXPECT_EQ(left->TexteRouge->color.a, 1);
    EXPECT_EQ(right->TexteVert->color.a, 0);  // the other bar did not change
    EXPECT_EQ(right->TexteRouge->color.a, 0);
    Step(99);
    EXPECT_EQ(left->TexteVert->color.a, 1);
    EXPECT_EQ(left->TexteRouge->color.a, 1);
    Step(1);
    EXPECT_EQ(left->TexteVert->color.a, 0);
    EXPECT_EQ(left->TexteRouge->color.a, 0);
    // Only the alpha fades: the labels keep their colours.
    for (auto [label, colour] :
         {std::pair{left->TexteVert.Get(), green}, std::pair{left->TexteRouge.Get(), red}}) {
        EXPECT_EQ(label->color.r, colour.r);
        EXPECT_EQ(label->color.g, colour.g);
        EXPECT_EQ(label->color.b, colour.b);
    }
}

// The parts of a fighter that carry an outline piece, by their object names.
constexpr const char* kLeftParts[] = {"Tete", "Corps",      "Corps 2", "jambe",  "jambe 2", "pied",  "pied 2",
                                      "bras", "avant bras", "bout",    "bras 3", "bras 2",  "main 2"};
constexpr const char* kRightParts[] = {"Tete (3)", "Corps d",    "Corps 2 d", "jambe",      "jambe 2",
                                       "pied",     "pied 2",     "bras",      "avant bras", "bout2",
                                       "bras 3",   "bras 2 (3)", "main 2d"};

TEST_F(DuelDressingTest, EveryBodyPartHasAnOutlineColouredByTheOutlineOptionAndTheBodyColour) {
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    struct Case {
        bool outline;
        Color body;
        bool kept;
        Color drawn;
    } cases[] = {
        {true, black, true, white},                  // a black fighter's outline turns white
        {true, {0.8f, 0.1f, 0.1f, 1}, true, black},  // on any other body the outline stays black
        {false, black, false, black},                // outline off: the pieces are gone
    };
    for (const Case& c : cases) {
        // The left fighter takes the case; the right one keeps a plain outline on a grey body.
        LoadDuel(GameMode::QuickPlay, c.outline, c.body, true, {0.5f, 0.5f, 0.5f, 1});
        for (auto [fighter, parts, kept, drawn] : {std::tuple{"Perso", &kLeftParts, c.kept, c.drawn},
                                                   std::tuple{"Perso 2", &kRightParts, true, black}}) {
            SCOPED_TRACE(std::string(fighter) + (c.outline ? " outline on" : " outline off"));
            const std::vector<Articulation*> pieces = Outlines(fighter);
            if (!kept) {
                EXPECT_TRUE(pieces.empty());
                continue;
            }
            EXPECT_EQ(pieces.size(), std::size(*parts));
            for (const char* part : *parts) {
                engine::Transform* t = Find(fighter)->transform().Find(part);
                ASSERT_NE(t, nullptr) << part;
                Articulation* piece = t->gameObject().GetComponentInChildren<Articulation>(true);
                ASSERT_NE(piece, nullptr) << part;
                auto* sr = piece->gameObject().GetComponent<engine::SpriteRenderer>();
                ASSERT_NE(sr, nullptr) << part;
                ASSERT_NE(sr->sprite, nullptr) << part;
                EXPECT_EQ(sr->color, drawn) << part;
                // Drawn just behind its part, on its part.
                EXPECT_LT(sr->sortingOrder,
                          t->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder)
                    << part;
                EXPECT_EQ(piece->transform().position().xy(), t->position().xy()) << part;
            }
        }
    }
}

}  // namespace
