#pragma once
// A synchronous "is there a network at all" test, with no request sent: what a game asks before it starts
// a network-bound action. It says nothing about whether a given server answers.

#include <optional>

namespace engine::net {

// False when the environment variable VORLANE_OFFLINE is "1" or the offline setting is on; otherwise true
// when a network interface other than loopback is up. An override, when set, answers instead of all that.
bool IsReachable();

// The player's (or a runner's) offline switch.
void SetOfflineSetting(bool offline);
bool OfflineSetting();

// Tests force the answer; nullopt returns to the real test.
void SetReachableOverride(std::optional<bool> reachable);

}  // namespace engine::net
