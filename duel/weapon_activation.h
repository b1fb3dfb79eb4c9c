#pragma once
// Weapon activation at duel start. `weaponChoose`, one component of the duel scene, decides the weapon id of
// each side when the scene is created, builds that weapon's objects on the side's fighter from the weapon's
// template (prefab "weapon <main object name>", registered by content/ for every id of the weapon table),
// binds the left fighter's attack button to it through IActionWeapon, and discards the objects marked
// Effacable that are still inactive.
//
// Only the chosen weapons are built: the templates of the other ids and their projectile pools never enter
// the scene, which is what switching on one copy out of every weapon and deleting the unused pools amounts
// to, without building ninety weapons a round.
//
// Ids are the saved weapon index plus 1; a side whose id is 0 gets a random weapon. The computer opponent of
// a story or quick match always draws among ids 1..40, locked or not, and keeps its first round's weapon for
// the whole of a quick match.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/game_parameter.h"

class IActionWeapon;
class PlayerDirection;
namespace engine {
class GameObject;
}

// What the choice reads: the match set-up carrier, the manager's match state and the saved unlocks.
struct WeaponChoiceInput {
    GameMode mode = GameMode::Story;
    int32_t weaponB = 0;  // duel weapon id of the left side (0: random)
    int32_t weaponR = 0;  // of the right side
    bool RandomSameWeapon = false;
    bool isTryWeapon = false;
    bool isTryPlayer1 = false;
    int32_t idTempWeapon = 0;
    int32_t curBo = 0;
    int32_t cacheWeaponOnline = 0;
    std::vector<bool> unlocked;    // the saved record's weapons[i].isUnlock
    int32_t idWeaponGameplay = 0;  // the saved duel weapon id of player one (ends a survival try)
    int32_t idWeaponDefault = 0;   // the settings' default weapon index: the draw when nothing is unlocked
    // A simulated match's fixed weapon for the computer opponent (a duel id), which otherwise draws its own;
    // 0: as the mode decides.
    int32_t fixedRightId = 0;
};

// What it decided, and what it writes back to the carrier and the manager.
struct WeaponChoice {
    int32_t Choose1 = 50;  // drawn weapon index (id - 1) of the left side; 50 = none drawn
    int32_t Choose2 = 50;
    int32_t weaponB = 0;
    int32_t weaponR = 0;
    int32_t cacheWeaponOnline = 0;
    bool isTryWeapon = false;
    int32_t indexWeaponEnemy = -1;  // the right side's weapon index for the end screens; -1 when not written
    int32_t leftId = 0;             // the id activated on each side (1..45), 0 for none
    int32_t rightId = 0;
};

// A uniform whole number in [minInclusive, maxInclusive]; the game's random source by default.
using IntDraw = std::function<int(int minInclusive, int maxInclusive)>;
int DrawInclusive(int minInclusive, int maxInclusive);

// A random unlocked weapon index: uniform over the unlocked indexes that name a weapon of the table. With
// nothing unlocked (a damaged record) it is the default weapon index, or 0 when that is out of the table.
int32_t RandomUnlockedWeapon(const std::vector<bool>& unlocked, int32_t defaultIndex, const IntDraw& draw);

// The choosing rules in their order. Afterwards every side has an id of the table: an id the table does not
// know (a damaged record, a bad try id) is logged and replaced by a random unlocked weapon rather than
// leaving that fighter without a weapon.
WeaponChoice ChooseWeapons(const WeaponChoiceInput& in, const IntDraw& draw = DrawInclusive);

class weaponChoose final : public engine::Component {
public:
    int32_t Choose1 = 50;
    int32_t Choose2 = 50;
    engine::Handle<PlayerDirection> playerControll;  // the left fighter's controller, bound to the weapon
    // The fighters the weapons are built on ("Perso", "Perso 2" by default).
    engine::Handle<engine::GameObject> leftFighter;
    engine::Handle<engine::GameObject> rightFighter;
    // The right side's weapon index, which the in-game interface reads for the offer to try the opponent's
    // kit after a lost quick match; -1 when this round did not write it.
    int32_t indexWeaponEnemy = -1;
    // The last index written by any duel scene, for screens that outlive the scene.
    static inline int32_t lastIndexWeaponEnemy = -1;
    // Set by a computer-against-computer simulation while it runs: the computer opponent's weapon id, which
    // then fights instead of a drawn one; 0 otherwise.
    static inline int32_t simulatedRightId = 0;

    // Results of the set-up, for the duel and for tests.
    int32_t leftId = 0;
    int32_t rightId = 0;
    engine::Handle<engine::GameObject> leftMain, leftSecond, rightMain, rightSecond;

    void Start() override;

    // The template name of a weapon id for one side: "weapon Arc1", "weapon Arc2".
    static std::string TemplateName(int id, bool right);

private:
    void Activate(int id, bool right);
    void Bind();
    void Clear();
};
