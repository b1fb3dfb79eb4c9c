/*
 * Keeps one advert holder alive across scenes: the first copy to awake claims the static handle, a
 * later one destroys itself, and requests gather in the list of the copy they were called on.
 */
#include "services/ads/ad_manager1.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

void AdManager1::Awake() {
    if (instance && instance.Get() != this) {
        engine::Engine& eng = engine::Engine::Current();
        // Freed at once outside a frame, under this very call: wait for the next frame then.
        engine::Destroy(&gameObject(), eng.inFrame() ? 0.0f : 1e-4f);
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void AdManager1::OnDestroy() {
    // A rejected duplicate passes here too, so the handle is cleared by its owner alone; otherwise
    // the duplicate's removal would unregister the survivor.
    if (instance.Get() == this) instance.Reset();
}

void AdManager1::ShowAdUnit(const std::string& position, bool ignoreCountdown) {
    requests.push_back({position, ignoreCountdown, 1});
    engine::log::Info("interstitial \"" + position + "\" requested: no advert service yet, nothing shown");
}

void AdManager1::ShowAdUnit2(const std::string& position, bool ignoreCountdown) {
    requests.push_back({position, ignoreCountdown, 2});
    engine::log::Info("interstitial \"" + position +
                      "\" requested (second gate): no advert service yet, nothing shown");
}
