#pragma once
// The fighter prefab of both sides: a ragdoll stick figure of rigid bodies joined by hinges with limits,
// carrying the controller, the balance, the legs and feet, the body-part component on every part but the
// arms, the shield bubble, the gauge bar and a plain melee weapon on the weapon hand, and an outline piece
// (black, just behind it) under every drawn part, which the duel set-up whitens or removes by the side's
// outline option. Its values come from assets/fighter.json.
//
// Object names are the ones the game looks up: the roots "Perso" and "Perso 2", the heads "Tete" and
// "Tete (3)", the torsos "Corps"/"Corps 2" and "Corps d"/"Corps 2 d", the weapon hands "bout" and "bout2",
// and the second arm's forearm and hand "bras 2"/"main 2" and "bras 2 (3)"/"main 2d". Every body part is a
// direct child of the root (the kill zones and the enemies tell a fighter by its parts' parent).
//
// A third kind, the survival enemy, is built like the right fighter (facing left, body on layer 11, weapon
// on 12) but under names of its own ("Enemy", "Enemy Corps", ...), since the game finds the two fighters'
// parts by their fixed names and an enemy answering to one would be taken for a player. It is computer
// controlled, has no character dressing and takes its colours and prefix from `look`.
//
// Also here: the health bar, the link of two fighters to each other and to their bars, and the sandbox
// scene "DuelSandbox" (ground, a pit, two fighters, bars, sticks) that tests and tools load by name.

#include <string>

#include "engine/core/math.h"

class barre;
namespace duel {
struct FighterTuning;
}
namespace engine {
class GameObject;
class Joystick;
class Scene;
class Transform;
}  // namespace engine

namespace content {

enum class FighterSide { Left, Right, Enemy };

// The colours of a fighter's parts; `prefix` names its sprites ("blue_body1"), so every look with other sizes
// or colours needs a prefix of its own.
struct FighterLook {
    std::string prefix;
    engine::Color body, limb, skin;
};

struct FighterOptions {
    FighterSide side = FighterSide::Left;
    engine::Vec2 position;    // where its feet stand (root position), metres
    bool plainWeapon = true;  // hold the plain stick (it steps aside for a weapon of the roster)
    const duel::FighterTuning* tuning = nullptr;  // null: assets/fighter.json
    const FighterLook* look = nullptr;            // null: the side's blue or red (an enemy's must be set)
};

// The object names of an enemy's parts, none of them a fighter's fixed name.
namespace enemy_name {
inline constexpr const char* kRoot = "Enemy";
inline constexpr const char* kTorso = "Enemy Corps";
inline constexpr const char* kTorso2 = "Enemy Corps 2";
inline constexpr const char* kHead = "Enemy Tete";
inline constexpr const char* kHand = "Enemy bout";
inline constexpr const char* kForearm = "Enemy bras 2";
inline constexpr const char* kHandBone = "Enemy main 2";
inline constexpr const char* kWeapon = "Enemy Baton";
inline constexpr const char* kSpark = "Enemy Spark";
}  // namespace enemy_name

// Builds a fighter under `parent` (or as a root of `scene`); returns its root ("Perso" or "Perso 2").
engine::GameObject* BuildFighter(engine::Scene& scene, engine::Transform* parent,
                                 const FighterOptions& options);
// The registered prefabs "Fighter Left" and "Fighter Right" (at the parent's origin).
engine::GameObject* BuildLeftFighterPrefab(engine::Scene& scene, engine::Transform* parent);
engine::GameObject* BuildRightFighterPrefab(engine::Scene& scene, engine::Transform* parent);
inline constexpr const char* kLeftFighterPrefab = "Fighter Left";
inline constexpr const char* kRightFighterPrefab = "Fighter Right";

// A health bar: a frame `width` metres wide under `parent` holding the bar object (the barre, named `name`),
// its two labels (a green "HP" and the side's red "P1" or "P2", which the bar fades), its two blood
// splashes and its blood drip. `playerOne` is set on the bar whose emptying is player one's
// win (the right fighter's). Returns the bar object.
engine::GameObject* BuildHealthBar(engine::Scene& scene, engine::Transform* parent, const std::string& name,
                                   bool playerOne, engine::Vec2 position, float width = 6);

// Wires two built fighters to each other and to their bars (either bar may be null): each weapon's opposing
// bar and torso, each controller's own bar and sticks, the enemies' view of player one's bar, the bars'
// other bar, and one HeadDirection for the scene.
void LinkFighters(engine::Scene& scene, engine::GameObject& left, engine::GameObject& right, barre* leftBar,
                  barre* rightBar, engine::Joystick* leftStick = nullptr,
                  engine::Joystick* rightStick = nullptr);

// The sandbox duel: flat ground tagged "sol" 40 m wide with its top at y = 0, a kill-zone pit below it, the
// two fighters 6 m apart, their bars, both sticks, the main camera and the sound objects.
inline constexpr const char* kDuelSandboxScene = "DuelSandbox";
void BuildDuelSandboxScene(engine::Scene& scene);

}  // namespace content
