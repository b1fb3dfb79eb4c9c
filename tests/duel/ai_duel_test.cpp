// Computer against computer on the sandbox duel: at every level and seed the round ends with a winner within
// a bounded number of steps, no body ever holds a NaN, and the same seed plays the same round.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/duel/duel_fixture.h"

namespace {

struct DuelOutcome {
    int steps = -1;  // the step the round ended on, -1 when it did not within the bound
    int leftWins = 0, rightWins = 0;
    float leftHp = 0, rightHp = 0;
    bool finite = true;
};

class AiDuelTest : public duel_test::DuelScene,
                   public ::testing::WithParamInterface<std::pair<int, uint64_t>> {
protected:
    // A whole round: 3000 steps (a minute of play) bound it; tuned rounds last 10 to 25 s.
    DuelOutcome Play(int level, uint64_t seed, int bound = 3000) {
        engine::Random::Seed(seed);
        PlayerDirection::AiForPlayerOne = true;
        GameManager* carrier = AddCarrier(level);
        Manager* manager = AddManager(GameMode::QuickPlay);
        Load();
        DuelOutcome out;
        for (int i = 0; i < bound; ++i) {
            Step();
            if (!AllBodiesFinite()) out.finite = false;
            if (manager->gameState == GameState::EndGame) {
                out.steps = i;
                break;
            }
        }
        out.leftWins = carrier->GaucheVictory;
        out.rightWins = carrier->DroiteVictory;
        out.leftHp = leftBar->Hp;
        out.rightHp = rightBar->Hp;
        return out;
    }
};

TEST_P(AiDuelTest, EndsWithAWinnerWithinAMinuteAndNoNaN) {
    const auto [level, seed] = GetParam();
    const DuelOutcome out = Play(level, seed);
    EXPECT_TRUE(out.finite);
    ASSERT_GE(out.steps, 0) << "no winner after 3000 steps";
    EXPECT_GT(out.steps, 50);  // not decided before the fighters even met
    EXPECT_GE(out.leftWins + out.rightWins, 1);
    // The winner is the side whose bar is not empty (or the side that did not fall).
    if (out.leftWins && !out.rightWins) {
        EXPECT_GT(out.leftHp, 0);
    }
    if (out.rightWins && !out.leftWins) {
        EXPECT_GT(out.rightHp, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(LevelsAndSeeds, AiDuelTest,
                         ::testing::Values(std::pair{1, 1ull}, std::pair{1, 7ull}, std::pair{3, 2ull},
                                           std::pair{5, 3ull}, std::pair{5, 11ull}, std::pair{7, 4ull},
                                           std::pair{9, 5ull}, std::pair{9, 13ull}),
                         [](const auto& p) {
                             return "Level" + std::to_string(p.param.first) + "Seed" +
                                    std::to_string(p.param.second);
                         });

class AiDuelRepeat : public AiDuelTest {};

TEST_F(AiDuelRepeat, TheSameSeedPlaysTheSameRound) {
    const DuelOutcome first = Play(6, 42);
    TearDown();
    SetUp();
    const DuelOutcome second = Play(6, 42);
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(first.leftHp, second.leftHp);
    EXPECT_EQ(first.rightHp, second.rightHp);
}

}  // namespace
