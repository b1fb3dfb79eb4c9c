#pragma once
// Marker components: no behaviour of their own. They tag an object so that other code finds it by type, or
// carry a few values that the scene builder sets and other code reads. The names are the game's own (some
// French, some lower case) and stay as they are.

#include <cstdint>

#include "engine/core/component.h"

// An object of the duel scene that may be discarded: the weapon activation at duel start destroys every one
// that is inactive by then. Wings, pets, effects and shields are activated later and must not carry it.
class Effacable final : public engine::Component {};

// An outline sprite of a fighter's body. The duel set-up turns these white on a black fighter with the
// outline on, and destroys them when the side's outline is off.
class Articulation final : public engine::Component {};

// A preview slot of the older set-up menu; a locked accessory shown in one refuses the start of a match.
class skin final : public engine::Component {};

// A head-accessory entry of the left fighter's preview in the older set-up menu.
class SkinBleu final : public engine::Component {
public:
    int32_t num = 0;  // the accessory number
    int32_t UnlockNum = 0;
    bool Accessible = true;  // false while locked
};

// The same for the right fighter's preview.
class SkinRouge final : public engine::Component {
public:
    int32_t num = 0;
    int32_t UnlockNum = 0;
    bool Accessible = true;
};

// A weapon entry of the left fighter's preview in the older set-up menu (`num` is a duel weapon id).
class ArmeBleu final : public engine::Component {
public:
    int32_t num = 0;
};

// A weapon entry of the right fighter's preview.
class ArmeRouge final : public engine::Component {
public:
    int32_t num = 0;
};

// Objects of the older set-up menu that belong to its two-player survival panel.
class skip final : public engine::Component {};

// A map entry; nothing reads it.
class map final : public engine::Component {
public:
    int32_t MapNum = 0;
    int32_t LevelADebloquer = 0;  // level needed to unlock
};

// Scene markers that nothing reads.
class armelul final : public engine::Component {};
class armurerie final : public engine::Component {};
class meteore final : public engine::Component {};
class skinPres final : public engine::Component {};
