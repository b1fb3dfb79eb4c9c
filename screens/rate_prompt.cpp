#include "screens/rate_prompt.h"

#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "framework/database.h"
#include "services/store/store_page.h"

namespace screens {

namespace {
constexpr int kGiftAfterWins = 4;  // won matches before the rate gift
constexpr int kDay2Wins = 2;       // wins on login day 2 before the first rate-us
constexpr int kDay3Wins = 1;       // wins on login day 3 before the second
constexpr int kStoreStars = 5;     // a choice of this many opens the store page
}  // namespace

RatePrompt RatingStep(Database& db, bool leftWon, int firstRate, int loginDay, int starRate, int* nextStage) {
    if (nextStage) *nextStage = firstRate;
    if (leftWon) {
        if (firstRate == 0)
            ++db.countShowRate;
        else if (firstRate == 1 && loginDay == 2)
            ++db.countShowRateDay2;
        else if (firstRate == 2 && loginDay == 3)
            ++db.countShowRateDay3;
    }
    // A player who gave five stars is not asked again by the end screens.
    RatePrompt prompt = RatePrompt::None;
    int stage = firstRate;
    if (firstRate == 0 && db.countShowRate == kGiftAfterWins) {
        prompt = RatePrompt::RateGift;
        stage = 1;
    } else if (firstRate == 1 && db.countShowRateDay2 == kDay2Wins && starRate != kStoreStars) {
        prompt = RatePrompt::RateUs;
        stage = 2;
    } else if (firstRate == 2 && db.countShowRateDay3 == kDay3Wins && starRate != kStoreStars) {
        prompt = RatePrompt::RateUs;
        stage = 3;
    }
    if (nextStage) *nextStage = stage;
    return prompt;
}

void RateUsStars(const std::vector<engine::Handle<engine::ui::Image>>& stars, int chosen,
                 const engine::Sprite* starOn, const engine::Sprite* starOff) {
    for (size_t i = 0; i < stars.size(); ++i)
        if (engine::ui::Image* star = stars[i].Get())
            star->sprite = static_cast<int>(i) < chosen ? starOn : starOff;
}

void StoreStarChoice(int index) {
    engine::Prefs::Get().SetInt(kKeyStarRate, index);
    if (index >= kStoreStars) services::OpenStorePage();
}

}  // namespace screens
