// The gauge melee weapons' templates: the sword (id 1), the hammer (id 2), the fire blade with its twin
// (id 34) and the chainsaw (id 38). Each piece lies along its own local +x, its grip hinged on the weapon
// hand and its middle half its length out along the arm's forward-up line; the right fighter's pieces are
// the same shapes mirrored. A spinning weapon's dash pushes across that length (local y), so it whirls round
// the hand. Effects shown during a special are inactive children of the piece.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "arsenal/gauge_melee.h"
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

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace content {

namespace {

using palette::kDarkSteel;
using palette::kSteel;
using palette::kWood;

// ---- sounds ----

// A whoosh: filtered noise whose pitch falls, for every dash and burn of the family (made once).
const engine::AudioClipRef& DashClip() {
    static const engine::AudioClipRef clip = WeaponClip(sound::kDash, {"gauge_dash", 220, 0.3f, 0.7f, -90});
    return clip;
}

// ---- sprites: every piece drawn along +x from its grip (-length/2) to its tip (+length/2) ----

const engine::Sprite* SwordSprite(float length, float width, bool right) {
    return WeaponSprite(Sided("sword", right), [=] {
        const float h = length * 0.5f, w = width * 0.5f, grip = length * 0.2f;
        engine::Shape s;
        s.Rect({-h, -w * 0.45f}, {-h + grip, w * 0.45f}, kWood);
        s.Circle({-h, 0}, w * 0.8f, SideTint(right));
        s.Rect({-h + grip - 0.04f, -w * 2.2f}, {-h + grip + 0.04f, w * 2.2f}, kDarkSteel);
        s.Polygon({{-h + grip + 0.04f, -w},
                   {h - width * 1.6f, -w},
                   {h, 0},
                   {h - width * 1.6f, w},
                   {-h + grip + 0.04f, w}},
                  kSteel);
        s.Line({{-h + grip + 0.06f, 0}, {h - width * 1.8f, 0}}, 0.02f, kDarkSteel);
        return s;
    });
}

const engine::Sprite* HammerSprite(float length, float head, bool right) {
    return WeaponSprite(Sided("hammer", right), [=] {
        // The object's origin is the head's centre; the handle runs back to the grip at -length.
        engine::Shape s;
        s.Rect({-length, -0.05f}, {0, 0.05f}, kWood);
        s.Rect({-length, -0.06f}, {-length + 0.2f, 0.06f}, SideTint(right));
        s.RoundedRect({-head * 0.45f, -head * 0.65f}, {head * 0.45f, head * 0.65f}, 0.05f, kDarkSteel);
        s.Rect({-head * 0.45f, -head * 0.65f}, {head * 0.45f, -head * 0.5f}, kSteel);
        s.Rect({-head * 0.45f, head * 0.5f}, {head * 0.45f, head * 0.65f}, kSteel);
        return s;
    });
}

const engine::Sprite* ShockwaveSprite() {
    return WeaponSprite("hammer_shock", [] {
        engine::Shape s;
        s.Arc({0, 0}, 0.8f, 0.08f, 0, 360, Color{1, 0.95f, 0.6f, 0.55f});
        s.Star({0, 0}, 8, 0.55f, 0.25f, Color{1, 0.85f, 0.3f, 0.6f});
        return s;
    });
}

const engine::Sprite* TrailSprite(float length) {
    return WeaponSprite("gauge_trail", [=] {
        engine::Shape s;
        s.Ellipse({0, 0}, {length * 0.6f, 0.22f}, Color{1, 1, 1, 0.35f});
        s.Ellipse({0, 0}, {length * 0.45f, 0.1f}, Color{0.85f, 0.95f, 1, 0.6f});
        return s;
    });
}

const engine::Sprite* SawSprite(float length, float width, bool right) {
    return WeaponSprite(Sided("chainsaw", right), [=] {
        const float h = length * 0.5f, w = width * 0.5f, motor = length * 0.35f;
        engine::Shape s;
        s.Rect({-h + motor * 0.9f, -w * 0.6f}, {h - w * 0.6f, w * 0.6f}, kSteel);
        s.Circle({h - w * 0.6f, 0}, w * 0.6f, kSteel);
        s.RoundedRect({-h, -w * 1.1f}, {-h + motor, w * 1.1f}, 0.06f, Color{0.95f, 0.6f, 0.1f, 1});
        s.Rect({-h + 0.05f, w * 1.1f}, {-h + motor * 0.7f, w * 1.1f + 0.07f}, Color{0.15f, 0.15f, 0.15f, 1});
        s.Circle({-h + motor * 0.5f, 0}, w * 0.45f, SideTint(right));
        return s;
    });
}

// The chain along the bar: still grey teeth, or orange running teeth with sparks.
const engine::Sprite* ChainSprite(float length, float width, bool running) {
    return WeaponSprite(running ? "chainsaw_chain_running" : "chainsaw_chain", [=] {
        const float h = length * 0.5f, w = width * 0.5f, motor = length * 0.35f;
        const Color tooth = running ? Color{1, 0.55f, 0.1f, 1} : Color{0.18f, 0.18f, 0.2f, 1};
        engine::Shape s;
        const int teeth = 9;
        for (int i = 0; i < teeth; ++i) {
            const float x = -h + motor + (length - motor - w) * static_cast<float>(i) / (teeth - 1);
            const float shift = running ? 0.03f : 0;
            s.Polygon({{x - 0.05f + shift, w * 0.6f}, {x + 0.05f + shift, w * 0.6f}, {x + shift, w * 1.2f}},
                      tooth);
            s.Polygon(
                {{x - 0.05f - shift, -w * 0.6f}, {x + 0.05f - shift, -w * 0.6f}, {x - shift, -w * 1.2f}},
                tooth);
        }
        if (running) s.Star({h, 0}, 6, w * 1.4f, w * 0.5f, Color{1, 0.9f, 0.3f, 0.9f});
        return s;
    });
}

const engine::Sprite* FireBladeSprite(float length, bool twin, bool right) {
    return WeaponSprite(Sided(twin ? "fireblade_twin" : "fireblade", right), [=] {
        const float h = length * 0.5f, grip = length * 0.22f;
        const Color blade = twin ? Color{1, 0.45f, 0.15f, 1} : Color{0.95f, 0.3f, 0.1f, 1};
        engine::Shape s;
        s.Rect({-h, -0.04f}, {-h + grip, 0.04f}, Color{0.2f, 0.12f, 0.08f, 1});
        s.Circle({-h, 0}, 0.06f, SideTint(right));
        s.Polygon({{-h + grip, -0.12f},
                   {-h + grip + 0.06f, -0.05f},
                   {-h + grip + 0.06f, 0.05f},
                   {-h + grip, 0.12f}},
                  Color{0.95f, 0.8f, 0.2f, 1});
        // A curved blade whose back edge rises into the point.
        s.Polygon({{-h + grip + 0.06f, -0.07f},
                   {h * 0.3f, -0.09f},
                   {h * 0.85f, -0.02f},
                   {h, 0.08f},
                   {h * 0.5f, 0.08f},
                   {-h + grip + 0.06f, 0.07f}},
                  blade);
        s.Line({{-h + grip + 0.1f, 0}, {h * 0.8f, 0.03f}}, 0.025f, Color{1, 0.85f, 0.4f, 1});
        return s;
    });
}

const engine::Sprite* FlameSprite(float length) {
    return WeaponSprite("fireblade_flames", [=] {
        const float h = length * 0.5f;
        engine::Shape s;
        for (int i = 0; i < 5; ++i) {
            const float x = -h * 0.4f + (h * 1.3f) * static_cast<float>(i) / 4;
            s.Polygon({{x - 0.12f, 0.02f}, {x + 0.12f, 0.02f}, {x + 0.03f, 0.32f}},
                      Color{1, 0.5f, 0.05f, 0.75f});
            s.Polygon({{x - 0.06f, 0.02f}, {x + 0.06f, 0.02f}, {x + 0.01f, 0.2f}},
                      Color{1, 0.9f, 0.3f, 0.85f});
        }
        return s;
    });
}

// ---- pieces ----

struct Piece {
    GameObject* object = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
};

// A piece hinged on the hand, `turnDeg` degrees off the arm's forward-up line (mirrored
// for the right fighter); `grip` is where the hand holds it, in its own x (the sprite's grip end).
Piece HeldPiece(const WeaponBuild& b, const std::string& name, float grip, float mass, float turnDeg,
                const engine::Sprite* sprite, float damage) {
    HeldWeaponDef def = DefaultHeldWeaponDef();
    def.name = name;
    def.turnDeg = turnDeg;
    def.axis = HeldAxis::PlusX;
    def.reach = -grip;
    def.mass = mass;
    def.sprite = sprite;
    // Drawn along +x; the right fighter's piece points the other way, so flip it across its length to keep
    // the same edge upward.
    def.flipY = b.right;
    def.damage = damage;
    const HeldWeapon held = HoldOnHand(b, def);
    return Piece{held.object, held.body, held.sprite};
}

// An effect child drawn over the piece, hidden until a special shows it.
GameObject* Effect(const WeaponBuild& b, GameObject& piece, const std::string& name,
                   const engine::Sprite* sprite, Vec2 local, int order) {
    GameObject* fx = EmptyAt(b.scene, piece, name, local);
    auto* sr = fx->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = order;
    sr->flipY = b.right;
    fx->SetActive(false);
    return fx;
}

// The knock-back field around a spinning weapon: a trigger that pushes only the opponent's body parts away.
void KnockBackField(const WeaponBuild& b, SpinningGaugeWeapon& weapon, GameObject& object) {
    auto* area = object.AddComponent<engine::CircleCollider2D>();
    area->SetIsTrigger(true);
    area->SetUsedByEffector(true);
    auto* field = object.AddComponent<engine::PointEffector2D>();
    field->SetForceMode(engine::EffectorForceMode2D::Constant);
    const Opponent opponent = OpponentOf(b.scene, b.right);
    const int body = opponent.torso ? opponent.torso->gameObject().layer()
                                    : (OnRightTeam(b.right) ? duel::kLayerLeftBody : duel::kLayerRightBody);
    field->SetUseColliderMask(true);
    field->SetColliderMask(int32_t{1} << body);
    weapon.KnockBack = field;
    weapon.KnockBackTaille = area;
}

// The values every gauge weapon reads from its scene object.
void SetUpGauge(const WeaponBuild& b, GaugeWeapon& w, engine::Rigidbody2D& body, float speed2,
                GameObject* effect) {
    w.PlayerOneOrTwo = b.right;
    w.rbSword = &body;
    w.speed2 = speed2;
    w.skillEffect = effect;
    w.PowerAbility = DashClip();
    w.Jambe1 = DescendantNamed(b.fighter, "jambe");
    w.Jambe2 = DescendantNamed(b.fighter, "jambe 2");
}

}  // namespace

GameObject* BuildSword(const WeaponBuild& b) {
    const GaugeMeleeTuning& t = kGaugeMeleeTuningFile.Load();
    const float length = std::max(t.swordLength, 0.2f);
    const float width = std::max(t.swordWidth, 0.02f);
    Piece p = HeldPiece(b, b.name, -length * 0.4f, t.swordMass, 0, SwordSprite(length, width, b.right),
                        t.swordDamage);
    p.object->AddComponent<engine::BoxCollider2D>()->SetSize({length, width * 1.4f});
    GameObject* trail = Effect(b, *p.object, "skillEffect", TrailSprite(length), {length * 0.1f, 0}, 9);
    if (auto* sword = AddBehaviour<Sword>(b, *p.object, 0))
        SetUpGauge(b, *sword, *p.body, t.swordSpeed2, trail);
    return p.object;
}

GameObject* BuildHammer(const WeaponBuild& b) {
    const GaugeMeleeTuning& t = kGaugeMeleeTuningFile.Load();
    const float length = std::max(t.hammerLength, 0.3f);
    const float head = std::max(t.hammerHeadSize, 0.1f);
    // The body's origin is the head, so the mass and the spin force sit where the blow lands.
    Piece p =
        HeldPiece(b, b.name, -length, t.hammerMass, 0, HammerSprite(length, head, b.right), t.hammerDamage);
    p.object->AddComponent<engine::BoxCollider2D>()->SetSize({head * 0.9f, head * 1.3f});
    auto* handle = p.object->AddComponent<engine::BoxCollider2D>();
    handle->SetSize({length - head * 0.45f, 0.1f});
    handle->SetOffset({-(length + head * 0.45f) * 0.5f, 0});
    GameObject* shock = Effect(b, *p.object, "skillEffect", ShockwaveSprite(), {0, 0}, 9);
    // The second object: the head's knock-back field.
    const std::string second = WeaponNames(b.row, b.right).second;
    GameObject* field = EmptyAt(b.scene, *p.object, second.empty() ? "KnockBack" : second, {0, 0});
    field->SetTag(duel::tag::kWeapon);
    field->SetLayer(WeaponLayer(b.right));
    if (auto* hammer = AddBehaviour<Hammer>(b, *p.object, 0)) {
        SetUpGauge(b, *hammer, *p.body, t.hammerSpeed2, shock);
        hammer->maniment = t.hammerManiment;
        KnockBackField(b, *hammer, *field);
    }
    return p.object;
}

GameObject* BuildChainSaw(const WeaponBuild& b) {
    const GaugeMeleeTuning& t = kGaugeMeleeTuningFile.Load();
    const float length = std::max(t.sawLength, 0.3f);
    const float width = std::max(t.sawWidth, 0.05f);
    const float motor = length * 0.35f;
    Piece p =
        HeldPiece(b, b.name, -length * 0.4f, t.sawMass, 0, SawSprite(length, width, b.right), t.sawDamage);
    // The cutting bar: the saw's own box collider, switched on only while it dashes.
    auto* bar = p.object->AddComponent<engine::BoxCollider2D>();
    bar->SetSize({length - motor, width * 1.2f});
    bar->SetOffset({motor * 0.5f, 0});
    // The motor housing always hits.
    auto* housing = p.object->AddComponent<engine::CircleCollider2D>();
    housing->SetRadius(width * 1.1f);
    housing->SetOffset({-length * 0.5f + motor * 0.5f, 0});
    GameObject* still = Effect(b, *p.object, "normal", ChainSprite(length, width, false), {0, 0}, 12);
    still->SetActive(true);
    GameObject* running = Effect(b, *p.object, "ulti", ChainSprite(length, width, true), {0, 0}, 12);
    GameObject* trail = Effect(b, *p.object, "skillEffect", TrailSprite(length), {length * 0.1f, 0}, 9);
    if (auto* saw = AddBehaviour<ChainSaw>(b, *p.object, 0)) {
        SetUpGauge(b, *saw, *p.body, t.sawSpeed2, trail);
        saw->box = bar;
        saw->normal = still;
        saw->ulti = running;
    }
    return p.object;
}

GameObject* BuildFireBlade(const WeaponBuild& b) {
    const GaugeMeleeTuning& t = kGaugeMeleeTuningFile.Load();
    const float length = std::max(t.fireLength, 0.3f);
    const WeaponObjectNames names = WeaponNames(b.row, b.right);
    // The main blade a little above the arm's line, the twin a little below it.
    Piece main = HeldPiece(b, b.name, -length * 0.4f, t.fireMass, 18, FireBladeSprite(length, false, b.right),
                           t.fireDamage);
    main.object->AddComponent<engine::BoxCollider2D>()->SetSize({length, 0.18f});
    GameObject* flames = Effect(b, *main.object, "skillEffect", FlameSprite(length), {0, 0}, 12);
    GameObject* fieldObject = EmptyAt(b.scene, *main.object, "KnockBack", {length * 0.2f, 0});
    fieldObject->SetTag(duel::tag::kWeapon);
    fieldObject->SetLayer(WeaponLayer(b.right));
    if (auto* blade = AddBehaviour<FireBlade>(b, *main.object, 0)) {
        SetUpGauge(b, *blade, *main.body, t.fireSpeed2, flames);
        blade->maniment = t.fireManiment;
        KnockBackField(b, *blade, *fieldObject);
    }

    const std::string twinName = names.second.empty() ? b.name + " twin" : names.second;
    Piece twin = HeldPiece(b, twinName, -length * 0.4f, t.fireMass, -18,
                           FireBladeSprite(length, true, b.right), t.twinDamage);
    twin.object->AddComponent<engine::BoxCollider2D>()->SetSize({length, 0.18f});
    GameObject* burn = Effect(b, *twin.object, "fxSkill", FlameSprite(length), {0, 0}, 12);
    if (auto* second = AddBehaviour<FireBlade2>(b, *twin.object, 1)) {
        second->PlayerOneOrTwo = b.right;
        second->maniment = t.twinManiment;
        second->PowerAbility = DashClip();
        second->fxSkill = burn;
    }
    return main.object;
}

}  // namespace content
