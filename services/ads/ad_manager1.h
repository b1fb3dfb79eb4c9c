#pragma once
// AdManager1: the advert holder the other subsystems reach through its static instance. It persists
// through scene loads; a second copy brought by a later scene removes itself.
//
// No advert service is wired yet: an interstitial request is written to the debug log and kept in
// `requests` (for tests and the headless runner), and nothing is shown. The real gates (the remote
// "force_ads" key, the count of duel rounds, the pacing), rewarded videos and the SDK's callbacks are the
// advert work's own and replace this body, not its callers.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class AdManager1 final : public engine::Component {
public:
    static inline engine::Handle<AdManager1> instance;

    struct Request {
        std::string position;  // the placement name ("fa_end_round")
        bool ignoreCountdown = false;
        int gate = 1;  // which interstitial gate was asked (1: ShowAdUnit, 2: ShowAdUnit2)
    };
    std::vector<Request> requests;

    void Awake() override;
    void OnDestroy() override;

    // Requests an interstitial through the first or the second gate. Shows nothing yet (logged).
    void ShowAdUnit(const std::string& position, bool ignoreCountdown);
    void ShowAdUnit2(const std::string& position, bool ignoreCountdown);
};
