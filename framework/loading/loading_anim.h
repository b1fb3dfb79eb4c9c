#pragma once
// LoadingAnim: the overlays shown while a duel scene loads. Three faces, each an object of the scene:
//   - the loading overlay `Loading`: the two fighters of the coming match as stick figures, shown by
//     CallStartLoading before a mode button's transition and ended by the duel scene's own copy
//     (CallEndLoading);
//   - the quick-match search overlay `online_Loading`: the player's profile beside an opponent being searched
//     for; t in [4, 6) s after the start a success animation plays and 1.5 s later the match starts, whatever
//     the opponent search answered (so 5.5 to 7.5 s from the button to the carrier's transition);
//   - a short notice thanking the player after an advert.
// One per scene, reached through Instance(); it does not survive loads. Every wait runs in unscaled time, so
// an overlay over a frozen duel (time scale 0) still ends.
//
// The leaderboard client that finds a real opponent is not wired yet: until it is, the search presents one of
// the overlay's own default opponents (`defaultOpponents`), drawn at random, through ShowOpponent, which is
// also what the client calls with the server's answer.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/singleton.h"

namespace engine {
class Animator;
class GameObject;
namespace ui {
class FigureImage;
class Image;
class RawImage;
class Text;
}  // namespace ui
}  // namespace engine

class LoadingAnim final : public Singleton<LoadingAnim> {
public:
    static constexpr const char* kTypeName = "LoadingAnim";
    static constexpr float kReferenceAspect = 1.777778f;  // 16:9: narrower screens scale the overlays up
    static constexpr float kSearchMinSeconds = 4;         // the search lasts t in [4, 6) seconds
    static constexpr float kSearchMaxSeconds = 6;
    static constexpr float kSuccessSeconds = 1.5f;  // success animation before the match starts
    static constexpr float kNoticeSeconds = 3;      // the after-advert notice

    // A profile the search can present while no server answers.
    struct Opponent {
        std::string name;
        std::string countryCode;  // lower case, the flag sprite's name
    };

    // Scene objects; any may be empty.
    engine::Handle<engine::GameObject> Loading;
    engine::Handle<engine::ui::FigureImage> skinCharacter_Left, skinCharacter_Right;
    engine::Handle<engine::Animator> loadingAnimator;
    static constexpr const char* animStart = "StartLoadingAnimation";
    static constexpr const char* animEnd = "EndLoadingAnimation";
    float time = 3;  // seconds the end animations run before the overlay hides
    std::string idPlayer = "char_default", idPlayer2 = "char_default";

    engine::Handle<engine::GameObject> online_Loading;
    engine::Handle<engine::ui::FigureImage> online_skinCharacter_Left, online_skinCharacter_Right;
    engine::Handle<engine::Animator> online_loadingAnimator;
    engine::Handle<engine::ui::RawImage> avatarPlayer1, avatarPlayer2;
    engine::Handle<engine::ui::Image> flagPlayer1, flagPlayer2;
    engine::Handle<engine::ui::Text> namePlayer1, namePlayer2;
    engine::Handle<engine::ui::Image> avatarCharacter1;
    engine::Handle<engine::GameObject> popupRewardWatchAds, contentAdsInter, contentAdsReward;
    static constexpr const char* online_animStart = "StartLoadingOnlineAnimation";
    static constexpr const char* online_animSuccess = "LoadingOnlineSuccessAnimation";
    static constexpr const char* online_animEnd = "EndLoadingOnlineAnimation";
    std::string online_idPlayer = "char_default", online_idPlayer2 = "char_default";

    std::vector<Opponent> defaultOpponents;  // set on the scene object
    std::string flagSheet = "flags";         // the flag atlas: one sprite per lower-case country code

    // What the last search did, for the runner and tests.
    float lastSearchSeconds = 0;  // the drawn t
    bool searching = false;       // between the search's start and the match start (or the back button)
    Opponent shownOpponent;
    // The opponent the last search presented, in whichever scene: the duel's own overlay shows it again
    // while it fades out, as the overlay does not survive the load.
    static inline Opponent presentedOpponent;

    void Start() override;

    void CallStartLoading();
    void ResetSkin();
    void ResetSkinOnline();
    void CallEndLoading();
    void HideLoading();
    void DisableLoading();
    void CallStartLoadingOnline();
    void CallEndLoadingOnline();
    void ButtonBackMenu();
    void NoticeAdsInter();
    void NoticeAdsReward();

    // Fills the opponent's side of the search overlay.
    void ShowOpponent(const Opponent& opponent);

private:
    engine::Routine Search(float seconds);
    engine::Routine HideAfter(engine::Handle<engine::GameObject> what, float seconds);
    void Dress(engine::ui::FigureImage* figure, const std::string& id);
    void ShowPlayerProfile();
    engine::RoutineId searchRoutine_;
    engine::RoutineId hideLoadingRoutine_;
    engine::RoutineId hideOnlineRoutine_;
    engine::RoutineId hideNoticeRoutine_;
};

// Animates a "LOADING" text with one to three dots, one change every 0.25 s, for as long as it lives.
class TextLoading final : public engine::Component {
public:
    static constexpr float kStepSeconds = 0.25f;
    engine::Handle<engine::ui::Text> text;  // the object's own text when unset

    void Start() override;

private:
    engine::Routine Dots();
};
