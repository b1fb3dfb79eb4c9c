/*
 * Turns the survival table's text into checked rounds and looks a round up by number. The parser
 * takes one row at a time and either appends a finished round or reports why the row was dropped,
 * then goes on, so a bad row does not cost the others. The lookup counts accepted rows only: a
 * skipped row moves the rows after it one round earlier.
 */
#include "duel/survival_round_table.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

namespace duel {

namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole decimal number filling the field, within 32 bits.
std::optional<int32_t> ParseInt(std::string_view field) {
    field = Trim(field);
    if (field.empty()) return std::nullopt;
    // from_chars reads a leading minus but not a plus.
    if (field.front() == '+') field.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops without an error at the first foreign character, so "12x" yields 12; only
    // the end pointer shows the leftover.
    if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

void Report(std::vector<std::string>* problems, size_t row, const std::string& what) {
    if (problems) problems->push_back("survival round table, row " + std::to_string(row) + ": " + what);
}

}  // namespace

std::vector<SurvivalRound> ParseSurvivalRoundTable(std::string_view text,
                                                   std::vector<std::string>* problems) {
    std::vector<SurvivalRound> rounds;
    size_t rowNumber = 0;
    size_t start = 0;
    // With <= the empty piece after a final line feed still counts as a row: "3,20\n" has length
    // 5, and the second pass starts at 5, finds a blank row and stops.
    while (start <= text.size()) {
        const size_t lf = text.find('\n', start);
        const size_t end = lf == std::string_view::npos ? text.size() : lf;
        const std::string_view row = text.substr(start, end - start);
        ++rowNumber;
        start = end + 1;
        const bool last = lf == std::string_view::npos;

        if (Trim(row).empty()) {
            // An empty text is an empty table; a lone trailing line feed is common and harmless.
            if (!(last && rowNumber == 1)) Report(problems, rowNumber, "blank row skipped");
            if (last) break;
            continue;
        }
        const size_t comma = row.find(',');
        if (comma == std::string_view::npos) {
            Report(problems, rowNumber,
                   "expected two numbers separated by a comma: \"" + std::string(row) + "\"");
        } else {
            const std::string_view second = row.substr(comma + 1);
            const auto numberAI = ParseInt(row.substr(0, comma));
            // Without a second comma find gives npos, and substr then takes the whole rest.
            const auto sumAttack = ParseInt(second.substr(0, second.find(',')));
            if (!numberAI || !sumAttack) {
                Report(problems, rowNumber, "not two whole numbers: \"" + std::string(row) + "\"");
            } else if (*numberAI < 1 || *numberAI > kSurvivalEnemyLevels) {
                Report(problems, rowNumber,
                       "numberAI " + std::to_string(*numberAI) + " outside 1.." +
                           std::to_string(kSurvivalEnemyLevels));
            } else {
                // The range check above keeps the sum between 1 and 55, so the division cannot
                // meet zero. For "3,20" the sum is 6 and perLevel 3: nine enemies, with 2 of the
                // strength unused.
                const int sum = *numberAI * (*numberAI + 1) / 2;
                const int perLevel = *sumAttack / sum;  // truncated: the remainder is dropped
                // Zero and negative strengths end here too.
                if (perLevel < 1) {
                    Report(problems, rowNumber,
                           "SumAttackRound " + std::to_string(*sumAttack) + " below " + std::to_string(sum) +
                               " gives a round with no enemies");
                } else if (static_cast<int64_t>(perLevel) * *numberAI > kMaxSurvivalEnemiesPerRound) {
                    Report(problems, rowNumber,
                           "round of " + std::to_string(static_cast<int64_t>(perLevel) * *numberAI) +
                               " enemies exceeds " + std::to_string(kMaxSurvivalEnemiesPerRound));
                } else {
                    rounds.push_back({*numberAI, *sumAttack, perLevel});
                }
            }
        }
        if (last) break;
    }
    return rounds;
}

// The result points into the caller's vector, so it holds only until that vector changes or is
// destroyed.
const SurvivalRound* SurvivalRoundFor(const std::vector<SurvivalRound>& rounds, int round) {
    if (rounds.empty()) return nullptr;
    if (round < 1) return &rounds.front();
    if (static_cast<size_t>(round) >= rounds.size()) return &rounds.back();
    return &rounds[static_cast<size_t>(round) - 1];
}

}  // namespace duel
