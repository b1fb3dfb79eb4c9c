#pragma once
// The game's one door to analytics: static operations that hand events and user properties to the installed
// analytics implementation at once (nothing is queued or retried). Every value is a string; numbers are sent
// as decimal text.

#include <string>
#include <utility>
#include <vector>

namespace Vantu {

class Constant {
public:
    // The two values of the advert impression's `action_name`.
    static constexpr const char* adsForce = "force_ads";
    static constexpr const char* adsReward = "ads_reward";

    static void LogAnalyticsEvent(const std::string& eventName);
    // One string parameter per pair, in the order given.
    static void LogAnalyticsEvent(const std::string& eventName,
                                  const std::vector<std::pair<std::string, std::string>>& params);
    static void SendUserProperty(const std::string& name, const std::string& property);
};

}  // namespace Vantu
