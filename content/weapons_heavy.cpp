// The heavy weapons' templates: the lance (ids 20 and 41), the buster sword (id 37), the staff (id 36) and
// the shield (id 22). The sword, the staff and the shield lie along their own local +x from the hand along
// the arm's forward-up line, hinged on the weapon hand; the lance lies along its own -y (its point), hinged
// 0.1 m behind its origin so that sliding the hinge up the shaft drives the point out. All four are
// symmetric about their long axis, so the right fighter's are the same shapes pointing the other way. The
// shockwave of the shield and the buster sword is an inactive object at the scene's root with its own body,
// which switches itself off a few steps after it is thrown.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "arsenal/heavy_weapons.h"
#include "arsenal/weapon_row.h"
#include "arsenal/weapon_tuning.h"
#include "content/weapon_parts.h"
#include "duel/collision_weapon.h"
#include "duel/layers.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "framework/utility/lifetime.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace content {

namespace {

using palette::kLacquer;
using palette::kSteel;
using palette::kWood;
constexpr Color kDarkSteel = palette::kHeavyDarkSteel;
constexpr Color kGold = palette::kHeavyGold;

// ---- sounds: short synthesised clips, made once ----

struct HeavyClips {
    engine::AudioClipRef thrust, grow, boom;
};

const HeavyClips& Sounds() {
    // The thrust hisses, the growth rises, the shockwave booms low.
    static const HeavyClips clips{WeaponClip(sound::kRing, {"lance_thrust", 420, 0.18f, 0.7f, -200}),
                                  WeaponClip(sound::kRing, {"heavy_grow", 160, 0.35f, 0.3f, 260}),
                                  WeaponClip(sound::kRing, {"heavy_shockwave", 70, 0.45f, 0.55f, -30})};
    return clips;
}

// ---- sprites ----

// The lance along -y: the butt at +butt, the point at -(length - butt).
const engine::Sprite* LanceSprite(float length, float butt, bool right) {
    return WeaponSprite(Sided("lance", right), [=] {
        const float tip = -(length - butt), head = std::min(0.4f, length * 0.2f);
        engine::Shape s;
        s.Rect({-0.04f, tip + head * 0.8f}, {0.04f, butt}, kWood);
        s.Rect({-0.055f, -0.25f}, {0.055f, 0.7f}, SideTint(right));  // the grip's wrap
        s.Circle({0, butt}, 0.06f, kDarkSteel);
        s.Polygon({{-0.11f, tip + head},
                   {0.11f, tip + head},
                   {0.03f, tip + head * 0.3f},
                   {0, tip},
                   {-0.03f, tip + head * 0.3f}},
                  kSteel);
        s.Rect({-0.08f, tip + head}, {0.08f, tip + head + 0.05f}, kDarkSteel);
        return s;
    });
}

// The lance's ready gem, white so the renderer's colour shows as it is.
const engine::Sprite* GemSprite() {
    return WeaponSprite("lance_gem", [] {
        engine::Shape s;
        s.Star({0, 0}, 4, 0.09f, 0.09f, Color::White(), 45);
        return s;
    });
}

// The buster sword along +x: a broad slab of a blade, a heavy guard and a long grip.
const engine::Sprite* BusterSprite(float length, float width, bool right) {
    return WeaponSprite(Sided("buster_sword", right), [=] {
        const float h = length * 0.5f, w = width * 0.5f, grip = length * 0.22f;
        engine::Shape s;
        s.Rect({-h, -0.05f}, {-h + grip, 0.05f}, Color{0.18f, 0.14f, 0.12f, 1});
        s.Circle({-h, 0}, 0.07f, SideTint(right));
        s.RoundedRect({-h + grip, -w * 1.25f}, {-h + grip + 0.1f, w * 1.25f}, 0.03f, kDarkSteel);
        s.Polygon({{-h + grip + 0.1f, -w},
                   {h - w * 0.5f, -w},
                   {h, -w * 0.2f},
                   {h, w * 0.2f},
                   {h - w * 0.5f, w},
                   {-h + grip + 0.1f, w}},
                  kSteel);
        s.Line({{-h + grip + 0.16f, 0}, {h - w * 0.7f, 0}}, 0.03f, kDarkSteel);
        s.Circle({-h + grip + 0.25f, 0}, w * 0.3f, SideTint(right));
        return s;
    });
}

// The staff along +x: a red lacquered pole with gold bands at both ends.
const engine::Sprite* StaffSprite(float length, bool right) {
    return WeaponSprite(Sided("staff", right), [=] {
        const float h = length * 0.5f, band = length * 0.1f;
        engine::Shape s;
        s.RoundedRect({-h, -0.05f}, {h, 0.05f}, 0.04f, kLacquer);
        s.RoundedRect({-h, -0.065f}, {-h + band, 0.065f}, 0.04f, kGold);
        s.RoundedRect({h - band, -0.065f}, {h, 0.065f}, 0.04f, kGold);
        s.Rect({-h + band * 1.3f, -0.055f}, {-h + band * 1.5f, 0.055f}, kGold);
        s.Rect({h - band * 1.5f, -0.055f}, {h - band * 1.3f, 0.055f}, kGold);
        s.Circle({0, 0}, 0.045f, SideTint(right));
        return s;
    });
}

// The round shield, facing +x: a rim, the side's colours and a boss.
const engine::Sprite* ShieldSprite(float size, bool right) {
    return WeaponSprite(Sided("shield", right), [=] {
        const float r = size * 0.5f;
        engine::Shape s;
        s.Circle({0, 0}, r, kDarkSteel);
        s.Circle({0, 0}, r * 0.86f, SideTint(right));
        s.Star({0, 0}, 4, r * 0.8f, r * 0.2f, Color{0.95f, 0.93f, 0.85f, 1}, 45);
        s.Circle({0, 0}, r * 0.26f, kSteel);
        s.Circle({0, 0}, r * 0.12f, kDarkSteel);
        return s;
    });
}

// The shockwave, bulging along its own +y, the way it flies.
const engine::Sprite* WaveSprite(float width) {
    return WeaponSprite("heavy_shockwave", [=] {
        engine::Shape s;
        s.Arc({0, -width * 0.3f}, width * 0.55f, 0.16f, 35, 145, Color{1, 0.95f, 0.7f, 0.75f});
        s.Arc({0, -width * 0.38f}, width * 0.5f, 0.08f, 45, 135, Color{1, 0.8f, 0.3f, 0.8f});
        return s;
    });
}

// ---- pieces ----

struct Piece {
    GameObject* object = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::HingeJoint2D* hinge = nullptr;
};

// A piece hinged on the hand. `alongY` lays its -y along the arm's forward-up line (else its +x); its origin
// sits `reach` metres out from the hand along that line.
Piece HeldPiece(const WeaponBuild& b, float reach, bool alongY, float mass, const engine::Sprite* sprite,
                float damage) {
    HeldWeaponDef def = DefaultHeldWeaponDef();
    def.axis = alongY ? HeldAxis::MinusY : HeldAxis::PlusX;
    def.reach = reach;
    def.mass = mass;
    def.sprite = sprite;
    def.damage = damage;
    const HeldWeapon held = HoldOnHand(b, def);
    return Piece{held.object, held.body, held.sprite, held.hinge};
}

// The values every heavy weapon reads from its scene object: its side, its facing for a special given before
// any aim (`facing` in its own axes), and its sprite.
void SetUpHeavy(const WeaponBuild& b, HeavyWeapon& w, const Piece& p, Vec2 facing) {
    w.PlayerOneOrTwo = b.right;
    w.gunsprite = p.sprite;
    w.positionCenter = EmptyAt(b.scene, *p.object, "positionCenter", {0, 0});
    w.positionDirection = EmptyAt(b.scene, *p.object, "positionDirection", facing);
}

void SetUpArm(const WeaponBuild& b, StiffArmWeapon& w) {
    w.Bras = DescendantNamed(b.fighter, "bras");
    w.avantBras = DescendantNamed(b.fighter, "avant bras");
    w.Corps = DescendantNamed(b.fighter, b.right ? duel::name::kRightTorso : duel::name::kLeftTorso);
}

// The shockwave of one side's weapon: inactive, at the scene's root, hitting only the opponent's body.
GameObject* BuildShockwave(const WeaponBuild& b, const HeavyTuning& t) {
    const WeaponTuning& frame = kWeaponTuningFile.Load();
    const float width = std::max(t.waveWidth, 0.2f);
    GameObject* wave = b.scene.CreateObject(b.name + " Shockwave");
    wave->SetTag(duel::tag::kWeapon);
    wave->SetLayer(WeaponLayer(b.right));
    auto* rb = wave->AddComponent<engine::Rigidbody2D>();
    rb->SetMass(std::max(t.waveMass, 0.05f));
    rb->SetGravityScale(0);
    rb->SetIsBullet(true);
    rb->SetFreezeRotation(true);
    wave->AddComponent<engine::BoxCollider2D>()->SetSize({width, 0.3f});
    auto* sr = wave->AddComponent<engine::SpriteRenderer>();
    sr->sprite = WaveSprite(width);
    sr->sortingOrder = 13;
    wave->AddComponent<DestroyInTime>()->timeToDesactive =
        std::clamp(static_cast<int>(t.waveLifeSteps), 1, 500);
    auto* hit = wave->AddComponent<CollisionWeapon>();
    SetUpHit(*hit, b.right, t.waveDamage, frame, &b.hand, OpponentOf(b.scene, b.right), true);
    wave->SetActive(false);
    return wave;
}

}  // namespace

GameObject* BuildLance(const WeaponBuild& b) {
    const HeavyTuning& t = kHeavyTuningFile.Load();
    const float length = std::max(t.lanceLength, 1.0f);
    constexpr float kButt = 0.8f;  // m behind the origin: still behind the hand at the end of a stroke
    // The hinge sits at the resting anchor, 0.1 m behind the origin along the shaft.
    Piece p = HeldPiece(b, Lance::kStrokeBack, true, t.lanceMass, LanceSprite(length, kButt, b.right),
                        t.lanceDamage);
    auto* shaft = p.object->AddComponent<engine::BoxCollider2D>();
    shaft->SetSize({0.14f, length});
    shaft->SetOffset({0, kButt - length * 0.5f});
    GameObject* gem = EmptyAt(b.scene, *p.object, "ImageIsReady", {0, -(length - kButt) + 0.5f});
    auto* gemSprite = gem->AddComponent<engine::SpriteRenderer>();
    gemSprite->sprite = GemSprite();
    gemSprite->sortingOrder = 12;
    if (auto* lance = AddBehaviour<Lance>(b, *p.object)) {
        SetUpHeavy(b, *lance, p, {0, -1});
        lance->speed = t.lanceSpeed;
        lance->JointManche = p.hinge;
        // The hand keeps its own point of the hinge: a thrust moves the grip along the shaft, so the lance
        // slides through the hand. Left automatic, every anchor move would re-form the hinge wherever the
        // lance had drifted to and the grip would work loose.
        if (auto* hand = b.hand.GetComponent<engine::Rigidbody2D>())
            p.hinge->SetConnectedAnchor(hand->transform().InverseTransformPoint(
                p.object->transform().TransformPoint(p.hinge->anchor())));
        // A stroke that never reaches its turn would only stall; a negative one would run backwards.
        lance->NewAnchorSpeed = std::clamp(t.lanceAnchorSpeed, 0.005f, 0.5f);
        lance->ImageIsReady = gemSprite;
        lance->IsBlue = !b.right;
        lance->PowerAbility = Sounds().thrust;
    }
    return p.object;
}

GameObject* BuildBusterSword(const WeaponBuild& b) {
    const HeavyTuning& t = kHeavyTuningFile.Load();
    const float length = std::max(t.busterLength, 0.4f);
    const float width = std::max(t.busterWidth, 0.05f);
    Piece p = HeldPiece(b, length * 0.4f, false, t.busterMass, BusterSprite(length, width, b.right),
                        t.busterDamage);
    p.object->AddComponent<engine::BoxCollider2D>()->SetSize({length, width});
    if (auto* sword = AddBehaviour<BusterSword>(b, *p.object)) {
        SetUpHeavy(b, *sword, p, {1, 0});
        SetUpArm(b, *sword);
        sword->maniment = t.busterManiment;
        sword->Shockwave = BuildShockwave(b, t);
        sword->ShockWave = Sounds().boom;
    }
    return p.object;
}

GameObject* BuildGayNhuY(const WeaponBuild& b) {
    const HeavyTuning& t = kHeavyTuningFile.Load();
    const float length = std::max(t.staffLength, 0.4f);
    // Held a third of the way along, the long end forward.
    Piece p = HeldPiece(b, length * 0.2f, false, t.staffMass, StaffSprite(length, b.right), t.staffDamage);
    p.object->AddComponent<engine::BoxCollider2D>()->SetSize({length, 0.13f});
    if (auto* staff = AddBehaviour<GayNhuY>(b, *p.object)) {
        SetUpHeavy(b, *staff, p, {1, 0});
        SetUpArm(b, *staff);
        staff->PowerAbility = Sounds().grow;
    }
    return p.object;
}

GameObject* BuildBouclier(const WeaponBuild& b) {
    const HeavyTuning& t = kHeavyTuningFile.Load();
    const float size = std::max(t.shieldSize, 0.2f);
    Piece p = HeldPiece(b, size * 0.4f, false, t.shieldMass, ShieldSprite(size, b.right), t.shieldDamage);
    p.object->AddComponent<engine::CircleCollider2D>()->SetRadius(size * 0.5f);
    if (auto* shield = AddBehaviour<Bouclier>(b, *p.object)) {
        SetUpHeavy(b, *shield, p, {1, 0});
        SetUpArm(b, *shield);
        shield->maniment = t.shieldManiment;
        shield->PowerAbility = Sounds().grow;
        shield->Shockwave = BuildShockwave(b, t);
        shield->ShockWave = Sounds().boom;
    }
    return p.object;
}

}  // namespace content
