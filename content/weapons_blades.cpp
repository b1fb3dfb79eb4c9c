// The templates of the blades: the katana (ids 14 and the heavenly sword 45), the saw (18 and the wheel 35)
// and the knife with its slice (12). Each blade hangs on the fighter's weapon hand by a hinge that lets it
// turn a little either way; its local +y points away from the hand along the arm's forward-up line, its grip
// at its origin. The right fighter's sprites are mirrored.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "arsenal/blades.h"
#include "arsenal/weapon_row.h"
#include "arsenal/weapon_tuning.h"
#include "content/weapon_parts.h"
#include "duel/collision_weapon.h"
#include "duel/layers.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace content {

namespace {

constexpr float kMinSize = 0.05f;

// ---- sounds ----

struct BladeClips {
    engine::AudioClipRef slice, fire, grow;
};
const BladeClips& Sounds() {
    // Each falls by half its pitch.
    static const BladeClips clips{WeaponClip(sound::kSwish, {"knife_slice", 900, 0.18f, 0.7f, -450}),
                                  WeaponClip(sound::kSwish, {"katana_fire", 220, 0.4f, 0.85f, -110}),
                                  WeaponClip(sound::kSwish, {"saw_grow", 420, 0.3f, 0.4f, -210})};
    return clips;
}

// ---- sprites (drawn with the grip at the origin, the blade along +y) ----

constexpr Color kSteel = palette::kBladeSteel;
constexpr Color kEdge = palette::kBladeEdge;
constexpr Color kWrap = palette::kBladeWrap;
constexpr Color kGold = palette::kBladeGold;
constexpr Color kWood = palette::kBladeWood;

// A curved single-edged blade from y0 to y1, `w` wide, its back bowed by `bow` (mirrored by flipX).
std::vector<Vec2> CurvedBlade(float y0, float y1, float w, float bow) {
    std::vector<Vec2> back, edge;
    const int n = 10;
    for (int i = 0; i <= n; ++i) {
        const float u = static_cast<float>(i) / n;
        const float y = y0 + (y1 - y0) * u;
        const float shift = bow * u * u;
        const float half = w * 0.5f * (i == n ? 0.05f : 1 - 0.35f * u * u);
        back.push_back({shift - half, y});
        edge.push_back({shift + half, y});
    }
    std::vector<Vec2> outline(edge.begin(), edge.end());
    outline.insert(outline.end(), back.rbegin(), back.rend());
    return outline;
}

const engine::Sprite* KatanaSprite(const BladeTuning& t) {
    return WeaponSprite("katana", [&] {
        engine::Shape s;
        const float grip = 0.3f;
        s.Polygon(CurvedBlade(grip, t.katanaLength, t.katanaWidth, 0.12f), kSteel);
        s.Line({{0.02f, grip + 0.05f}, {0.03f + 0.1f, t.katanaLength * 0.95f}}, 0.015f, kEdge);
        s.Ellipse({0, grip}, {t.katanaWidth * 1.1f, 0.035f}, kGold);
        s.RoundedRect({-0.04f, -0.02f}, {0.04f, grip - 0.02f}, 0.02f, kWrap);
        for (int i = 0; i < 4; ++i) {
            const float y = 0.03f + 0.065f * static_cast<float>(i);
            s.Polygon({{-0.04f, y}, {0.04f, y + 0.03f}, {0.04f, y + 0.045f}, {-0.04f, y + 0.015f}},
                      Color{0.75f, 0.15f, 0.15f, 1});
        }
        return s;
    });
}

// The heavenly sword (id 45): a straight double edge in pale jade, a broad gold guard with a gem.
const engine::Sprite* HeavenlySwordSprite(const BladeTuning& t) {
    return WeaponSprite("thiendinhkiem", [&] {
        engine::Shape s;
        const float grip = 0.32f, w = t.katanaWidth * 1.4f;
        s.Polygon({{-w * 0.5f, grip},
                   {w * 0.5f, grip},
                   {w * 0.45f, t.katanaLength - w},
                   {0, t.katanaLength},
                   {-w * 0.45f, t.katanaLength - w}},
                  Color{0.72f, 0.95f, 0.86f, 1});
        s.Line({{0, grip + 0.04f}, {0, t.katanaLength - w * 0.8f}}, 0.02f, Color{0.35f, 0.75f, 0.6f, 1});
        s.Polygon({{-w * 1.4f, grip - 0.02f},
                   {w * 1.4f, grip - 0.02f},
                   {w * 0.8f, grip + 0.06f},
                   {-w * 0.8f, grip + 0.06f}},
                  kGold);
        s.Circle({0, grip + 0.01f}, 0.03f, Color{0.85f, 0.1f, 0.2f, 1});
        s.RoundedRect({-0.035f, -0.02f}, {0.035f, grip - 0.02f}, 0.02f, Color{0.45f, 0.12f, 0.1f, 1});
        s.Circle({0, -0.03f}, 0.035f, kGold);
        return s;
    });
}

const engine::Sprite* FlamesSprite(const BladeTuning& t) {
    return WeaponSprite("katana_fire", [&] {
        engine::Shape s;
        const float w = t.katanaWidth;
        for (int i = 0; i < 6; ++i) {
            const float y = 0.35f + (t.katanaLength - 0.4f) * static_cast<float>(i) / 6;
            const float h = 0.28f;
            s.Polygon({{-w * 1.6f, y}, {w * 1.6f, y}, {w * 0.3f, y + h * 0.6f}, {-w * 0.6f, y + h}},
                      Color{1, 0.45f, 0.08f, 0.8f});
            s.Polygon({{-w * 0.8f, y + 0.03f}, {w * 0.8f, y + 0.03f}, {0, y + h * 0.7f}},
                      Color{1, 0.9f, 0.3f, 0.9f});
        }
        return s;
    });
}

// The saw's blade: a tapering plate with teeth along its edge.
const engine::Sprite* SawBladeSprite(const BladeTuning& t) {
    return WeaponSprite("saw_blade", [&] {
        engine::Shape s;
        const float y0 = 0.25f, y1 = t.sawLength, w = t.sawWidth;
        s.Polygon({{-w * 0.5f, y0}, {w * 0.5f, y0}, {w * 0.5f, y1}, {-w * 0.1f, y1}}, kSteel);
        const int teeth = 12;
        for (int i = 0; i < teeth; ++i) {
            const float a = y0 + (y1 - y0) * static_cast<float>(i) / teeth;
            const float b = y0 + (y1 - y0) * static_cast<float>(i + 1) / teeth;
            s.Polygon({{w * 0.5f, a}, {w * 0.5f + 0.07f, b}, {w * 0.5f, b}}, Color{0.6f, 0.62f, 0.66f, 1});
        }
        s.Circle({-w * 0.1f, y0 + 0.08f}, 0.03f, Color{0.4f, 0.4f, 0.45f, 1});
        return s;
    });
}

const engine::Sprite* SawHandleSprite() {
    return WeaponSprite("saw_handle", [] {
        engine::Shape s;
        s.RoundedRect({-0.09f, -0.04f}, {0.09f, 0.27f}, 0.06f, kWood);
        s.RoundedRect({-0.04f, 0.04f}, {0.04f, 0.18f}, 0.03f, Color{0.2f, 0.12f, 0.06f, 1});
        return s;
    });
}

// The wheel of weapon 35: a spoked rim with teeth, on a short rod.
const engine::Sprite* WheelSprite(const BladeTuning& t) {
    return WeaponSprite("banhxe_wheel", [&] {
        engine::Shape s;
        const float r = t.wheelRadius;
        s.Star({0, 0}, 16, r * 1.12f, r * 0.95f, Color{0.55f, 0.57f, 0.62f, 1});
        s.Circle({0, 0}, r * 0.95f, kSteel);
        s.Circle({0, 0}, r * 0.75f, Color{0.35f, 0.36f, 0.4f, 1});
        for (int i = 0; i < 6; ++i) {
            const float a = engine::kPi * static_cast<float>(i) / 3;
            s.Line({{0, 0}, {std::cos(a) * r * 0.78f, std::sin(a) * r * 0.78f}}, 0.05f, kSteel);
        }
        s.Circle({0, 0}, r * 0.18f, kGold);
        return s;
    });
}

const engine::Sprite* RodSprite(const BladeTuning& t) {
    return WeaponSprite("banhxe_rod", [&] {
        engine::Shape s;
        s.RoundedRect({-0.05f, -0.04f}, {0.05f, t.sawLength - t.wheelRadius}, 0.04f,
                      Color{0.3f, 0.3f, 0.34f, 1});
        return s;
    });
}

const engine::Sprite* SymbolSprite() {
    return WeaponSprite("blade_symbol", [] {
        engine::Shape s;
        s.Star({0, 0}, 4, 0.09f, 0.035f, Color::White());
        return s;
    });
}

const engine::Sprite* GlowSprite() {
    return WeaponSprite("saw_glow", [] {
        engine::Shape s;
        s.Star({0, 0}, 8, 0.3f, 0.12f, Color{1, 0.9f, 0.4f, 0.7f});
        return s;
    });
}

// The knife in light colours, so that the renderer's ready colour (blue or yellow) and white show on it.
const engine::Sprite* KnifeSprite(const BladeTuning& t) {
    return WeaponSprite("knife", [&] {
        engine::Shape s;
        const float grip = 0.24f, w = t.knifeWidth;
        s.Polygon({{-w * 0.5f, grip},
                   {w * 0.5f, grip},
                   {w * 0.4f, t.knifeLength * 0.7f},
                   {-w * 0.5f, t.knifeLength}},
                  Color{0.92f, 0.93f, 0.95f, 1});
        s.Rect({-w * 0.75f, grip - 0.03f}, {w * 0.75f, grip}, Color{0.6f, 0.6f, 0.62f, 1});
        s.RoundedRect({-0.04f, -0.02f}, {0.04f, grip - 0.03f}, 0.025f, Color{0.45f, 0.45f, 0.48f, 1});
        return s;
    });
}

// The slice: a crescent of light.
const engine::Sprite* SliceSprite(const BladeTuning& t) {
    return WeaponSprite("knife_slice", [&] {
        engine::Shape s;
        s.Arc({0, -t.sliceRadius * 0.6f}, t.sliceRadius * 1.3f, 0.12f, 40, 140, Color{0.85f, 0.97f, 1, 0.9f});
        s.Arc({0, -t.sliceRadius * 0.6f}, t.sliceRadius * 1.1f, 0.05f, 55, 125, Color::White());
        return s;
    });
}

// ---- the blade's common body ----

struct Held {
    GameObject* object = nullptr;
    engine::Rigidbody2D* body = nullptr;
};

// The blade's main object under the fighter, hinged on the hand, with its body and its hit.
Held HeldBlade(const WeaponBuild& b, const BladeTuning& t, float reach, float damage) {
    HeldWeaponDef def = DefaultHeldWeaponDef();
    def.reach = reach;
    def.mass = t.mass;
    def.gravityScale = 1;  // the blades keep the body's own gravity whatever the frame's says
    def.linearDrag = t.linearDrag;
    def.angularDrag = t.angularDrag;
    def.hingeLimitDeg = std::clamp(t.hingeLimit, 0.0f, 180.0f);
    def.damage = damage;
    const HeldWeapon held = HoldOnHand(b, def);
    return Held{held.object, held.body};
}

engine::SpriteRenderer* DrawWith(GameObject& o, const engine::Sprite* sprite, bool right, int order) {
    auto* sr = o.AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->flipX = right;
    sr->sortingOrder = order;
    return sr;
}

// A part of the weapon: a child at its grip, on the weapon's layer and tag.
GameObject* Part(const WeaponBuild& b, GameObject& parent, const std::string& name, Vec2 local = {}) {
    GameObject* p = EmptyAt(b.scene, parent, name, local);
    p->SetLayer(WeaponLayer(b.right));
    p->SetTag(duel::tag::kWeapon);
    return p;
}

// ---- katana (14) and the heavenly sword (45) ----

GameObject* KatanaTemplate(const WeaponBuild& b) {
    const BladeTuning& t = kBladeTuningFile.Load();
    Held h = HeldBlade(b, t, t.katanaReach, t.katanaDamage);
    const bool heavenly = b.row.variant == WeaponVariant::HeavenlySword;
    const float grip = 0.3f, blade = std::max(t.katanaLength - grip, kMinSize);
    auto* box = h.object->AddComponent<engine::BoxCollider2D>();
    box->SetSize({std::max(t.katanaWidth, kMinSize), blade});
    box->SetOffset({0, grip + blade * 0.5f});
    DrawWith(*h.object, heavenly ? HeavenlySwordSprite(t) : KatanaSprite(t), b.right, 11);

    GameObject* fire = Part(b, *h.object, "fire");
    DrawWith(*fire, FlamesSprite(t), b.right, 12);
    auto* embers = fire->AddComponent<engine::ParticleSystem>();
    embers->startColor = Color{1, 0.55f, 0.1f, 1};
    embers->startSizeMin = 0.05f;
    embers->startSizeMax = 0.12f;
    embers->startSpeedMin = 0.5f;
    embers->startSpeedMax = 1.5f;
    embers->startLifetimeMin = 0.2f;
    embers->startLifetimeMax = 0.5f;
    embers->emitRadius = t.katanaLength * 0.4f;
    embers->emissionRate = 40;
    fire->transform().SetLocalPosition({0, t.katanaLength * 0.55f, 0});
    fire->SetActive(false);

    katana* k = AddBehaviour<katana>(b, *h.object);
    if (!k) return h.object;
    k->PlayerOneOrTwo = b.right;
    k->maniment = t.katanaManiment;
    k->PowerAbility = Sounds().fire;
    k->positionCenter = EmptyAt(b.scene, *h.object, "positionCenter", {0, 0});
    k->positionDirection = EmptyAt(b.scene, *h.object, "positionDirection", {0, 1});
    k->fire = fire;
    return h.object;
}

// ---- the saw (18) and the wheel (35) ----

GameObject* SawTemplate(const WeaponBuild& b) {
    const BladeTuning& t = kBladeTuningFile.Load();
    Held h = HeldBlade(b, t, 0.12f, t.sawDamage);
    const bool wheel = b.row.variant == WeaponVariant::Wheel;
    // The main object only carries the body and the behaviour: everything that grows is a part of it, each
    // part's origin at the grip, so a doubled part still starts at the hand.
    GameObject* handle = Part(b, *h.object, wheel ? "Manche" : "Poignee");
    DrawWith(*handle, wheel ? RodSprite(t) : SawHandleSprite(), b.right, 11);
    // The second object of the pair: the blade (or the wheel), which does the cutting.
    const std::string second = WeaponNames(b.row, b.right).second;
    GameObject* blade = Part(b, *h.object, second);
    if (wheel) {
        const float r = std::max(t.wheelRadius, kMinSize);
        blade->transform().SetLocalPosition({0, std::max(t.sawLength - r, 0.2f), 0});
        blade->AddComponent<engine::CircleCollider2D>()->SetRadius(r);
        DrawWith(*blade, WheelSprite(t), b.right, 12);
        blade->AddComponent<engine::Rigidbody2D>()->SetMass(std::max(t.mass * 0.5f, 0.01f));
        // The wheel spins freely on its axle at the rod's end.
        auto* axle = blade->AddComponent<engine::HingeJoint2D>();
        axle->SetConnectedBody(h.body);
        blade->GetComponent<engine::Rigidbody2D>()->SetAngularVelocity(b.right ? 360.0f : -360.0f);
        auto* hit = blade->AddComponent<CollisionWeapon>();
        SetUpHit(*hit, b.right, t.sawDamage, kWeaponTuningFile.Load(), &b.hand, OpponentOf(b.scene, b.right),
                 false);
    } else {
        const float y0 = 0.25f, length = std::max(t.sawLength - y0, kMinSize);
        auto* box = blade->AddComponent<engine::BoxCollider2D>();
        box->SetSize({std::max(t.sawWidth, kMinSize), length});
        box->SetOffset({0, y0 + length * 0.5f});
        DrawWith(*blade, SawBladeSprite(t), b.right, 10);
    }
    GameObject* symbol = Part(b, *h.object, "symboleUlt", {0, 0.12f});
    auto* symbolSprite = DrawWith(*symbol, SymbolSprite(), b.right, 13);
    GameObject* glow = Part(b, *h.object, "skillEffect", {0, t.sawLength * 0.6f});
    DrawWith(*glow, GlowSprite(), b.right, 9);

    SCi* saw = AddBehaviour<SCi>(b, *h.object);
    if (!saw) return h.object;
    saw->PlayerOneOrTwo = b.right;
    saw->maniment = t.sawManiment;
    saw->PowerAbility = Sounds().grow;
    saw->Bras = b.hand.GetComponent<engine::Rigidbody2D>();
    saw->skillEffect = glow;
    saw->symboleUlt = symbolSprite;
    saw->isBlue = !b.right;
    return h.object;
}

// ---- the knife (12) and its slice ----

GameObject* BuildSlice(const WeaponBuild& b, const BladeTuning& t) {
    // At the scene's root, not under the fighter: the jump moves every body of the fighter, not the slice.
    GameObject* slice = b.scene.CreateObject(duel::name::kSliceTeleportation);
    slice->SetLayer(OnRightTeam(b.right) ? duel::kLayerRightBody : duel::kLayerLeftBody);
    auto* rb = slice->AddComponent<engine::Rigidbody2D>();
    rb->SetMass(std::max(t.sliceMass, 0.01f));
    rb->SetGravityScale(t.sliceGravityScale);
    rb->SetIsBullet(true);
    slice->AddComponent<engine::CircleCollider2D>()->SetRadius(std::max(t.sliceRadius, kMinSize));
    DrawWith(*slice, SliceSprite(t), b.right, 14);
    auto* jump = slice->AddComponent<teleportKnife>();
    jump->PointToChange = &b.fighter;
    jump->Corps = DescendantNamed(b.fighter, b.right ? duel::name::kRightTorso : duel::name::kLeftTorso);
    jump->xVeloce = b.right ? -t.xVeloce : t.xVeloce;
    jump->yVeloce = t.yVeloce;
    slice->SetActive(false);
    return slice;
}

GameObject* KnifeTemplate(const WeaponBuild& b) {
    const BladeTuning& t = kBladeTuningFile.Load();
    Held h = HeldBlade(b, t, 0.1f, t.knifeDamage);
    const float grip = 0.24f, blade = std::max(t.knifeLength - grip, kMinSize);
    auto* box = h.object->AddComponent<engine::BoxCollider2D>();
    box->SetSize({std::max(t.knifeWidth, kMinSize), blade});
    box->SetOffset({0, grip + blade * 0.5f});
    auto* sprite = DrawWith(*h.object, KnifeSprite(t), b.right, 11);
    sprite->color = palette::Mark(b.right);

    // The knock-back field around the knife: pushes the other side's body parts away.
    GameObject* field = Part(b, *h.object, "KnockBack", {0, t.knifeLength * 0.5f});
    auto* area = field->AddComponent<engine::CircleCollider2D>();
    area->SetIsTrigger(true);
    area->SetUsedByEffector(true);
    auto* push = field->AddComponent<engine::PointEffector2D>();
    push->SetUseColliderMask(true);
    push->SetColliderMask(1 << (OnRightTeam(b.right) ? duel::kLayerLeftBody : duel::kLayerRightBody));
    push->SetEnabled(t.knockBackOn > 0.5f);

    GameObject* sparks = Part(b, *h.object, "effectSkill", {0, t.knifeLength * 0.6f});
    auto* effect = sparks->AddComponent<engine::ParticleSystem>();
    effect->startColor = Color{0.85f, 0.97f, 1, 1};
    effect->startSizeMin = 0.04f;
    effect->startSizeMax = 0.1f;
    effect->startSpeedMin = 2;
    effect->startSpeedMax = 5;
    effect->startLifetimeMin = 0.15f;
    effect->startLifetimeMax = 0.35f;
    effect->spreadDeg = 180;
    effect->emissionRate = 120;
    effect->duration = 0.15f;
    effect->looping = false;
    effect->playOnAwake = false;

    Knife* knife = AddBehaviour<Knife>(b, *h.object);
    if (!knife) return h.object;
    knife->PlayerOneOrTwo = b.right;
    knife->PowerAbility = Sounds().slice;
    knife->positionCenter = EmptyAt(b.scene, *h.object, "positionCenter", {0, 0});
    knife->positionDirection = EmptyAt(b.scene, *h.object, "positionDirection", {0, 1});
    knife->SliceKnife = BuildSlice(b, t);
    knife->effectSkill = effect;
    knife->IsBlue = !b.right;
    knife->KnockBack = push;
    knife->KnockBackTaille = area;
    return h.object;
}

}  // namespace

// The builders named for their ids in content/weapon_table.cpp.
GameObject* BuildKatana(const WeaponBuild& b) {
    return KatanaTemplate(b);
}
GameObject* BuildSaw(const WeaponBuild& b) {
    return SawTemplate(b);
}
GameObject* BuildKnife(const WeaponBuild& b) {
    return KnifeTemplate(b);
}

}  // namespace content
