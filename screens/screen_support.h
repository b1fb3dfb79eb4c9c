#pragma once
// What every screen handler does besides its own rule: the click sound, the "ui_interaction" and currency
// flow analytics, the popup entrance and exit, the back-key state, and rewarded videos that pay an action.
// Each helper goes through the shared manager of its kind (SoundManager, AnimationPopup, BackkeyManager, the
// advert service), so the screens read as the game's rules and nothing else.

#include <functional>
#include <string>

#include "framework/game_parameter.h"

namespace engine {
class Component;
class GameObject;
namespace ui {
class RectTransform;
}
}  // namespace engine

class Manager;

namespace screens {

// The game-wide manager when one runs (found in the loaded scenes if no one has asked for it yet), else null;
// never creates one.
Manager* FindManager();

// Seconds between a rewarded video's reward and the requester's action (the advert's own close animation).
constexpr float kRewardActionDelay = 0.3f;
// Seconds of the popup pop-in and pop-out used by every screen.
constexpr float kPopupSeconds = 0.25f;

void PlayClick(TypeSoundClick type);

// "ui_interaction" (action_name, value, status_location); "coin_flow" and "gem_flow" (action_name,
// action_type "in" or "out", value).
void LogUIInteraction(const std::string& actionName, const std::string& value, const std::string& location);
void LogCoinFlow(const std::string& actionName, const std::string& actionType, int value);
void LogGemFlow(const std::string& actionName, const std::string& actionType, int value);

// The popup's scale pop-in (it is activated first) and pop-out (deactivated at its end).
void ShowPopup(engine::ui::RectTransform* popup);
void HidePopup(engine::ui::RectTransform* popup);
void ShowPopup(engine::GameObject* popup);
void HidePopup(engine::GameObject* popup);

void SetBackKeyState(CurrentPopup state);

// Shows a rewarded video for `placement`. When it has been watched to the end, `actionDone` runs
// kRewardActionDelay seconds later (unscaled) unless `owner` has been destroyed meanwhile; a video closed
// early pays nothing. When no video can be shown the toast "Network Error!" tells the player and the action
// never runs. Returns whether a video is on screen.
bool ShowRewardVideo(const engine::Component& owner, std::function<void()> actionDone,
                     const std::string& placement);

}  // namespace screens
