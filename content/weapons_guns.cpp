// The templates of the guns with a magazine: the pistol (id 4), the arm blade (id 31, the same class with
// `isArmBlade`), Leblanc's gun (id 44) and Teemo's blowgun (id 42), each with its pool of shots and its
// special's projectiles.
//
// A gun in the fighter's frame: its rear hinged on the weapon hand (held within 35 degrees of the arm's
// line), its middle `reach` metres out along the arm's forward-up line, its local +y pointing away from the
// hand (where its shots fly), mirrored for the right fighter. Shots and special projectiles are inactive
// objects at the scene's root, launched from the gun's middle; each carries the shot body and a weapon hit
// that counts only on the opponent's body.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "arsenal/arrow.h"
#include "arsenal/guns.h"
#include "arsenal/weapon_row.h"
#include "arsenal/weapon_tuning.h"
#include "content/weapon_parts.h"
#include "duel/collision_weapon.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "framework/utility/lifetime.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace content {

namespace {

constexpr int kMaxShots = 32;
// How far the gun may turn on the hand either side of the arm's line, degrees.
constexpr float kHingeLimit = 35;
// Steps an impact effect stays.
constexpr int kImpactSteps = 8;

// ---- sounds: a shot cracks, a big shot booms ----

struct GunClips {
    engine::AudioClipRef shot, bigShot, puff;
};
const GunClips& Sounds() {
    // Each falls by half its pitch.
    static const GunClips clips{WeaponClip(sound::kCrack, {"gun_shot", 420, 0.12f, 0.7f, -210}),
                                WeaponClip(sound::kCrack, {"gun_big_shot", 160, 0.3f, 0.6f, -80}),
                                WeaponClip(sound::kCrack, {"blowgun_puff", 900, 0.08f, 0.85f, -450})};
    return clips;
}

// ---- looks ----

enum class Kind { Pistol, ArmBlade, Leblanc, Teemo };

// From the row's factory and variant, so a misspelt class cannot fall back to the pistol's looks.
Kind KindOf(const WeaponRow& row) {
    if (row.make == &MakeGunLeblanc) return Kind::Leblanc;
    if (row.make == &MakeGunTeemo) return Kind::Teemo;
    return row.variant == WeaponVariant::ArmBlade ? Kind::ArmBlade : Kind::Pistol;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Pistol:
            return "pistol";
        case Kind::ArmBlade:
            return "armblade";
        case Kind::Leblanc:
            return "leblanc";
        case Kind::Teemo:
            return "teemo";
    }
    return "pistol";
}

// The gun drawn in its own frame: +y forward along the barrel, the grip to -x near the rear. The right
// fighter holds it pointing left, where -x hangs down; the left fighter's sprite is flipped in x. `len` and
// `w` are the barrel's length and width.
engine::Shape GunShape(Kind k, float len, float w) {
    engine::Shape s;
    const float h = len * 0.5f, r = w * 0.5f;
    switch (k) {
        case Kind::Pistol:
            s.Rect({-r - 0.2f, -h}, {-r + 0.02f, -h + 0.14f}, Color{0.35f, 0.22f, 0.12f, 1});  // grip
            s.Line({{-r, -h + 0.2f}, {-r - 0.1f, -h + 0.22f}, {-r - 0.12f, -h + 0.14f}}, 0.025f,
                   Color{0.2f, 0.2f, 0.22f, 1});                                   // trigger guard
            s.RoundedRect({-r, -h}, {r, h}, 0.03f, Color{0.25f, 0.26f, 0.3f, 1});  // slide
            s.Rect({-r * 0.3f, -h + 0.05f}, {r * 0.3f, h - 0.05f}, Color{0.45f, 0.47f, 0.52f, 1});
            s.Rect({-r * 0.7f, h - 0.06f}, {r * 0.7f, h}, Color{0.1f, 0.1f, 0.1f, 1});  // muzzle
            break;
        case Kind::ArmBlade:
            s.RoundedRect({-r * 1.3f, -h}, {r * 1.3f, -h + 0.22f}, 0.04f, Color{0.4f, 0.25f, 0.15f, 1});
            s.Polygon(
                {{-r, -h + 0.18f}, {r * 0.6f, -h + 0.18f}, {r * 0.6f, h - 0.2f}, {0, h}, {-r, h - 0.3f}},
                Color{0.82f, 0.85f, 0.9f, 1});  // blade
            s.Polygon({{-r, -h + 0.18f}, {-r * 0.4f, -h + 0.18f}, {-r * 0.4f, h - 0.28f}, {-r, h - 0.3f}},
                      Color{0.55f, 0.58f, 0.65f, 1});  // its spine
            break;
        case Kind::Leblanc:
            s.Polygon({{-r - 0.18f, -h}, {-r, -h}, {-r, -h + 0.16f}, {-r - 0.14f, -h + 0.14f}},
                      Color{0.3f, 0.1f, 0.35f, 1});  // grip
            s.RoundedRect({-r, -h}, {r, h}, 0.05f, Color{0.45f, 0.15f, 0.55f, 1});
            s.Rect({-r, -h + len * 0.3f}, {r, -h + len * 0.38f}, Color{0.95f, 0.78f, 0.25f, 1});  // gold band
            s.Rect({-r, h - 0.08f}, {r, h}, Color{0.95f, 0.78f, 0.25f, 1});
            s.Circle({0, -h + len * 0.2f}, r * 0.6f, Color{0.95f, 0.4f, 0.8f, 1});  // gem
            break;
        case Kind::Teemo:
            s.RoundedRect({-r * 0.55f, -h}, {r * 0.55f, h}, r * 0.5f, Color{0.45f, 0.33f, 0.18f, 1});
            for (float y : {-0.3f, 0.0f, 0.3f})
                s.Rect({-r * 0.6f, y * len - 0.02f}, {r * 0.6f, y * len + 0.02f}, Color{0.3f, 0.6f, 0.2f, 1});
            s.Circle({0, -h}, r * 0.7f, Color{0.3f, 0.55f, 0.2f, 1});                           // mouthpiece
            s.Ellipse({-r * 0.9f, -h + 0.12f}, {r * 0.5f, 0.07f}, Color{0.9f, 0.3f, 0.2f, 1});  // feather
            break;
    }
    return s;
}

// A shot drawn nose up (+y).
enum class ShotKind { Bullet, Blade, Orb, Dart, Mushroom };

engine::Shape ShotShape(ShotKind k, float size, bool right) {
    engine::Shape s;
    const Color side = right ? Color{1, 0.35f, 0.25f, 1} : Color{0.3f, 0.7f, 1, 1};
    const float h = size * 0.5f;
    switch (k) {
        case ShotKind::Bullet:
            s.Ellipse({0, 0}, {h * 0.6f, h * 1.3f}, side);
            s.Ellipse({0, h * 0.3f}, {h * 0.35f, h * 0.8f}, Color{1, 0.95f, 0.6f, 1});
            break;
        case ShotKind::Blade:
            s.Polygon({{0, h * 1.6f}, {h * 0.5f, 0}, {0, -h * 1.2f}, {-h * 0.5f, 0}},
                      Color{0.85f, 0.9f, 1, 1});
            s.Line({{0, h * 1.2f}, {0, -h * 0.8f}}, 0.02f, side);
            break;
        case ShotKind::Orb:
            s.Circle({0, 0}, h * 1.1f, Color{0.55f, 0.15f, 0.7f, 0.8f});
            s.Circle({0, 0}, h * 0.6f, Color{1, 0.45f, 0.9f, 1});
            s.Star({0, 0}, 4, h * 0.9f, h * 0.25f, Color{1, 0.9f, 1, 1});
            break;
        case ShotKind::Dart:
            s.Rect({-h * 0.15f, -h}, {h * 0.15f, h * 0.6f}, Color{0.4f, 0.3f, 0.15f, 1});
            s.Polygon({{-h * 0.3f, h * 0.6f}, {h * 0.3f, h * 0.6f}, {0, h * 1.2f}},
                      Color{0.4f, 0.85f, 0.3f, 1});
            s.Polygon({{0, -h * 0.5f}, {-h * 0.4f, -h}, {h * 0.4f, -h}}, side);
            break;
        case ShotKind::Mushroom:
            s.Rect({-h * 0.25f, -h}, {h * 0.25f, 0}, Color{0.95f, 0.9f, 0.8f, 1});  // stem
            s.Ellipse({0, h * 0.2f}, {h, h * 0.7f}, Color{0.55f, 0.3f, 0.6f, 1});   // cap
            for (Vec2 dot : {Vec2{-h * 0.4f, h * 0.3f}, Vec2{h * 0.4f, h * 0.35f}, Vec2{0, h * 0.6f}})
                s.Circle(dot, h * 0.15f, Color{0.4f, 0.9f, 0.3f, 1});
            break;
    }
    return s;
}

const engine::Sprite* GunSprite(Kind k, const GunTuning& g) {
    const float len =
        k == Kind::ArmBlade ? g.armBladeLength : (k == Kind::Teemo ? g.length * 1.4f : g.length);
    return WeaponSprite(std::string("gun_") + KindName(k), [&] { return GunShape(k, len, g.width); });
}

const engine::Sprite* ShotSprite(ShotKind k, float size, bool right) {
    static const char* const names[] = {"bullet", "blade", "orb", "dart", "mushroom"};
    return WeaponSprite(std::string("gun_shot_") + names[static_cast<int>(k)] + (right ? "_red" : "_blue"),
                        [&] { return ShotShape(k, size, right); });
}

const engine::Sprite* SparkSprite() {
    return WeaponSprite("gun_impact", [] {
        engine::Shape s;
        s.Star({0, 0}, 6, 0.22f, 0.08f, Color{1, 0.8f, 0.3f, 1});
        return s;
    });
}

// ---- pieces ----

PlayerDirection* OpponentController(engine::Scene& scene, bool right) {
    GameObject* other = scene.Find(right ? duel::name::kLeftFighter : duel::name::kRightFighter, true);
    GameObject* hand =
        other ? DescendantNamed(*other, right ? duel::name::kLeftHand : duel::name::kRightHand) : nullptr;
    return hand ? hand->GetComponent<PlayerDirection>() : nullptr;
}

struct ShotSpec {
    ShotKind kind;
    float size, mass, damage, gravityScale;
};

// One inactive shot at the scene's root, with its impact effect.
GameObject* Shot(const WeaponBuild& b, const std::string& name, const ShotSpec& spec, const WeaponTuning& t,
                 const GunTuning& g, const Opponent& opponent) {
    GameObject* shot = b.scene.CreateObject(name);
    shot->SetTag(duel::tag::kWeapon);
    shot->SetLayer(WeaponLayer(b.right));
    auto* rb = shot->AddComponent<engine::Rigidbody2D>();
    rb->SetMass(std::max(spec.mass, 0.01f));
    rb->SetGravityScale(spec.gravityScale);
    rb->SetIsBullet(true);
    shot->AddComponent<engine::BoxCollider2D>()->SetSize({spec.size * 0.6f, spec.size * 1.4f});
    auto* sr = shot->AddComponent<engine::SpriteRenderer>();
    sr->sprite = ShotSprite(spec.kind, spec.size, b.right);
    sr->sortingOrder = 12;
    auto* body = shot->AddComponent<arrow>();
    body->angleRot = 90;  // the sprite's nose is its +y
    body->lifeSteps = std::max(1, static_cast<int>(g.shotLifeSteps));
    auto* hit = shot->AddComponent<CollisionWeapon>();
    SetUpHit(*hit, b.right, spec.damage, t, &b.hand, opponent, true);

    GameObject* impact = b.scene.CreateObject(name + " impact");
    auto* isr = impact->AddComponent<engine::SpriteRenderer>();
    isr->sprite = SparkSprite();
    isr->sortingOrder = 40;
    impact->AddComponent<DestroyInTime>()->timeToDesactive = kImpactSteps;
    impact->SetActive(false);
    body->shootExplosion = impact;
    hit->collision = impact;

    shot->SetActive(false);
    return shot;
}

Color FlashColour(Kind k) {
    switch (k) {
        case Kind::Leblanc:
            return {0.9f, 0.4f, 1, 1};
        case Kind::Teemo:
            return {0.5f, 0.95f, 0.3f, 1};
        case Kind::ArmBlade:
            return {0.85f, 0.92f, 1, 1};
        case Kind::Pistol:
            break;
    }
    return {1, 0.8f, 0.3f, 1};
}

engine::ParticleSystem* MuzzleFlash(const WeaponBuild& b, GameObject& gun, float muzzleY, Kind k) {
    GameObject* at = EmptyAt(b.scene, gun, "effectSkill", {0, muzzleY});
    auto* p = at->AddComponent<engine::ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    p->duration = 0.06f;
    p->emissionRate = 250;
    p->startColor = FlashColour(k);
    p->startSizeMin = 0.05f;
    p->startSizeMax = 0.11f;
    p->startSpeedMin = 1.5f;
    p->startSpeedMax = 3.5f;
    p->startLifetimeMin = 0.1f;
    p->startLifetimeMax = 0.2f;
    p->spreadDeg = 30;
    p->maxParticles = 24;
    p->sortingOrder = 13;
    return p;
}

// The gun's object, body, look, hinge, hit and class, with the fields every gun shares.
MagazineGun* GunBody(const WeaponBuild& b, Kind kind, GameObject*& out) {
    const WeaponTuning& t = kWeaponTuningFile.Load();
    const GunTuning& g = kGunTuningFile.Load();
    const float len =
        kind == Kind::ArmBlade ? g.armBladeLength : (kind == Kind::Teemo ? g.length * 1.4f : g.length);
    HeldWeaponDef def = DefaultHeldWeaponDef();
    def.reach = std::max(g.reach, 0.05f) + (len - g.length) * 0.5f;  // the rear stays at the hand
    def.mass = g.mass;
    def.colliders = [&g, len](GameObject& o) {
        o.AddComponent<engine::BoxCollider2D>()->SetSize({std::max(g.width, 0.05f), std::max(len, 0.1f)});
    };
    def.sprite = GunSprite(kind, g);
    def.flipX = !b.right;  // the grip hangs below the barrel on both sides
    def.hingeLimitDeg = kHingeLimit;
    const HeldWeapon held = HoldOnHand(b, def);
    GameObject* gun = held.object;
    out = gun;
    const Opponent opponent = OpponentOf(b.scene, b.right);

    auto* weapon = AddBehaviour<MagazineGun>(b, *gun);
    if (!weapon) return nullptr;
    weapon->PlayerOneOrTwo = b.right;
    weapon->maniment = t.maniment;
    weapon->gunsprite = held.sprite;
    weapon->positionCenter = EmptyAt(b.scene, *gun, "positionCenter", {0, 0});
    weapon->positionDirection = EmptyAt(b.scene, *gun, "positionDirection", {0, 1});
    weapon->BulletSpeed = {g.BulletSpeedX, g.Speed};
    weapon->Speed = g.Speed;
    weapon->speed = g.speed;
    weapon->effectSkill = MuzzleFlash(b, *gun, len * 0.5f, kind);
    weapon->PowerAbility = kind == Kind::Teemo ? Sounds().puff : Sounds().shot;
    weapon->PowerAbilityBigShot = Sounds().bigShot;

    // The normal shots (the arm blade fires none, so it has no pool).
    if (kind != Kind::ArmBlade) {
        const int count = std::clamp(static_cast<int>(g.shotPool), 1, kMaxShots);
        const ShotSpec spec{kind == Kind::Teemo ? ShotKind::Dart : ShotKind::Bullet, g.shotSize, g.shotMass,
                            kind == Kind::Teemo ? GunTeemo::kShotDamage : g.shotDamage, g.shotGravityScale};
        for (int i = 0; i < count; ++i)
            weapon->arrow.emplace_back(Shot(b, b.name + " shot " + std::to_string(i), spec, t, g, opponent));
    }
    return weapon;
}

ShotSpec SpecialSpec(ShotKind kind, const GunTuning& g) {
    return {kind, g.specialSize, g.specialMass, g.specialDamage, g.shotGravityScale};
}

}  // namespace

GameObject* BuildGun(const WeaponBuild& b) {
    const Kind kind = KindOf(b.row);
    GameObject* object = nullptr;
    auto* gun = dynamic_cast<Gun*>(GunBody(b, kind, object));
    if (!gun) return object;
    const WeaponTuning& t = kWeaponTuningFile.Load();
    const GunTuning& g = kGunTuningFile.Load();
    const Opponent opponent = OpponentOf(b.scene, b.right);
    const ShotSpec spec = SpecialSpec(kind == Kind::ArmBlade ? ShotKind::Blade : ShotKind::Bullet, g);
    auto special = [&](const char* which) { return Shot(b, b.name + " " + which, spec, t, g, opponent); };
    gun->SuperBullet = special("SuperBullet");
    gun->SuperBullet1 = special("SuperBullet1");
    gun->SuperBullet2 = special("SuperBullet2");
    if (gun->isArmBlade) {
        gun->SuperBullet3 = special("SuperBullet3");
        gun->SuperBullet4 = special("SuperBullet4");
    }
    return object;
}

GameObject* BuildGunLeblanc(const WeaponBuild& b) {
    GameObject* object = nullptr;
    auto* gun = dynamic_cast<GunLeblanc*>(GunBody(b, Kind::Leblanc, object));
    if (!gun) return object;
    const WeaponTuning& t = kWeaponTuningFile.Load();
    const GunTuning& g = kGunTuningFile.Load();
    GameObject* orb =
        Shot(b, b.name + " SuperBullet", SpecialSpec(ShotKind::Orb, g), t, g, OpponentOf(b.scene, b.right));
    // The burn is caught by a trigger a little wider than the orb's solid body, on the same layer, so it
    // sees the opponent's body parts the orb strikes.
    GameObject* sensor = EmptyAt(b.scene, *orb, "burn", {0, 0});
    sensor->SetLayer(WeaponLayer(b.right));
    auto* ring = sensor->AddComponent<engine::CircleCollider2D>();
    ring->SetRadius(g.specialSize);
    ring->SetIsTrigger(true);
    auto* burn = orb->AddComponent<BulletLeblanc>();
    burn->isPlayer = !OnRightTeam(b.right);
    burn->playerHitDame = OpponentController(b.scene, b.right);
    burn->dame = g.leblancDame;
    gun->SuperBullet = orb;
    return object;
}

GameObject* BuildGunTeemo(const WeaponBuild& b) {
    GameObject* object = nullptr;
    auto* gun = dynamic_cast<GunTeemo*>(GunBody(b, Kind::Teemo, object));
    if (!gun) return object;
    const WeaponTuning& t = kWeaponTuningFile.Load();
    const GunTuning& g = kGunTuningFile.Load();
    GameObject* dart = Shot(b, b.name + " SuperBullet", SpecialSpec(ShotKind::Mushroom, g), t, g,
                            OpponentOf(b.scene, b.right));
    auto* poison = dart->AddComponent<BulletTeemo>();
    poison->isPlayer = !OnRightTeam(b.right);
    poison->playerHitDame = OpponentController(b.scene, b.right);
    poison->dame = g.teemoDame;
    gun->SuperBullet = dart;
    gun->SpeedUltime = g.SpeedUltime;
    return object;
}

}  // namespace content
