/*
 * Decides whether the machine has a network by asking a chain of sources, the first decisive one
 * winning: the override, the environment variable, the offline setting, then the system's
 * interface list. The override and the setting are process-wide state.
 */
#include "engine/net/reachability.h"

#include <cstdlib>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#define VL_HAVE_GETIFADDRS 1
#endif

namespace engine::net {

namespace {
std::optional<bool> g_override;
bool g_offline = false;

bool AnyInterfaceUp() {
#ifdef VL_HAVE_GETIFADDRS
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // Stops at the first interface that is up, running and not loopback. Entries without an
    // address are skipped, and the list is freed on either outcome.
    for (ifaddrs* it = list; it && !up; it = it->ifa_next) {
        if (!it->ifa_addr) continue;
        const unsigned flags = it->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
#else
    return true;  // no way to tell here: let the request itself fail
#endif
}
}  // namespace

bool IsReachable() {
    if (g_override) return *g_override;
    const char* env = std::getenv("VORLANE_OFFLINE");
    if (env && std::strcmp(env, "1") == 0) return false;
    if (g_offline) return false;
    return AnyInterfaceUp();
}

void SetOfflineSetting(bool offline) {
    g_offline = offline;
}
bool OfflineSetting() {
    return g_offline;
}

void SetReachableOverride(std::optional<bool> reachable) {
    g_override = reachable;
}

}  // namespace engine::net
