#include "duel/layers.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/physics/physics2d.h"

namespace duel {

namespace {

// The layers of the table; every pair among them that is not listed here never touches.
constexpr int kTableLayers[] = {kLayerLeftBody,    kLayerLeftWeapon, kLayerGround,      kLayerRightBody,
                                kLayerRightWeapon, kLayerKillZone,   kLayerHookSurface, kLayerLeftBoot,
                                kLayerRightBoot,   kLayerGhost};

constexpr std::pair<int, int> kCollidingPairs[] = {
    // The two sides' bodies push each other; each side's weapons and boots hit the other side's bodies,
    // weapons and boots.
    {kLayerLeftBody, kLayerRightBody},
    {kLayerLeftBody, kLayerRightWeapon},
    {kLayerLeftBody, kLayerRightBoot},
    {kLayerRightBody, kLayerLeftWeapon},
    {kLayerRightBody, kLayerLeftBoot},
    {kLayerLeftWeapon, kLayerRightWeapon},
    {kLayerLeftWeapon, kLayerRightBoot},
    {kLayerLeftBoot, kLayerRightWeapon},
    {kLayerLeftBoot, kLayerRightBoot},
    // Everything physical stands on the ground, ghosts included.
    {kLayerGround, kLayerLeftBody},
    {kLayerGround, kLayerLeftWeapon},
    {kLayerGround, kLayerRightBody},
    {kLayerGround, kLayerRightWeapon},
    {kLayerGround, kLayerLeftBoot},
    {kLayerGround, kLayerRightBoot},
    {kLayerGround, kLayerGhost},
    // Hook surfaces are solid to every moving thing.
    {kLayerHookSurface, kLayerLeftBody},
    {kLayerHookSurface, kLayerLeftWeapon},
    {kLayerHookSurface, kLayerRightBody},
    {kLayerHookSurface, kLayerRightWeapon},
    {kLayerHookSurface, kLayerLeftBoot},
    {kLayerHookSurface, kLayerRightBoot},
    {kLayerHookSurface, kLayerGhost},
    // Kill zones see bodies, boots and ghost parts, never weapons.
    {kLayerKillZone, kLayerLeftBody},
    {kLayerKillZone, kLayerRightBody},
    {kLayerKillZone, kLayerLeftBoot},
    {kLayerKillZone, kLayerRightBoot},
    {kLayerKillZone, kLayerGhost},
};

constexpr bool InTable(int layer) {
    for (int l : kTableLayers)
        if (l == layer) return true;
    return false;
}

}  // namespace

bool LayersCollide(int a, int b) {
    if (a < 0 || a >= engine::kLayerCount || b < 0 || b >= engine::kLayerCount) return false;
    if (!InTable(a) || !InTable(b)) return true;
    for (auto [x, y] : kCollidingPairs)
        if ((x == a && y == b) || (x == b && y == a)) return true;
    return false;
}

void RegisterDuelLayers() {
    for (const LayerName& l : kLayerNames) engine::Physics2D::SetLayerName(l.layer, l.name);
    for (int a : kTableLayers)
        for (int b : kTableLayers) engine::Physics2D::IgnoreLayerCollision(a, b, !LayersCollide(a, b));
}

int SideOfLayer(int layer) {
    switch (layer) {
        case kLayerLeftBody:
        case kLayerLeftWeapon:
        case kLayerLeftBoot:
            return 0;
        case kLayerRightBody:
        case kLayerRightWeapon:
        case kLayerRightBoot:
            return 1;
        default:
            return -1;
    }
}

}  // namespace duel
