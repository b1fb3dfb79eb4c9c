#pragma once
// The pieces every weapon template is built from, shared by the weapon families' builders: the sound
// envelopes and the clash and hit sounds, the weapons' sprite sheet, the wiring of a weapon's hit to the
// opponent, the side's team and layer, the weapon held on the hand, and small object helpers. A family's
// builder is named for its ids in content/weapon_table.cpp.

#include <cstdint>
#include <functional>
#include <string>

#include "arsenal/weapon_frame.h"
#include "arsenal/weapon_palette.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"
#include "engine/core/math.h"

class CollisionWeapon;
class barre;
struct WeaponRow;
struct WeaponTuning;
namespace engine {
class GameObject;
class HingeJoint2D;
class Rigidbody2D;
class Scene;
class Shape;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace content {

// The arm's forward-up line from the hand (mirrored for the right fighter), as the fighter holds its stick.
inline constexpr engine::Vec2 kHoldDirection{0.5f, 0.866f};

// ---- sounds ----

// The envelopes the weapons' sounds are made with; a clip is one of them with its own pitch, length, noise
// and sweep (WeaponClip).
namespace sound {
inline constexpr engine::ToneSpec kPlain{};  // the bow's draw, the clashes and the hits
// A swish of noise through a falling tone: the knife's slice, the katana's fire, the saw's growth.
inline constexpr engine::ToneSpec kSwish{.attack = 120, .decay = 5, .gain = 10000, .seed = 0x2545f491u};
// A sharp crack: the guns' shots.
inline constexpr engine::ToneSpec kCrack{.attack = 800, .decay = 9, .gain = 12000, .seed = 0x2545f491u};
// A tone with dull noise: the heavy weapons' thrust, growth and shockwave.
inline constexpr engine::ToneSpec kRing{
    .attack = 120, .decay = 5, .smoothing = 0.2f, .gain = 12000, .seed = 0x68e31da4u};
// A soft whoosh: the scythes and the light saber (each clip with its own seed).
inline constexpr engine::ToneSpec kWhoosh{.attack = 80, .decay = 5};
// A long whoosh of dull noise: every dash and burn of the gauge melee weapons.
inline constexpr engine::ToneSpec kDash{
    .attack = 60, .decay = 2.7f, .smoothing = 0.25f, .gain = 12000, .seed = 0x2545f491u};
}  // namespace sound

struct WeaponSound {
    const char* name;
    float hz;                // pitch at the start
    float seconds;           // length
    float noise;             // 0 pure tone .. 1 pure noise
    float sweepHz;           // added to the pitch by the end (negative falls)
    std::uint32_t seed = 0;  // 0: the envelope's
};
engine::AudioClipRef WeaponClip(const engine::ToneSpec& envelope, const WeaponSound& sound);

// Short synthesised clips, made once: the bow's draw, three clashes of blades, three hits on bodies.
struct WeaponClips {
    engine::AudioClipRef draw, clash1, clash2, clash3, hit1, hit2, hit3;
};
const WeaponClips& Clips();

// The side colour of a weapon's marks (arsenal/weapon_palette.h holds every weapon colour) and a sprite
// name per side ("sword_blue", "sword_red"), for sprites drawn in their side's colours.
using palette::SideTint;
inline std::string Sided(const std::string& name, bool right) {
    return name + (right ? "_red" : "_blue");
}

// A sprite of the "weapons" sheet, made by `make` the first time it is asked for.
const engine::Sprite* WeaponSprite(const std::string& name, const std::function<engine::Shape()>& make);

// A descendant by name (part names such as "bras 3" repeat on both fighters, so look under this one).
engine::GameObject* DescendantNamed(engine::GameObject& root, const std::string& name);

// What a weapon of one side hits: the other fighter's bar and torso.
struct Opponent {
    barre* bar = nullptr;
    engine::Rigidbody2D* torso = nullptr;
};
Opponent OpponentOf(engine::Scene& scene, bool right);

// Whether a side's weapons fight for the right team (in two-player survival both humans are the left team),
// and the layer its weapons go on.
bool OnRightTeam(bool right);
int WeaponLayer(bool right);

// Wires a weapon's hit: its side, damage and pushes from `t`, the holding hand, the opponent's bar and torso;
// `onlyEnemy` for shots that count only on the opponent's body.
void SetUpHit(CollisionWeapon& hit, bool right, float damage, const WeaponTuning& t, engine::GameObject* hand,
              const Opponent& opponent, bool onlyEnemy);

// An empty child of `parent` at `local` (a marker such as a muzzle or a string's tip).
engine::GameObject* EmptyAt(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                            engine::Vec2 local);

// What a weapon family's builder gets: the scene, the side's fighter root and its weapon hand, the weapon's
// row, the main object's name ("Sword1", "Marteau22") and the side.
struct WeaponBuild {
    engine::Scene& scene;
    engine::GameObject& fighter;
    engine::GameObject& hand;
    const WeaponRow& row;
    std::string name;
    bool right;
};
using WeaponFamilyBuilder = engine::GameObject* (*)(const WeaponBuild&);

// Which of a held weapon's own axes points along its holding line.
enum class HeldAxis { PlusY, PlusX, MinusY };

// A weapon object held on the fighter's weapon hand: under the fighter, on its side's weapon layer, with a
// body, a hinge on the hand and a hit wired to the opponent. Start from DefaultHeldWeaponDef() and set only
// what differs (as Box2D's b2DefaultBodyDef()).
struct HeldWeaponDef {
    std::string name;  // empty: the build's main object ("Sword1")
    // The holding line: the arm's forward-up line turned by `turnDeg` (both mirrored for the right fighter),
    // or `along` (a unit vector in the world) when that is not zero.
    float turnDeg = 0;
    engine::Vec2 along{};
    HeldAxis axis = HeldAxis::PlusY;
    float reach = 0;  // the object's origin, metres out from the hand along the line (negative: behind it)
    float scale = 1;  // the object's local scale, both axes
    // Body: kg (at least 0.01), gravity multiplier, linear and angular damping (1/s).
    float mass = 1.5f;
    float gravityScale = 1;
    float linearDrag = 0.3f;
    float angularDrag = 2;
    // Added right after the body, before the sprite and the hinge, for templates whose shape comes first.
    std::function<void(engine::GameObject&)> colliders;
    const engine::Sprite* sprite = nullptr;  // null: no sprite here (the template draws its own)
    bool flipX = false, flipY = false;
    int sortingOrder = 11;
    float hingeLimitDeg = -1;  // the hinge's limits either way, degrees; below 0 it turns freely
    float damage = 0.05f;      // DAMAGE of a contact of the object's own body
};

// The frame's values from assets/weapons.json (mass, gravity, damping, damage); everything else as above.
HeldWeaponDef DefaultHeldWeaponDef();

struct HeldWeapon {
    engine::GameObject* object = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::SpriteRenderer* sprite = nullptr;  // null when the def has no sprite
    engine::HingeJoint2D* hinge = nullptr;
    CollisionWeapon* hit = nullptr;
};
HeldWeapon HoldOnHand(const WeaponBuild& b, const HeldWeaponDef& def);

// Sets the row's behaviour on one of the weapon's objects (`objectIndex` 0 for the main one) and returns it
// as the class the template wires; null, with the fault logged, when the row gives another class.
WeaponFrame* AddRowBehaviour(const WeaponBuild& b, engine::GameObject& object, int objectIndex);
void LogUnexpectedClass(const WeaponBuild& b, const engine::GameObject& object);
template <class W>
W* AddBehaviour(const WeaponBuild& b, engine::GameObject& object, int objectIndex = 0) {
    W* w = dynamic_cast<W*>(AddRowBehaviour(b, object, objectIndex));
    if (!w) LogUnexpectedClass(b, object);
    return w;
}

// The bow, also the template of every id whose class is not written yet (content/prefab_weapons.cpp).
engine::GameObject* BuildBow(const WeaponBuild& b);

// The gauge melee weapons (content/weapons_gauge_melee.cpp).
engine::GameObject* BuildSword(const WeaponBuild& b);
engine::GameObject* BuildHammer(const WeaponBuild& b);
engine::GameObject* BuildFireBlade(const WeaponBuild& b);
engine::GameObject* BuildChainSaw(const WeaponBuild& b);

// The guns with a magazine (content/weapons_guns.cpp).
engine::GameObject* BuildGun(const WeaponBuild& b);
engine::GameObject* BuildGunLeblanc(const WeaponBuild& b);
engine::GameObject* BuildGunTeemo(const WeaponBuild& b);

// The knife, the katanas and the saws (content/weapons_blades.cpp).
engine::GameObject* BuildKnife(const WeaponBuild& b);
engine::GameObject* BuildKatana(const WeaponBuild& b);
engine::GameObject* BuildSaw(const WeaponBuild& b);

// The shield, the staff, the buster sword and the lance (content/weapons_heavy.cpp).
engine::GameObject* BuildBouclier(const WeaponBuild& b);
engine::GameObject* BuildGayNhuY(const WeaponBuild& b);
engine::GameObject* BuildBusterSword(const WeaponBuild& b);
engine::GameObject* BuildLance(const WeaponBuild& b);

// The scythes and the light saber (content/weapons_scythe_saber.cpp).
engine::GameObject* BuildFaux(const WeaponBuild& b);
engine::GameObject* BuildLightsab(const WeaponBuild& b);

}  // namespace content
