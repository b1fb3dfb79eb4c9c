/*
 * Prepares a duel round in one pass and then counts down to its start. Awake takes the player's
 * choices from the match set-up carrier, or uses defaults without one, and settles the map number
 * in RandomMap: first the choice, then the overrides, then the arena placed from it. The final
 * number goes to the Manager, where the level events read it, so logging comes last. FixedUpdate
 * later lifts the freeze that Awake set. The static finish event works without an instance, from
 * the Manager and the carrier alone.
 */
#include "duel/game_begin.h"

#include <string>
#include <utility>
#include <vector>

#include "duel/duel_camera.h"
#include "duel/endgame.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/map_survival_manager.h"
#include "duel/markers.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/effector2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "framework/manager.h"
#include "services/analytics/vantu_constant.h"

namespace {

// The charge line's start colour on every map up to 31 and in survival; its end colour is white.
constexpr engine::Color kChargeLineColour = {0.21176471f, 0.37254903f, 0.39607844f, 1};

// Without a saved record the answer is true, so that a missing database does not count as an
// unfinished tutorial when the map overrides are worked out.
bool TutorialDone() {
    if (!Manager::database) {
        engine::log::Warn("GameBegin: no saved record yet; playing as if the tutorial were done");
        return true;
    }
    return Manager::database->isFirstTut;
}

// Calls fn on each object of the loaded scenes that is not marked destroyed.
template <class F>
void ForEachObject(F&& fn) {
    // The inner loop goes by index and asks for the size again on each pass, so a callback that
    // adds objects to the scene does not invalidate the loop as it would an iterator.
    for (engine::Scene* s : engine::Engine::Current().LoadedScenes())
        for (size_t i = 0; i < s->objects().size(); ++i) {
            engine::GameObject* o = s->objects()[i].get();
            if (!o->IsDestroyed()) fn(*o);
        }
}

}  // namespace

// Arena numbers start at 1 and array slots at 0: arena 16 is stored in slot 15, where PlaceMap
// looks for it.
GameBegin::GameBegin() {
    for (int k = 1; k <= duel::kArenaTemplateCount; ++k)
        MapTemplates[static_cast<size_t>(k - 1)] = duel::ArenaTemplateName(k);
}

// Replaces left-team layer bits with their right-team partners and keeps the other bits. A mask of
// 256 (bit 8) becomes 2048 (bit 11). If bits 8 and 11 are both set, bit 8 is cleared and bit 11
// simply stays.
int32_t GameBegin::ReaimEffectorMask(int32_t mask) {
    static constexpr std::pair<int, int> kMoves[] = {
        {duel::kLayerLeftBody, duel::kLayerRightBody},
        {duel::kLayerLeftWeapon, duel::kLayerRightWeapon},
        {duel::kLayerLeftBoot, duel::kLayerRightBoot},
    };
    // The work is done unsigned so that a mask with its top bit set, such as -1 for every layer,
    // goes through the bit operations without sign trouble.
    auto bits = static_cast<uint32_t>(mask);
    // No target layer is also a source layer, so a bit that has moved is not moved again and the
    // order of the pairs does not matter.
    for (auto [from, to] : kMoves) {
        const uint32_t f = 1u << from;
        if (bits & f) bits = (bits & ~f) | (1u << to);
    }
    return static_cast<int32_t>(bits);
}

// Each object's layer is read once, so an object changes at most once per call. Objects on other
// layers are left alone, including the left fighter's own weapon, whose mask already suits its
// team.
void GameBegin::MoveRightFighterToLeftTeam() {
    ForEachObject([](engine::GameObject& o) {
        switch (o.layer()) {
            case duel::kLayerRightBody:
                o.SetLayer(duel::kLayerLeftBody);
                break;
            case duel::kLayerRightWeapon:
                // The weapon's pushes now act on the enemies' layers; then the weapon itself joins the left.
                for (engine::Effector2D* e : o.GetComponents<engine::Effector2D>())
                    e->SetColliderMask(ReaimEffectorMask(e->colliderMask()));
                o.SetLayer(duel::kLayerLeftWeapon);
                break;
            case duel::kLayerRightBoot:
                o.SetLayer(duel::kLayerLeftBoot);
                break;
            default:
                break;
        }
    });
}

// The order of the steps matters: survival preparation sets the lowest map number before the
// choice reads it, the overrides run before the arena is placed, and the Manager gets the map
// before the event is logged.
void GameBegin::Awake() {
    Manager& manager = Manager::Instance();
    manager.gameState = GameState::CountDown;
    SkinChoose = GameManager::instance;
    GameManager* carrier = SkinChoose.Get();
    if (!carrier) engine::log::Warn("GameBegin: no match set-up carrier; using its defaults");
    // True only with a carrier, which is why the survival branch below can use the pointer without
    // a check of its own. Without a carrier the match is a normal one with health bars.
    const bool survival = carrier && carrier->Survival;
    const bool healthBars = !carrier || carrier->HealthBar;

    if (count < 2) {
        // A countdown that never passes from 2 to 1 would keep both fighters frozen for good.
        engine::log::Warn("GameBegin: countdown of " + std::to_string(count) +
                          " steps; releasing at the first step");
        // FixedUpdate releases on the step that finds exactly 2, so 2 is the smallest start value
        // that still gets there.
        count = 2;
    }

    // Must come before the map choice, which is given the minMap set here.
    if (survival) PrepareSurvival(carrier->TwoPlayerSurvival);
    SetFrozen(true);

    // Map choice.
    if (!survival && carrier) MapSelection = carrier->map;
    duel::MapChoiceInput choice;
    choice.survival = survival;
    choice.mapSelection = MapSelection;
    choice.carrierMap = carrier ? carrier->map : duel::kRandomMapChoice;
    choice.healthBars = healthBars;
    choice.minMap = minMap;
    RandomMap = duel::ChooseMap(choice);

    // The survival arena is placed right here because it comes from its own template and has no
    // use for the overrides below.
    if (RandomMap == duel::kSurvivalMapNumber) {
        if (SwordCharge) {
            SwordCharge->SetColors(kChargeLineColour, engine::Color::White());
            SwordCharge->transform().SetLocalScale({5, 420, 1});
        }
        SetLimitsShown(false);
        PlaceTemplate(SurvivalMap);
    } else {
        // The bars are only ever switched on here; with health bars off they stay as the scene
        // built them.
        if (healthBars) {
            if (BarreDroite) BarreDroite->SetActive(true);
            if (BarreGauche) BarreGauche->SetActive(true);
        }
        if (ScoreGauche) {
            ScoreGauche->gameObject().SetActive(true);
            ScoreGauche->text = std::to_string(manager.playerBo);
        }
        if (ScoreDroite) {
            ScoreDroite->gameObject().SetActive(true);
            ScoreDroite->text = std::to_string(manager.enemyBo);
        }
    }

    if (carrier) {
        ApplyOutline(carrier->Outline1, carrier->skinColor, Player1.Get());
        ApplyOutline(carrier->Outline2, carrier->skinColor2, Player2.Get());
    }

    // Overrides of the map number; the survival arena is already placed and keeps -1.
    if (RandomMap != duel::kSurvivalMapNumber) {
        duel::MapOverrideInput over;
        over.inMenuScene = engine::ActiveScene().name() == "Menu1";
        over.isCacheMap = manager.isCacheMap;
        over.cachedMap = manager.cacheMapRevivalStoryOnce;
        over.tutorialDone = TutorialDone();
        // The override may replace the number just chosen and also hands back the new state of the
        // cache flag, so both results have to be stored.
        const duel::MapOverrideResult result = duel::OverrideMap(RandomMap, over);
        RandomMap = result.map;
        manager.isCacheMap = result.isCacheMap;
    } else if (manager.isCacheMap) {
        // Survival skips the overrides that would otherwise update this flag, so it is cleared by
        // hand and does not linger into a later round.
        manager.isCacheMap = false;
    }

    // PlaceMap changes the camera's background, so the camera has to be found first. One already
    // set is kept.
    if (!camScript) camScript = engine::FindObjectOfType<cameraDualJoystick>();
    if (RandomMap != duel::kSurvivalMapNumber) PlaceMap(RandomMap);

    _endGame = engine::ActiveScene().FindObjectOfType<endgame>();
    // The enter event reads idMap from the Manager, so this must be stored before the logging
    // call.
    manager.idMap = RandomMap;
    manager.cacheMapRevivalStoryOnce = RandomMap;
    LogLevelStatusEnterMode();
}

// With two players the right fighter stays and changes team; with one it is switched off. A
// missing right fighter is tolerated in both cases.
void GameBegin::PrepareSurvival(bool twoPlayers) {
    TotalMap = 0;
    minMap = -1;
    if (twoPlayers) {
        TwoPLayer = engine::FindObject(duel::name::kRightFighter, true);
        MoveRightFighterToLeftTeam();
    } else if (engine::GameObject* right = engine::FindObject(duel::name::kRightFighter, true)) {
        right->SetActive(false);
    }
}

// Releasing sets the constraints to None rather than restoring earlier ones, so any constraint a
// body had before the countdown is gone afterwards.
void GameBegin::SetFrozen(bool frozen) {
    const int flags =
        frozen ? engine::RigidbodyConstraints2D::FreezeAll : engine::RigidbodyConstraints2D::None;
    if (rbjoueur1) rbjoueur1->SetConstraints(flags);
    if (rbjoueur2) rbjoueur2->SetConstraints(flags);
}

// With the outline off, the objects carrying an Articulation are destroyed. With it on, they turn
// white only if the fighter's colour is exactly black; for other colours they keep their look.
void GameBegin::ApplyOutline(bool outlineOn, engine::Color colour, engine::GameObject* fighter) {
    if (!fighter) return;
    // Handles are collected before anything is destroyed, because destroying one piece can take
    // others with it. The check in the loop then skips a piece that no longer exists.
    std::vector<engine::Handle<engine::GameObject>> pieces;
    for (Articulation* a : fighter->GetComponentsInChildren<Articulation>(true))
        pieces.emplace_back(&a->gameObject());
    for (auto& piece : pieces) {
        if (!piece) continue;
        if (!outlineOn) {
            engine::Destroy(piece.Get());
        } else if (colour == engine::Color::Black()) {
            if (auto* sr = piece->GetComponent<engine::SpriteRenderer>()) sr->color = engine::Color::White();
        }
    }
}

void GameBegin::SetLimitsShown(bool shown) {
    for (auto& limit : LimiteDeLaMap)
        if (limit) limit->SetActive(shown);
}

void GameBegin::PlaceTemplate(const std::string& prefab) {
    // An empty name places nothing and leaves placedMap as it was.
    if (prefab.empty()) return;
    placedMap = engine::Instantiate(prefab, mapHolder ? &mapHolder->transform() : nullptr);
}

// The number selects a row, and the row selects the arena template, the extra and the background.
// An unknown number only logs a warning: no arena is placed and the background stays.
void GameBegin::PlaceMap(int number) {
    const duel::MapRow* row = duel::FindMapRow(number);
    if (!row) {
        engine::log::Warn("GameBegin: map " + std::to_string(number) + " has no arena");
        return;
    }
    // Switches sky objects on and never off, so a map without a sky depends on the scene starting
    // with them inactive.
    auto showSky = [this](bool clouds, bool sun) {
        if (clouds && NuageSystem) NuageSystem->SetActive(true);
        if (sun && Soleil) Soleil->SetActive(true);
    };
    if (row->extra == duel::MapExtra::Map28) {
        if (SwordCharge) {
            SwordCharge->transform().SetLocalScale({50, 548, 1});
            SwordCharge->transform().SetPosition(engine::Vec3{11, 116, 27.9f});
        }
        SetLimitsShown(false);
    }
    // The row's arena has to lie between 1 and kArenaTemplateCount, since the array access is not
    // checked.
    PlaceTemplate(MapTemplates[static_cast<size_t>(row->arena - 1)]);
    switch (row->extra) {
        case duel::MapExtra::Sky:
            showSky(true, true);
            break;
        case duel::MapExtra::SkySunMoved:
            showSky(true, true);
            if (Soleil) {
                // The sun is shifted from where the scene put it by up to 5 units on each axis.
                // Two separate statements fix the order of the random draws, which would be
                // unspecified inside one call.
                const float x = engine::Random::Range(-5.0f, 5.0f);
                const float y = engine::Random::Range(-5.0f, 5.0f);
                Soleil->transform().Translate({x, y});
            }
            break;
        case duel::MapExtra::CloudsOnly:
            showSky(true, false);
            break;
        case duel::MapExtra::RaiseThirdLimit:
            // Needs three entries and a live third one; otherwise the limit is not moved and the
            // rest of the set-up goes on.
            if (LimiteDeLaMap.size() >= 3 && LimiteDeLaMap[2]) {
                engine::Transform& t = LimiteDeLaMap[2]->transform();
                t.Translate(t.up() * 5);
            } else {
                engine::log::Warn("GameBegin: map 16 moves the third arena limit, and there is none");
            }
            break;
        case duel::MapExtra::Map28:
            if (camScript) camScript->HideBG();
            break;
        case duel::MapExtra::HideLimits:
            SetLimitsShown(false);
            break;
        case duel::MapExtra::None:
            break;
    }
    // Runs for every row found, so map 28 gets this call as well, after HideBG.
    if (camScript) camScript->ChangeBG(row->background);
    // Decided by the map number and not by the arena, and the position and scale of the line are
    // left alone.
    if (SwordCharge && duel::MapStylesChargeLine(number))
        SwordCharge->SetColors(kChargeLineColour, engine::Color::White());
}

// The comparison sees the value before the decrement. From 100, the first step sees 100 and the
// 99th sees 2, which starts the round; the next step brings the count to 0 and later steps return
// at once.
void GameBegin::FixedUpdate() {
    if (count <= 0) return;
    if (count-- == 2) {
        Manager::Instance().gameState = GameState::Playing;
        SetFrozen(false);
    }
}

void GameBegin::OnClickRate(bool isYes) {
    // The handle is empty when set-up found no kill zone or the zone is gone since; the answer is
    // then dropped with a warning.
    if (endgame* zone = _endGame.Get())
        zone->checkTouch(isYes);
    else
        engine::log::Warn("GameBegin: no kill zone to take the rating answer");
}

namespace {

// "story_mode", "survival", "quick_play" or "two_player"; empty for any other mode.
std::string StatusMode(GameMode mode) {
    switch (mode) {
        case GameMode::Story:
            return "story_mode";
        case GameMode::Survival:
            return "survival";
        case GameMode::QuickPlay:
            return "quick_play";
        case GameMode::TwoPlayer:
            return "two_player";
    }
    return {};
}

// The left fighter's weapon as the events name it: its id string, or "Random Weapon" for a random one.
std::string WeaponForEvents(const Manager& m) {
    std::string weapon = "Random Weapon";
    if (GameManager* carrier = GameManager::instance.Get(); carrier && carrier->weaponB != 0) {
        // Weapon numbers start at 1 because 0 stands for random: weaponB 3 reads entry 2 of the
        // list. If the list has only two entries, the text "3" is sent instead.
        const int32_t index = carrier->weaponB - 1;
        const auto& ids = m.setting.listIdWeapon;
        // A weapon id the table does not name is sent as its number rather than read past the list.
        weapon = index >= 0 && static_cast<size_t>(index) < ids.size() ? ids[static_cast<size_t>(index)]
                                                                       : std::to_string(carrier->weaponB);
    }
    return weapon;
}

}  // namespace

// The story index is zero-based. An index of 4 goes out as level "5" in play_story_mode but as
// value "4" in level_status, which is sent in every mode.
void GameBegin::LogLevelStatusEnterMode() {
    Manager& m = Manager::Instance();
    const int32_t level = m.GetCurrentIndexStoryMode();
    if (m.gameMode == GameMode::Story)
        Vantu::Constant::LogAnalyticsEvent("play_story_mode", {{"level", std::to_string(level + 1)}});
    const std::string mode = StatusMode(m.gameMode);
    const std::string weapon = WeaponForEvents(m);
    const std::string character = Manager::database ? Manager::database->idCharacter : std::string();
    Vantu::Constant::LogAnalyticsEvent("level_status", {{"action_name", "enter_level"},
                                                        {"status_mode", mode},
                                                        {"value", std::to_string(level)},
                                                        {"weapon", weapon},
                                                        {"character", character},
                                                        {"map", std::to_string(m.idMap)}});
}

// Survival and quick play book their statistics before the event is sent. The difficulty is the
// story index or the AI level, and stays empty in survival and two-player matches.
void GameBegin::LogLevelStatusFinishMode(int32_t value, bool status) {
    Manager& m = Manager::Instance();
    const GameManager* carrier = GameManager::instance.Get();
    // Zero-based as in the weapon list: weaponB 3 gives 2. A random weapon or a missing carrier
    // gives 0.
    const int32_t weaponIndex = carrier && carrier->weaponB != 0 ? carrier->weaponB - 1 : 0;
    const std::string character = Manager::database ? Manager::database->idCharacter : std::string();
    std::string difficulty;
    switch (m.gameMode) {
        case GameMode::Story:
            difficulty = std::to_string(m.GetCurrentIndexStoryMode());
            break;
        case GameMode::Survival: {
            // The search covers inactive objects too, and without a wave manager the round is
            // booked as 0.
            const MapSurvivalManager* waves = engine::FindObjectOfType<MapSurvivalManager>(true);
            m.SaveDataTrackingSurvival(character, weaponIndex, waves ? waves->currentRound : 0);
            break;
        }
        case GameMode::QuickPlay:
            difficulty = carrier ? std::to_string(carrier->AiLevel) : std::string();
            m.SaveDataTrackingOnline(character, weaponIndex, status);
            break;
        case GameMode::TwoPlayer:
            break;
    }
    Vantu::Constant::LogAnalyticsEvent("level_status", {{"action_name", "finish_level"},
                                                        {"status_mode", StatusMode(m.gameMode)},
                                                        {"value", std::to_string(value)},
                                                        {"weapon", WeaponForEvents(m)},
                                                        {"character", character},
                                                        {"status", status ? "win" : "lose"},
                                                        {"difficulty", difficulty},
                                                        {"map", std::to_string(m.idMap)}});
}
