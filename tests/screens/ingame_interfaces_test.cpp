// The layers below the in-game interface reach it through interfaces of their own: the round flow and the
// back key as a RoundInterface, the duel as a duel::GamePlayEvents, and the loading overlay reaches the
// match carrier as a MatchCarrier. Each answers the object of the open scene, and nothing once that object
// is gone; none of them ever makes one.

#include "duel/gameplay_events.h"
#include "framework/interface_lookup.h"
#include "framework/match_carrier.h"
#include "framework/round_interface.h"
#include "tests/screens/ingame_fixture.h"

namespace test {
namespace {

class InGameInterfacesTest : public InGameTest {
protected:
    static RoundInterface* Round() { return InterfaceLookup<RoundInterface>::Find(); }
    static duel::GamePlayEvents* Events() { return InterfaceLookup<duel::GamePlayEvents>::Find(true); }
};

TEST_F(InGameInterfacesTest, TheDuelScenesInterfaceAnswersWhileItsSceneIsOpen) {
    StartMatch(GameMode::QuickPlay);
    UIGamePlayManager* ui = &Ui();
    EXPECT_EQ(Round(), static_cast<RoundInterface*>(ui));
    EXPECT_EQ(Events(), static_cast<duel::GamePlayEvents*>(ui));

    Engine().LoadScene("Menu1");
    EXPECT_EQ(Round(), nullptr);
    EXPECT_EQ(Events(), nullptr);
    EXPECT_EQ(engine::FindObject("UIGamePlayManager (Singleton)", true), nullptr);
    EXPECT_EQ(UIGamePlayManager::LiveInstance(), nullptr);

    // The next duel's own interface, not a leftover of the first.
    Engine().LoadScene("GamePlay");
    Step(1);
    ASSERT_NE(Round(), nullptr);
    EXPECT_EQ(Round(), static_cast<RoundInterface*>(&Ui()));
}

TEST_F(InGameInterfacesTest, ADestroyedInterfaceIsGoneAtOnce) {
    StartMatch(GameMode::Survival);
    engine::Destroy(&Ui().gameObject());
    // Freed only at the end of the frame, but no layer below may reach it any more.
    EXPECT_EQ(Round(), nullptr);
    EXPECT_EQ(Events(), nullptr);
}

TEST_F(InGameInterfacesTest, TheMatchCarrierIsTheSurvivingGameManager) {
    StartMatch(GameMode::QuickPlay);
    ASSERT_NE(GameManager::instance.Get(), nullptr);
    EXPECT_EQ(MatchCarrier::current.Get(), static_cast<MatchCarrier*>(GameManager::instance.Get()));
    // A copy brought by a later scene is not the carrier, even for the frame it lives.
    engine::GameObject* copy = engine::ActiveScene().CreateObject("GameManager");
    copy->AddComponent<GameManager>();
    EXPECT_EQ(MatchCarrier::current.Get(), static_cast<MatchCarrier*>(GameManager::instance.Get()));
    engine::Destroy(&GameManager::instance->gameObject());
    EXPECT_EQ(MatchCarrier::current.Get(), nullptr);
}

}  // namespace
}  // namespace test
