#pragma once
// The survival round table: one row per round, "numberAI,SumAttackRound". A round has enemies of levels
// 1..numberAI, the same number of each: SumAttackRound / (1 + 2 + ... + numberAI), the remainder dropped.
// Rounds past the last row repeat the last row.

#include <string>
#include <string_view>
#include <vector>

namespace duel {

// Enemy levels HP1..HP8, HP_Boss1 and HP_Boss2: a round cannot ask for more levels than there are pools.
inline constexpr int kSurvivalEnemyLevels = 10;
// A round larger than this is a typing slip in the table, not a wave anyone can fight (or pool).
inline constexpr int kMaxSurvivalEnemiesPerRound = 200;

struct SurvivalRound {
    int numberAI = 1;         // enemy levels in the round, 1..numberAI
    int SumAttackRound = 1;   // the round's strength: an enemy of level L counts L
    int enemiesPerLevel = 1;  // SumAttackRound / (1 + ... + numberAI); always at least 1
    int TotalEnemies() const { return enemiesPerLevel * numberAI; }
};

// Parses the table's text. Rows are split at line feeds; white space (a carriage return too) around a
// number is accepted and anything after a second comma is ignored. A blank row (a trailing line feed
// included), a row that is not two whole numbers, or a row whose round would have no enemies, too many
// levels or too many enemies is skipped with a line in `problems` (which may be null), so every round
// returned has at least one enemy and can end.
std::vector<SurvivalRound> ParseSurvivalRoundTable(std::string_view text, std::vector<std::string>* problems);

// The row of round `round` (from 1): rounds past the table repeat its last row, rounds below 1 use the
// first. Null for an empty table.
const SurvivalRound* SurvivalRoundFor(const std::vector<SurvivalRound>& rounds, int round);

}  // namespace duel
