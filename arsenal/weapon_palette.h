#pragma once
// Every colour the weapons are drawn in, in one place: the sides' colours (the behaviour classes' ready
// colours and marks, the templates' side tints) and the families' materials. Alpha is 1 throughout.

#include "engine/core/math.h"

namespace palette {

// ---- the sides ----

// A weapon's ready colour, set on its sprite while its special can be used.
inline constexpr engine::Color kReadyLeft{0, 0.7f, 1, 1};
inline constexpr engine::Color kReadyRight{1, 0, 0, 1};
// The ready marks and symbols of a special (cyan for the left side, yellow for the right).
inline constexpr engine::Color kMarkLeft{0, 1, 1, 1};
inline constexpr engine::Color kMarkRight{1, 1, 0, 1};
constexpr engine::Color Mark(bool right) {
    return right ? kMarkRight : kMarkLeft;
}
// The side colour of a weapon's marks drawn into its sprites (blue left, red right).
inline constexpr engine::Color kLeftSideTint{0.2f, 0.55f, 0.95f, 1};
inline constexpr engine::Color kRightSideTint{0.9f, 0.25f, 0.2f, 1};
constexpr engine::Color SideTint(bool right) {
    return right ? kRightSideTint : kLeftSideTint;
}
// The light saber's glow of each side.
constexpr engine::Color SaberGlow(bool right) {
    return right ? engine::Color{1, 0.22f, 0.18f, 1} : engine::Color{0.3f, 0.7f, 1, 1};
}

// ---- materials ----

// The gauge melee and heavy weapons.
inline constexpr engine::Color kSteel{0.82f, 0.85f, 0.9f, 1};
inline constexpr engine::Color kDarkSteel{0.45f, 0.48f, 0.53f, 1};  // the gauge melee weapons' guards
inline constexpr engine::Color kWood{0.5f, 0.32f, 0.16f, 1};
// The heavy weapons.
inline constexpr engine::Color kHeavyDarkSteel{0.42f, 0.45f, 0.5f, 1};
inline constexpr engine::Color kHeavyGold{0.95f, 0.78f, 0.2f, 1};
inline constexpr engine::Color kLacquer{0.78f, 0.12f, 0.1f, 1};
// The knife, the katanas and the saws.
inline constexpr engine::Color kBladeSteel{0.86f, 0.88f, 0.92f, 1};
inline constexpr engine::Color kBladeEdge{0.97f, 0.98f, 1, 1};
inline constexpr engine::Color kBladeWrap{0.12f, 0.1f, 0.12f, 1};
inline constexpr engine::Color kBladeGold{0.93f, 0.76f, 0.25f, 1};
inline constexpr engine::Color kBladeWood{0.55f, 0.36f, 0.18f, 1};
// The scythes and the light saber.
inline constexpr engine::Color kScytheWood{0.36f, 0.24f, 0.14f, 1};
inline constexpr engine::Color kScytheSteel{0.8f, 0.83f, 0.88f, 1};
inline constexpr engine::Color kScytheEdge{0.95f, 0.97f, 1, 1};
inline constexpr engine::Color kHilt{0.35f, 0.36f, 0.4f, 1};
inline constexpr engine::Color kHiltBand{0.7f, 0.72f, 0.76f, 1};

}  // namespace palette
