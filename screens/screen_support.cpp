/*
 * Gives the screens short calls for sounds, analytics events, popups, the back-key state and
 * rewarded videos, each passed on to the matching shared service. Most are plain forwards; the
 * popup calls accept null and do nothing. ShowRewardVideo holds the real logic: it registers a
 * listener before showing the video, pays at most once, and removes the listener when the video
 * closes or fails to show.
 */
#include "screens/screen_support.h"

#include <memory>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/adverts.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"
#include "framework/constant.h"
#include "framework/manager.h"
#include "framework/popup/animation_popup.h"
#include "framework/popup/backkey_manager.h"
#include "framework/sound/sound_manager.h"
#include "framework/strings/text.h"
#include "services/analytics/vantu_constant.h"

namespace screens {

Manager* FindManager() {
    return Manager::Find();
}

void PlayClick(TypeSoundClick type) {
    SoundManager::Instance().PlaySoundClickButton(type);
}

void LogUIInteraction(const std::string& actionName, const std::string& value, const std::string& location) {
    Vantu::Constant::LogAnalyticsEvent(
        "ui_interaction", {{"action_name", actionName}, {"value", value}, {"status_location", location}});
}

void LogCoinFlow(const std::string& actionName, const std::string& actionType, int value) {
    Vantu::Constant::LogAnalyticsEvent(
        "coin_flow",
        {{"action_name", actionName}, {"action_type", actionType}, {"value", std::to_string(value)}});
}

void LogGemFlow(const std::string& actionName, const std::string& actionType, int value) {
    Vantu::Constant::LogAnalyticsEvent(
        "gem_flow",
        {{"action_name", actionName}, {"action_type", actionType}, {"value", std::to_string(value)}});
}

void ShowPopup(engine::ui::RectTransform* popup) {
    if (!popup) return;
    AnimationPopup::Instance().ShowPopup(popup, TypePopup::Scale, kPopupSeconds);
}

void HidePopup(engine::ui::RectTransform* popup) {
    if (!popup) return;
    AnimationPopup::Instance().HidePopup(popup, TypePopup::Scale, kPopupSeconds);
}

void ShowPopup(engine::GameObject* popup) {
    if (popup) ShowPopup(popup->GetComponent<engine::ui::RectTransform>());
}

void HidePopup(engine::GameObject* popup) {
    if (popup) HidePopup(popup->GetComponent<engine::ui::RectTransform>());
}

void SetBackKeyState(CurrentPopup state) {
    BackkeyManager::Instance().ChangeCurrentPopup(state);
}

bool ShowRewardVideo(const engine::Component& owner, std::function<void()> actionDone,
                     const std::string& placement) {
    using engine::platform::AdEvent;
    using engine::platform::AdFormat;
    engine::platform::Adverts& ads = engine::platform::Adverts::Get();
    if (!ads.IsInitialised()) ads.InitFromSettings();
    // Readiness is tested again right after this request; if the video is still not ready, the
    // call ends with the toast.
    if (!ads.IsReady(AdFormat::RewardedVideo)) ads.Load(AdFormat::RewardedVideo);
    if (!ads.IsReady(AdFormat::RewardedVideo) || ads.IsShowing()) {
        engine::log::Info("rewarded video \"" + placement + "\": none available");
        Manager::ShowMessage(strings::T("noti_network_error"));
        return false;
    }
    // One listener per request; it removes itself when the video ends either way.
    auto listenerId = std::make_shared<int>(0);
    // Shared by the copies of the callback, so a repeated reward event for this request cannot pay
    // a second time.
    auto paid = std::make_shared<bool>(false);
    // The handle needs a non-const pointer; it lets the callbacks notice that the owner has been
    // destroyed.
    engine::Handle<engine::Component> who(const_cast<engine::Component*>(&owner));
    engine::platform::AdListener listener;
    listener.rewarded = [who, paid, placement, action = std::move(actionDone)](const AdEvent& e) {
        if (e.format != AdFormat::RewardedVideo || e.placement != placement || *paid) return;
        *paid = true;
        if (!who) return;
        // The owner is tested again when the delay ends, because it can be destroyed during those
        // 0.3 seconds as well.
        engine::Tween::Delay(kRewardActionDelay, who.Get()).SetUpdate(true).OnComplete([who, action] {
            if (who && action) action();
        });
    };
    // The id is read through the shared pointer when the event arrives, because the listener has
    // to be built before AddListener can return its id.
    auto done = [listenerId, placement](const AdEvent& e) {
        if (e.format != AdFormat::RewardedVideo || e.placement != placement) return;
        engine::platform::Adverts::Get().RemoveListener(*listenerId);
    };
    listener.closed = done;
    // Only a failed show ends the request; other kinds of failure leave the listener registered.
    listener.failed = [done](const AdEvent& e) {
        if (e.kind == AdEvent::Kind::ShowFailed) done(e);
    };
    *listenerId = ads.AddListener(owner, std::move(listener));
    // When the show is refused, the listener is removed here, since the request ends without
    // waiting for an event.
    if (!ads.ShowRewardedVideo(placement)) {
        ads.RemoveListener(*listenerId);
        Manager::ShowMessage(strings::T("noti_network_error"));
        return false;
    }
    return true;
}

}  // namespace screens
