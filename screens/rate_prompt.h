#pragma once
// The rating prompts: the rate-gift popup after the fourth won match, and the rate-us popup with its five
// stars on the second and on the third login day. The end screens of the duel run the rating step; the
// duel's interface and the menu each own a rate-us popup, whose stars behave alike through RateUsStars.

#include <vector>

#include "engine/core/object.h"

class Database;
namespace engine {
class GameObject;
class Sprite;
namespace ui {
class Image;
}
}  // namespace engine

namespace screens {

inline constexpr const char* kKeyFirstRate =
    "FirstRate";                                         // the prompt stage: 0 none, 1 gift, 2 and 3 rate-us
inline constexpr const char* kKeyStarRate = "StarRate";  // the stars last chosen, 0 before any
inline constexpr int kRateGiftWeaponIndex = 14;          // the rate gift's weapon (id 15)

enum class RatePrompt { None, RateGift, RateUs };

// The rating step of a story, quick or two-player end screen: a win counts toward the stage in force
// (`firstRate` the stage, `loginDay` the login-day count), then the prompt whose condition holds, if any,
// with the stage it moves to in `nextStage`. Writes the record's counters (saved by the end screen right
// after).
RatePrompt RatingStep(Database& db, bool leftWon, int firstRate, int loginDay, int starRate, int* nextStage);

// The stars of a rate-us popup: `chosen` of them lit (0 = all off).
void RateUsStars(const std::vector<engine::Handle<engine::ui::Image>>& stars, int chosen,
                 const engine::Sprite* starOn, const engine::Sprite* starOff);

// Stores the choice of `index` stars (1..5); five also opens the game's store page.
void StoreStarChoice(int index);

}  // namespace screens
