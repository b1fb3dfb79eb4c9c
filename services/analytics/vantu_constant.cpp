/*
 * Forwards events and user properties straight to the current analytics object and keeps no state
 * between calls.
 */
#include "services/analytics/vantu_constant.h"

#include "engine/platform/analytics.h"

namespace Vantu {

void Constant::LogAnalyticsEvent(const std::string& eventName) {
    engine::Analytics::Get().LogEvent(eventName, {});
}

void Constant::LogAnalyticsEvent(const std::string& eventName,
                                 const std::vector<std::pair<std::string, std::string>>& params) {
    // Pairs are copied one for one, so repeated keys are passed on as they are and an empty list
    // gives an event without parameters.
    std::vector<engine::AnalyticsParam> out;
    out.reserve(params.size());
    for (const auto& [key, value] : params) out.push_back({key, value});
    engine::Analytics::Get().LogEvent(eventName, out);
}

void Constant::SendUserProperty(const std::string& name, const std::string& property) {
    engine::Analytics::Get().SetUserProperty(name, property);
}

}  // namespace Vantu
