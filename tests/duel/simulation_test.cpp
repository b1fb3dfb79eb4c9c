// Computer-against-computer matches through the real round flow, as `vorlane --simulate` plays them: they
// finish, their rounds add up, and a seed replays them exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "content/duel_simulation.h"
#include "content/registry.h"
#include "duel/player_direction.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/store/prefs.h"
#include "tests/support/temp_dir.h"

namespace {

// Plays matches inside the test process and checks the returned records instead of printed text.
// Simulate builds a whole program state per call: it opens the store on an empty folder, seeds the
// generator, loads the first scene and runs one frame before the matches start. Two calls thus
// differ only in seed and settings, which the replay test relies on.
std::vector<content::SimulatedMatch> Simulate(uint64_t seed, const content::SimulationSettings& settings) {
    test::TempDir dir;
    engine::Prefs::Get().Open(dir.path());
    // Seeded before the scenes load, so random draws made during loading are replayed too.
    engine::Random::Seed(seed);
    std::vector<content::SimulatedMatch> out;
    {
        // The inner scope destroys the engine while the store is still open, and the folder
        // outlives both.
        engine::Engine engine;
        RegisterContent(engine);
        engine.LoadScene("Splash");
        engine.RunFrame();
        out = content::SimulateMatches(engine, settings);
    }
    engine::Prefs::Get().Close();
    return out;
}

TEST(Simulation, MatchesFinishAsBestOfThreeAndLeaveTheSwitchAsItWas) {
    content::SimulationSettings s;
    s.matches = 3;
    const auto matches = Simulate(7, s);
    ASSERT_EQ(matches.size(), 3u);
    for (const auto& m : matches) {
        EXPECT_TRUE(m.finished);
        // Together with the next check this allows only 2-0 and 2-1, either way round.
        EXPECT_EQ(std::max(m.leftRounds, m.rightRounds), 2);
        EXPECT_LE(std::min(m.leftRounds, m.rightRounds), 1);
        ASSERT_EQ(static_cast<int>(m.rounds.size()), m.leftRounds + m.rightRounds);
        int left = 0;
        for (size_t i = 0; i < m.rounds.size(); ++i) {
            const auto& r = m.rounds[i];
            EXPECT_EQ(r.round, static_cast<int>(i) + 1);
            EXPECT_GT(r.steps, 0);
            // "time limit" is not accepted here: with the default step limit these fights must end
            // by themselves.
            EXPECT_TRUE(r.cause == "health" || r.cause == "kill zone") << r.cause;
            EXPECT_TRUE(r.map >= 0 && r.map <= 39 && r.map != 21) << r.map;
            left += r.leftWon;
        }
        EXPECT_EQ(left, m.leftRounds);
    }
    // The switch is static and outlives the engine, so a value left on would carry over into later
    // tests.
    EXPECT_FALSE(PlayerDirection::AiForPlayerOne);
}

TEST(Simulation, SameSeedReplaysTheSameMatches) {
    content::SimulationSettings s;
    s.matches = 2;
    s.aiLeft = 3;
    s.aiRight = 7;
    const auto a = Simulate(42, s);
    const auto b = Simulate(42, s);
    ASSERT_EQ(a.size(), b.size());
    for (size_t m = 0; m < a.size(); ++m) {
        // Stops before the loop indexes `b` past its end when the round counts differ.
        ASSERT_EQ(a[m].rounds.size(), b[m].rounds.size());
        for (size_t r = 0; r < a[m].rounds.size(); ++r) {
            EXPECT_EQ(a[m].rounds[r].steps, b[m].rounds[r].steps);
            EXPECT_EQ(a[m].rounds[r].leftWon, b[m].rounds[r].leftWon);
            EXPECT_EQ(a[m].rounds[r].map, b[m].rounds[r].map);
            EXPECT_EQ(a[m].rounds[r].cause, b[m].rounds[r].cause);
        }
    }
}

TEST(Simulation, StalemateIsDecidedByHealthThroughTheRoundFlow) {
    content::SimulationSettings s;
    s.matches = 1;
    s.roundStepLimit = 30;  // shorter than any real fight
    const auto matches = Simulate(3, s);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_TRUE(matches[0].finished);
    int timed = 0;
    // One timed round is enough, as a round may still end otherwise within the 30 steps.
    for (const auto& r : matches[0].rounds) timed += r.cause == "time limit";
    EXPECT_GT(timed, 0);
}

}  // namespace
