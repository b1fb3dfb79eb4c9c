#include "duel/weapon_activation.h"

#include <algorithm>

#include "duel/action_weapon.h"
#include "duel/game_manager.h"
#include "duel/gameplay_events.h"
#include "duel/layers.h"
#include "duel/markers.h"
#include "duel/player_direction.h"
#include "duel/weapon_catalog.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/interface_lookup.h"
#include "framework/manager.h"

int DrawInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return engine::Random::Range(minInclusive, maxInclusive + 1);
}

namespace {

bool InTable(int32_t index) {
    return index >= 0 && index < duel::kWeaponIdCount;
}

// Whether the installed catalogue knows the weapon id.
bool Known(int id) {
    const duel::WeaponCatalog* catalog = duel::GetWeaponCatalog();
    return catalog && catalog->Has(id);
}

duel::WeaponSideNames Names(int id, bool right) {
    const duel::WeaponCatalog* catalog = duel::GetWeaponCatalog();
    return catalog ? catalog->Names(id, right) : duel::WeaponSideNames{};
}

}  // namespace

int32_t RandomUnlockedWeapon(const std::vector<bool>& unlocked, int32_t defaultIndex, const IntDraw& draw) {
    std::vector<int32_t> pick;
    // A record longer than the table (ids added later and then removed) must not draw a weapon that is not
    // there.
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(unlocked.size()), duel::kWeaponIdCount);
    for (int32_t i = 0; i < n; ++i)
        if (unlocked[static_cast<size_t>(i)]) pick.push_back(i);
    if (pick.empty()) {
        engine::log::Warn("no unlocked weapon to draw from; using the default weapon");
        return InTable(defaultIndex) ? defaultIndex : 0;
    }
    int k = std::clamp(draw(0, static_cast<int>(pick.size()) - 1), 0, static_cast<int>(pick.size()) - 1);
    return pick[static_cast<size_t>(k)];
}

WeaponChoice ChooseWeapons(const WeaponChoiceInput& in, const IntDraw& draw) {
    WeaponChoice c;
    c.weaponB = in.weaponB;
    c.weaponR = in.weaponR;
    c.cacheWeaponOnline = in.cacheWeaponOnline;
    c.isTryWeapon = in.isTryWeapon;
    auto randomUnlocked = [&] { return RandomUnlockedWeapon(in.unlocked, in.idWeaponDefault, draw); };

    // Random weapons for the sides that asked for one.
    c.Choose1 = c.Choose2 = 50;
    if (c.weaponB == 0) c.Choose1 = randomUnlocked();
    if (c.weaponR == 0) {
        if (in.mode == GameMode::TwoPlayer) {
            c.Choose2 = randomUnlocked();
        } else {
            c.Choose2 = draw(0, duel::kComputerWeaponIdCount - 1);
            if (c.weaponB == 0 && in.RandomSameWeapon) c.Choose2 = c.Choose1;
        }
        c.indexWeaponEnemy = c.Choose2;
    }
    // The computer opponent of a story or quick match always gets a random weapon among ids 1..40.
    if (in.mode == GameMode::Story || in.mode == GameMode::QuickPlay) {
        c.weaponR = 0;
        c.Choose2 = draw(0, duel::kComputerWeaponIdCount - 1);
        c.indexWeaponEnemy = c.Choose2;
    }
    // A tried weapon replaces the weapon of the side it is for.
    if (c.isTryWeapon) {
        if (in.isTryPlayer1) {
            c.weaponB = in.idTempWeapon;
            c.Choose1 = c.weaponB - 1;
        } else {
            // The opponent's kit the end screens offer stays the drawn one: a player's own try is no
            // opponent's weapon.
            c.weaponR = in.idTempWeapon;
            c.Choose2 = c.weaponR - 1;
        }
    }
    // A simulated match fights the weapons it was given, on both sides.
    if (in.fixedRightId > 0) {
        c.weaponR = in.fixedRightId;
        c.Choose2 = in.fixedRightId - 1;
        c.indexWeaponEnemy = c.Choose2;
    }
    // A quick-match opponent keeps its first round's weapon.
    if (in.mode == GameMode::QuickPlay) {
        if (in.curBo == 0) {
            c.cacheWeaponOnline = c.Choose2;
        } else {
            c.Choose2 = c.cacheWeaponOnline;
            c.indexWeaponEnemy = c.cacheWeaponOnline;
        }
    }

    // The id each side fights with: its carrier id when that matches a row, else the drawn index + 1 (the
    // activation matches either; with the rules above at most one differs from "none").
    auto sideId = [](int32_t carrierId, int32_t chosen) -> int32_t {
        if (Known(carrierId)) return carrierId;
        if (InTable(chosen)) return chosen + 1;
        return 0;
    };
    c.leftId = sideId(c.weaponB, c.Choose1);
    c.rightId = sideId(c.weaponR, c.Choose2);
    if (c.leftId == 0) {
        engine::log::Warn("left weapon id " + std::to_string(c.weaponB) + " / index " +
                          std::to_string(c.Choose1) + " is not in the weapon table; drawing an unlocked one");
        c.Choose1 = randomUnlocked();
        c.leftId = c.Choose1 + 1;
    }
    if (c.rightId == 0) {
        engine::log::Warn("right weapon id " + std::to_string(c.weaponR) + " / index " +
                          std::to_string(c.Choose2) + " is not in the weapon table; drawing an unlocked one");
        c.Choose2 = randomUnlocked();
        c.rightId = c.Choose2 + 1;
        if (c.indexWeaponEnemy >= 0) c.indexWeaponEnemy = c.Choose2;
    }
    // A survival try lasts one set-up.
    if (in.mode == GameMode::Survival && c.isTryWeapon) {
        c.isTryWeapon = false;
        c.weaponB = in.idWeaponGameplay;
    }
    return c;
}

std::string weaponChoose::TemplateName(int id, bool right) {
    return Names(id, right).templateName;
}

namespace {

engine::GameObject* FindInTree(engine::GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (engine::Transform* child : root.transform().children())
        if (engine::GameObject* found = FindInTree(child->gameObject(), name)) return found;
    return nullptr;
}

}  // namespace

void weaponChoose::Start() {
    GameManager* carrier = GameManager::instance.Get();
    Manager* manager = Manager::LiveInstance();
    WeaponChoiceInput in;
    if (carrier) {
        in.weaponB = carrier->weaponB;
        in.weaponR = carrier->weaponR;
        in.RandomSameWeapon = carrier->RandomSameWeapon;
    }
    if (manager) {
        in.mode = manager->gameMode;
        in.isTryWeapon = manager->isTryWeapon;
        in.isTryPlayer1 = manager->isTryPlayer1;
        in.idTempWeapon = manager->idTempWeapon;
        in.curBo = manager->curBo;
        in.cacheWeaponOnline = manager->cacheWeaponOnline;
        in.idWeaponDefault = manager->setting.idWeaponDefault;
    }
    in.fixedRightId = simulatedRightId;
    if (Manager::database) {
        for (const CharacterDB& w : Manager::database->weapons) in.unlocked.push_back(w.isUnlock);
        in.idWeaponGameplay = Manager::database->idWeaponGameplay;
    }
    WeaponChoice c = ChooseWeapons(in);
    Choose1 = c.Choose1;
    Choose2 = c.Choose2;
    if (carrier) {
        carrier->weaponB = c.weaponB;
        carrier->weaponR = c.weaponR;
    }
    if (manager) manager->cacheWeaponOnline = c.cacheWeaponOnline;
    if (c.indexWeaponEnemy >= 0) {
        indexWeaponEnemy = lastIndexWeaponEnemy = c.indexWeaponEnemy;
        // The end screen's offer to try the opponent's kit reads it there.
        if (duel::GamePlayEvents* ui = InterfaceLookup<duel::GamePlayEvents>::Find(true))
            ui->SetIndexWeaponEnemy(c.indexWeaponEnemy);
    }

    Activate(c.leftId, false);
    Activate(c.rightId, true);
    Bind();
    Clear();
    // A survival try ends with this set-up (the carrier gets the saved weapon back above).
    if (manager) manager->isTryWeapon = c.isTryWeapon;
}

void weaponChoose::Activate(int id, bool right) {
    engine::Handle<engine::GameObject>& fighter = right ? rightFighter : leftFighter;
    if (!fighter)
        fighter = engine::FindObject(right ? duel::name::kRightFighter : duel::name::kLeftFighter, true);
    const bool known = Known(id);
    (right ? rightId : leftId) = known ? id : 0;
    if (!known || !fighter) {
        if (known) engine::log::Warn("weaponChoose: no fighter to hold weapon " + std::to_string(id));
        return;
    }
    const duel::WeaponSideNames names = Names(id, right);
    engine::GameObject* main = engine::Instantiate(names.templateName, &fighter->transform());
    if (!main) return;
    main->SetActive(true);
    engine::GameObject* second = names.second.empty() ? nullptr : FindInTree(*fighter, names.second);
    if (second) second->SetActive(true);
    (right ? rightMain : leftMain) = main;
    (right ? rightSecond : leftSecond) = second;
    // The weapon the fighter held until now (the prefab's plain stick) steps aside: one weapon per hand.
    for (IActionWeapon* held : fighter->GetComponentsInChildren<IActionWeapon>()) {
        engine::GameObject& o = held->gameObject();
        if (&o != main && &o != second) o.SetActive(false);
    }
}

void weaponChoose::Bind() {
    if (!playerControll)
        if (engine::GameObject* hand = engine::FindObject(duel::name::kLeftHand, true))
            playerControll = hand->GetComponent<PlayerDirection>();
    if (!playerControll) return;
    playerControll->scriptWeapon = nullptr;
    playerControll->scriptWeapon2 = nullptr;
    // Only the left fighter has an attack button; an object without a weapon behaviour leaves its slot
    // empty, and the button then only runs its refill.
    if (leftMain)
        if (auto* w = leftMain->GetComponent<IActionWeapon>()) playerControll->scriptWeapon = w;
    if (leftSecond)
        if (auto* w = leftSecond->GetComponent<IActionWeapon>()) playerControll->scriptWeapon2 = w;
}

void weaponChoose::Clear() {
    for (Effacable* mark : scene().FindObjectsOfType<Effacable>(true))
        if (!mark->gameObject().activeInHierarchy()) engine::Destroy(&mark->gameObject());
}
