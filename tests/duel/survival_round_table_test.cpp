// The survival round table: what each row becomes, and how rows a round could never end on are refused.

#include "duel/survival_round_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using duel::ParseSurvivalRoundTable;
using duel::SurvivalRound;

struct Expected {
    // Rows with 1 to 10 levels are accepted here; 0, -3 and 11 are refused.
    int numberAI;
    // The row's second number, kept as written even when the division leaves a remainder: "4,25"
    // still holds 25.
    int SumAttackRound;
    // Whole-number result of SumAttackRound divided by 1 + 2 + ... + numberAI. "3,30" gives 30 / 6
    // = 5, and "4,25" gives 25 / 10 = 2 with the remainder dropped.
    int enemiesPerLevel;
};

struct TableCase {
    const char* name;
    std::string text;
    std::vector<Expected> rounds;
    // Number of rows refused. A blank row counts, so "1,3\n" expects 1 for the empty row after its
    // line feed, while wholly empty text expects 0.
    size_t problems;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in TableCase's namespace;
// otherwise failures print the case as raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class SurvivalRoundTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(SurvivalRoundTable, ParsesRowsAndReportsTheRest) {
    const TableCase& c = GetParam();
    std::vector<std::string> problems;
    const std::vector<SurvivalRound> rounds = ParseSurvivalRoundTable(c.text, &problems);
    // Must be the fatal ASSERT form: the loop indexes both vectors by the same i.
    ASSERT_EQ(rounds.size(), c.rounds.size());
    for (size_t i = 0; i < rounds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rounds[i].numberAI, c.rounds[i].numberAI);
        EXPECT_EQ(rounds[i].SumAttackRound, c.rounds[i].SumAttackRound);
        EXPECT_EQ(rounds[i].enemiesPerLevel, c.rounds[i].enemiesPerLevel);
        EXPECT_GE(rounds[i].TotalEnemies(), 1);
    }
    // The count can be wrong while the list is empty, so front() needs the check.
    EXPECT_EQ(problems.size(), c.problems) << (problems.empty() ? "" : problems.front());
    // The same text without a problem list must parse the same and not crash.
    EXPECT_EQ(ParseSurvivalRoundTable(c.text, nullptr).size(), c.rounds.size());
}

// Some rows fail on one limit only: "11,660" would give 660 / 66 = 10 per level but has too many
// levels, "3,5" gives 5 / 6 = 0, and "2,603" gives 603 / 3 = 201. Case names become test names, so
// they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SurvivalRoundTable,
    ::testing::Values(
        TableCase{"ThreeLevelsThirty", "3,30", {{3, 30, 5}}, 0},
        TableCase{"RemainderDropped", "4,25\n2,7", {{4, 25, 2}, {2, 7, 2}}, 0},
        TableCase{"OneLevelSeven", "1,7", {{1, 7, 7}}, 0},
        TableCase{"ExactMinimum", "10,55", {{10, 55, 1}}, 0},
        TableCase{"SpacesAndCrlfAccepted", " 3 , 30 \r\n2,6\r", {{3, 30, 5}, {2, 6, 2}}, 0},
        TableCase{"AfterSecondCommaIgnored", "2,6,whatever,9", {{2, 6, 2}}, 0},
        TableCase{"EmptyText", "", {}, 0}, TableCase{"TrailingLineFeed", "1,3\n", {{1, 3, 3}}, 1},
        TableCase{"BlankRowsBetween", "1,3\n\n  \r\n2,6", {{1, 3, 3}, {2, 6, 2}}, 2},
        TableCase{"OneNumber", "3\n1,2", {{1, 2, 2}}, 1},
        TableCase{"NotNumbers", "a,b\n3.5,10\n2,6x\n,6\n2,", {}, 5}, TableCase{"ZeroLevels", "0,10", {}, 1},
        TableCase{"NegativeLevels", "-3,30", {}, 1}, TableCase{"MoreLevelsThanPools", "11,660", {}, 1},
        TableCase{"TooWeakForOneEach", "3,5\n2,2", {}, 2}, TableCase{"NegativeStrength", "2,-30", {}, 1},
        TableCase{"TooManyEnemies", "1,201\n2,603", {}, 2},
        TableCase{"AtEnemyCap", "1,200", {{1, 200, 200}}, 0},
        TableCase{"OutOfThirtyTwoBits", "1,99999999999\n99999999999,1", {}, 2},
        TableCase{"BadRowSkippedGoodKept", "1,3\n0,0\n2,6", {{1, 3, 3}, {2, 6, 2}}, 1}),
    [](const ::testing::TestParamInfo<TableCase>& p) { return std::string(p.param.name); });

TEST(SurvivalRoundTableLookup, RoundsPastTheTableRepeatTheLastRow) {
    const std::vector<SurvivalRound> rounds = ParseSurvivalRoundTable("1,3\n2,6\n3,30", nullptr);
    ASSERT_EQ(rounds.size(), 3u);
    // Rounds count from 1, and the result points into the vector passed in, so that vector must
    // outlive it. Round 0 falls back to the first row, and an empty table gives null.
    EXPECT_EQ(duel::SurvivalRoundFor(rounds, 1), &rounds[0]);
    EXPECT_EQ(duel::SurvivalRoundFor(rounds, 3), &rounds[2]);
    EXPECT_EQ(duel::SurvivalRoundFor(rounds, 4), &rounds[2]);
    EXPECT_EQ(duel::SurvivalRoundFor(rounds, 1000), &rounds[2]);
    EXPECT_EQ(duel::SurvivalRoundFor(rounds, 0), &rounds[0]);
    EXPECT_EQ(duel::SurvivalRoundFor({}, 1), nullptr);
}

TEST(SurvivalRoundTableAsset, ShippedTableParsesCleanly) {
    // Binary mode hands the parser the file's line ends unchanged on every platform.
    std::ifstream in(std::string(VORLANE_ASSETS_DIR) + "/survival_rounds.txt", std::ios::binary);
    ASSERT_TRUE(in) << "assets/survival_rounds.txt missing";
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    const std::vector<SurvivalRound> rounds = ParseSurvivalRoundTable(text.str(), &problems);
    // The message is evaluated only on failure, when front() exists. A line feed after the last
    // row of the asset would fail here, since it counts as a blank row.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(rounds.size(), 30u);
    for (const SurvivalRound& r : rounds) EXPECT_LE(r.numberAI, 10);  // ten enemy levels, HP1 to HP_Boss2
}

}  // namespace
