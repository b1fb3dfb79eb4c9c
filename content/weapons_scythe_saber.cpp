// The templates of the scythe (ids 17 and 43) and the light saber (id 25).
//
// Both lie along their own local +y from the hand, hinged on the weapon hand, their +y along the arm's
// forward-up line (mirrored for the right fighter). The scythe's blade sticks out toward the opponent at the
// top of the shaft; its released field is an object of its own at the scene's root, hidden until the first
// release. The saber is drawn in its own units (a 5-unit blade) and scaled to metres by its object's scale;
// its grip is 2 units below the centre, and the double form's second blade runs on below the hilt. Its force
// powers wait, hidden, in the side's pool object ("LightSaberBleu", "LightSaberRouge").

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "arsenal/scythe_saber.h"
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
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace content {

namespace {

using palette::kHilt;
using palette::kHiltBand;
constexpr Color kShaftWood = palette::kScytheWood;
constexpr Color kBladeSteel = palette::kScytheSteel;
constexpr Color kBladeEdge = palette::kScytheEdge;

// ---- sounds, made once ----

struct FamilyClips {
    engine::AudioClipRef reap, hum, electric, punch;
};

const FamilyClips& Sounds() {
    // The scythe's release is a falling whoosh, the saber's switch a rising hum, the lightning a crackle and
    // the force punch a low thump.
    static const FamilyClips clips{
        WeaponClip(sound::kWhoosh, {"scythe_reap", 320, 0.4f, 0.6f, -220, 0x51a3u}),
        WeaponClip(sound::kWhoosh, {"saber_hum", 110, 0.3f, 0.1f, 90, 0x77u}),
        WeaponClip(sound::kWhoosh, {"saber_electric", 900, 0.35f, 0.8f, 400, 0x1234u}),
        WeaponClip(sound::kWhoosh, {"saber_punch", 70, 0.25f, 0.3f, -30, 0x9e37u})};
    return clips;
}

// ---- placing a held piece ----

// The arm's forward-up line of a side.
Vec2 HoldLine(bool right) {
    return {kHoldDirection.x * (right ? -1.0f : 1.0f), kHoldDirection.y};
}

// Rotates `v` by `deg` degrees.
Vec2 Turned(Vec2 v, float deg) {
    const float a = deg * engine::kDeg2Rad;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

struct Held {
    GameObject* object = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::HingeJoint2D* hinge = nullptr;
    CollisionWeapon* hit = nullptr;
};

// A piece of `scale` whose own +y runs along `along`, with its grip (`gripY` in its own units) on the hand.
Held HoldPiece(const WeaponBuild& b, const std::string& name, Vec2 along, float gripY, float scale,
               float mass, const engine::Sprite* sprite, float damage) {
    HeldWeaponDef def = DefaultHeldWeaponDef();
    def.name = name;
    def.along = along;
    def.reach = -(gripY * scale);
    def.scale = scale;
    def.mass = mass;
    def.sprite = sprite;
    def.damage = damage;
    const HeldWeapon held = HoldOnHand(b, def);
    return Held{held.object, held.body, held.sprite, held.hinge, held.hit};
}

// A child of `parent` tagged as a weapon (so a ghost leaves it opaque), drawing `sprite`.
GameObject* Look(const WeaponBuild& b, GameObject& parent, const std::string& name,
                 const engine::Sprite* sprite, Vec2 local, int order, bool active) {
    GameObject* go = EmptyAt(b.scene, parent, name, local);
    go->SetTag(duel::tag::kWeapon);
    go->SetLayer(WeaponLayer(b.right));
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = order;
    go->SetActive(active);
    return go;
}

PlayerDirection* ControllerOf(engine::Scene& scene, bool right) {
    GameObject* fighter = scene.Find(right ? duel::name::kRightFighter : duel::name::kLeftFighter, true);
    GameObject* hand =
        fighter ? DescendantNamed(*fighter, right ? duel::name::kRightHand : duel::name::kLeftHand) : nullptr;
    return hand ? hand->GetComponent<PlayerDirection>() : nullptr;
}

// ---- scythe sprites: the shaft along +y from -length/2, the blade out along +x at the top ----

const engine::Sprite* ScytheSprite(float length, float blade, bool quyKiem) {
    return WeaponSprite(quyKiem ? "scythe_quykiem" : "scythe", [=] {
        const float h = length * 0.5f;
        const Color steel = quyKiem ? Color{0.55f, 0.1f, 0.12f, 1} : kBladeSteel;
        const Color edge = quyKiem ? Color{1, 0.35f, 0.3f, 1} : kBladeEdge;
        engine::Shape s;
        s.Rect({-0.04f, -h}, {0.04f, h}, quyKiem ? Color{0.18f, 0.1f, 0.1f, 1} : kShaftWood);
        s.Rect({-0.05f, -h * 0.35f}, {0.05f, -h * 0.25f}, kHiltBand);
        // The blade: a crescent curving down from the top of the shaft to its point.
        std::vector<Vec2> crescent;
        const int n = 10;
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n;
            crescent.push_back({u * blade, h + 0.06f - 0.35f * blade * u * u});
        }
        for (int i = n; i >= 0; --i) {
            const float u = static_cast<float>(i) / n;
            crescent.push_back({u * blade, h - 0.12f * (1 - u) - 0.35f * blade * u * u - 0.02f});
        }
        s.Polygon(crescent, steel);
        std::vector<Vec2> edgeLine;
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n;
            edgeLine.push_back({u * blade, h - 0.12f * (1 - u) - 0.35f * blade * u * u - 0.02f});
        }
        s.Line(edgeLine, 0.025f, edge);
        s.Circle({0, h}, 0.07f, kHilt);
        return s;
    });
}

const engine::Sprite* SymbolSprite() {
    // White, so the renderer's colour (ready cyan or yellow, spent black) is what shows.
    return WeaponSprite("scythe_symbol", [] {
        engine::Shape s;
        s.Star({0, 0}, 4, 0.14f, 0.05f, Color::White());
        return s;
    });
}

const engine::Sprite* FieldSprite(bool right) {
    return WeaponSprite(Sided("scythe_field", right), [=] {
        Color glow = palette::SaberGlow(right);
        engine::Shape s;
        s.Circle({0, 0}, 1, Color{glow.r, glow.g, glow.b, 0.12f});
        s.Arc({0, 0}, 0.97f, 0.04f, 0, 360, Color{glow.r, glow.g, glow.b, 0.5f});
        return s;
    });
}

const engine::Sprite* StealSprite() {
    return WeaponSprite("scythe_quykiem_fx", [] {
        engine::Shape s;
        s.Circle({0, 0}, 1, Color{0.8f, 0.05f, 0.1f, 0.25f});
        s.Star({0, 0}, 6, 0.9f, 0.45f, Color{1, 0.2f, 0.2f, 0.4f});
        return s;
    });
}

// ---- saber sprites, in the saber's own units: grip at y = -2, hilt -2.58..-1.6, blade up to 2.43 ----

constexpr float kSaberGripY = -2.0f;
constexpr float kHiltBottom = -2.58f, kHiltTop = -1.6f, kBladeTop = 2.43f, kLowerTip = -5.65f;

const engine::Sprite* SaberSprite(bool right) {
    return WeaponSprite(Sided("lightsaber", right), [=] {
        const Color glow = palette::SaberGlow(right);
        engine::Shape s;
        s.RoundedRect({-0.2f, kHiltTop}, {0.2f, kBladeTop}, 0.2f, Color{glow.r, glow.g, glow.b, 0.45f});
        s.RoundedRect({-0.1f, kHiltTop}, {0.1f, kBladeTop - 0.08f}, 0.1f, Color{0.97f, 0.99f, 1, 1});
        s.Rect({-0.16f, kHiltBottom}, {0.16f, kHiltTop}, kHilt);
        s.Rect({-0.18f, kHiltTop - 0.18f}, {0.18f, kHiltTop}, kHiltBand);
        s.Rect({-0.18f, kHiltBottom}, {0.18f, kHiltBottom + 0.12f}, kHiltBand);
        return s;
    });
}

const engine::Sprite* LowerBladeSprite(bool right) {
    return WeaponSprite(Sided("lightsaber_double", right), [=] {
        const Color glow = palette::SaberGlow(right);
        engine::Shape s;
        s.RoundedRect({-0.2f, kLowerTip}, {0.2f, kHiltBottom}, 0.2f, Color{glow.r, glow.g, glow.b, 0.45f});
        s.RoundedRect({-0.1f, kLowerTip + 0.08f}, {0.1f, kHiltBottom}, 0.1f, Color{0.97f, 0.99f, 1, 1});
        return s;
    });
}

const engine::Sprite* LightningSignSprite() {
    return WeaponSprite("saber_sign_lightning", [] {
        engine::Shape s;
        s.Polygon({{0.1f, 0.5f}, {-0.25f, -0.05f}, {0, -0.05f}, {-0.1f, -0.5f}, {0.25f, 0.08f}, {0, 0.08f}},
                  Color{0.6f, 0.85f, 1, 1});
        return s;
    });
}

const engine::Sprite* PunchSignSprite() {
    return WeaponSprite("saber_sign_punch", [] {
        engine::Shape s;
        s.Circle({0, 0}, 0.35f, Color{0.85f, 0.95f, 1, 0.5f});
        s.Arc({0, 0}, 0.35f, 0.08f, 0, 360, Color{0.85f, 0.95f, 1, 1});
        return s;
    });
}

// The lightning along +y from 0 to `length` metres.
const engine::Sprite* LightningSprite(float length, float width) {
    return WeaponSprite("saber_lightning", [=] {
        engine::Shape s;
        std::vector<Vec2> bolt;
        const int n = 12;
        for (int i = 0; i <= n; ++i)
            bolt.push_back({(i % 2 == 0 ? -0.3f : 0.3f) * width * (i == 0 || i == n ? 0 : 1),
                            length * static_cast<float>(i) / n});
        s.Line(bolt, width * 0.35f, Color{0.55f, 0.8f, 1, 0.6f});
        s.Line(bolt, width * 0.12f, Color{0.95f, 0.98f, 1, 1});
        return s;
    });
}

const engine::Sprite* PunchSprite(float size) {
    return WeaponSprite("saber_punch", [=] {
        engine::Shape s;
        s.Ellipse({0, 0}, {size * 0.5f, size * 0.35f}, Color{0.85f, 0.93f, 1, 0.35f});
        s.Arc({0, 0}, size * 0.45f, 0.06f, 20, 160, Color{0.9f, 0.97f, 1, 0.8f});
        return s;
    });
}

// A force power: a moving kinematic hit box on the weapons' layer, hidden until released.
GameObject* ForcePower(const WeaponBuild& b, GameObject& pool, const std::string& name, Vec2 size,
                       Vec2 offset, float damage, const engine::Sprite* sprite, Vec2 spriteAt, float speed,
                       float steps) {
    const WeaponTuning& frame = kWeaponTuningFile.Load();
    GameObject* go = b.scene.CreateObject(name, &pool.transform());
    go->SetTag(duel::tag::kWeapon);
    go->SetLayer(WeaponLayer(b.right));
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    auto* hit = go->AddComponent<CollisionWeapon>();
    SetUpHit(*hit, b.right, damage, frame, &b.hand, OpponentOf(b.scene, b.right), true);
    auto* flight = go->AddComponent<ForcePowerFlight>();
    flight->speed = speed;
    flight->lifeSteps = std::max(1, static_cast<int>(steps));
    Look(b, *go, name + " look", sprite, spriteAt, 14, true);
    go->SetActive(false);
    return go;
}

}  // namespace

// ---- the scythe ----

GameObject* BuildFaux(const WeaponBuild& b) {
    const ScytheSaberTuning& t = kScytheSaberTuningFile.Load();
    const bool quyKiem = b.row.variant == WeaponVariant::QuyKiem;
    const float length = std::max(t.scytheLength, 0.3f);
    const float blade = std::max(t.scytheBlade, 0.1f);
    // The shaft's middle half its length out from the hand.
    Held h = HoldPiece(b, b.name, HoldLine(b.right), -length * 0.5f, 1, t.scytheMass,
                       ScytheSprite(length, blade, quyKiem), t.scytheDamage);
    // The blade faces the opponent: mirrored for the right fighter.
    const float toward = b.right ? -1.0f : 1.0f;
    h.sprite->flipX = b.right;
    h.object->AddComponent<engine::BoxCollider2D>()->SetSize({0.1f, length});
    auto* bladeBox = h.object->AddComponent<engine::BoxCollider2D>();
    bladeBox->SetSize({blade, 0.16f});
    bladeBox->SetOffset({toward * blade * 0.5f, length * 0.5f - blade * 0.18f});
    GameObject* symbol = Look(b, *h.object, "symboleUlt", SymbolSprite(), {0, -length * 0.15f}, 13, true);

    // The released field, at the scene's root so it can stay where it was last moved.
    GameObject* field = b.scene.CreateObject(b.name + " ObjectEnvoi");
    field->SetTag(duel::tag::kWeapon);
    field->SetLayer(WeaponLayer(b.right));
    auto* area = field->AddComponent<engine::CircleCollider2D>();
    area->SetIsTrigger(true);
    area->SetUsedByEffector(true);
    area->SetRadius(Faux::kFieldRadius);
    auto* push = field->AddComponent<engine::PointEffector2D>();
    push->SetForceMode(engine::EffectorForceMode2D::Constant);
    push->SetForceMagnitude(t.fieldForce);
    const Opponent opponent = OpponentOf(b.scene, b.right);
    const int enemyBody = opponent.torso
                              ? opponent.torso->gameObject().layer()
                              : (OnRightTeam(b.right) ? duel::kLayerLeftBody : duel::kLayerRightBody);
    push->SetUseColliderMask(true);
    push->SetColliderMask(int32_t{1} << enemyBody);
    Look(b, *field, "look", FieldSprite(b.right), {0, 0}, 5, true)
        ->transform()
        .SetLocalScale({Faux::kFieldRadius, Faux::kFieldRadius, 1});
    field->SetActive(false);

    Faux* scythe = AddBehaviour<Faux>(b, *h.object, 0);
    if (!scythe) return h.object;
    scythe->PlayerOneOrTwo = b.right;
    scythe->isBlue = !b.right;
    scythe->maniment = t.scytheManiment;
    scythe->PowerAbility = Sounds().reap;
    scythe->symboleUlt = symbol;
    scythe->ObjectEnvoi = field;
    scythe->PlayerParent = &b.fighter;
    scythe->Bras = b.hand.GetComponent<engine::Rigidbody2D>();
    scythe->masseCopy = t.scytheMass;
    if (scythe->isQuyKiem) {
        // The steal: a trigger round the blade, shown with the effect for 3 s after each release.
        GameObject* fx =
            Look(b, *h.object, "fxQuyKiem", StealSprite(), {toward * blade * 0.5f, length * 0.5f}, 12, true);
        const float r = std::max(t.quyKiemRadius, 0.05f);
        fx->transform().SetLocalScale({r, r, 1});
        auto* trigger = fx->AddComponent<engine::CircleCollider2D>();
        trigger->SetIsTrigger(true);
        trigger->SetRadius(1);  // scaled to r with the look
        auto* bullet = fx->AddComponent<BulletQuyKiem>();
        bullet->isPlayer = !OnRightTeam(b.right);
        bullet->dame = t.quyKiemDame;
        bullet->playerPlusHeal = b.hand.GetComponent<PlayerDirection>();
        bullet->playerHitDame = ControllerOf(b.scene, !b.right);
        fx->SetActive(false);
        scythe->fxQuyKiem = fx;
    }
    return h.object;
}

// ---- the light saber ----

GameObject* BuildLightsab(const WeaponBuild& b) {
    const ScytheSaberTuning& t = kScytheSaberTuningFile.Load();
    const float scale = std::clamp(t.saberScale, 0.05f, 2.0f);
    const WeaponObjectNames names = WeaponNames(b.row, b.right);
    const float mirror = b.right ? -1.0f : 1.0f;
    const SaberForm& single = lightsab::kSingle;

    auto saber = [&](const std::string& name, float turnDeg) {
        Held h = HoldPiece(b, name, Turned(HoldLine(b.right), turnDeg * mirror), kSaberGripY, scale,
                           t.saberMass, SaberSprite(b.right), single.DAMAGE);
        auto* box = h.object->AddComponent<engine::BoxCollider2D>();
        box->SetOffset(single.offset);
        box->SetSize(single.size);
        h.hinge->SetUseLimits(true);
        h.hinge->SetLimits(single.lowerAngle, single.upperAngle);
        h.hit->chocpowerMember = single.chocpowerMember;
        h.hit->chocpowerSmallMember = single.chocpowerSmallMember;
        h.hit->chocpowerWeapon = single.chocpowerWeapon;
        return h;
    };
    Held main = saber(b.name, 0);
    Held second = saber(names.second.empty() ? b.name + " second" : names.second, -35);

    GameObject* lower = Look(b, *main.object, "doubleSabreApp", LowerBladeSprite(b.right), {0, 0}, 11, false);
    GameObject* lightningSign =
        Look(b, *main.object, "forceEclair", LightningSignSprite(), {0.9f * mirror, kHiltTop}, 13, false);
    GameObject* punchSign =
        Look(b, *main.object, "forcePunch", PunchSignSprite(), {0.9f * mirror, kHiltTop}, 13, false);

    // The force powers wait in the side's pool object at the scene's root.
    std::string poolName = WeaponPoolName(b.row, b.right);
    if (poolName.empty()) poolName = b.name + " powers";
    GameObject* pool = b.scene.CreateObject(poolName);
    const float boltLength = std::max(t.lightningLength, 0.5f);
    const float boltWidth = std::max(t.lightningWidth, 0.05f);
    GameObject* lightning =
        ForcePower(b, *pool, poolName + " eclair", {boltWidth, boltLength}, {0, boltLength * 0.5f},
                   t.lightningDamage, LightningSprite(boltLength, boltWidth), {0, 0}, 0, t.lightningSteps);
    const float punchSize = std::max(t.punchSize, 0.1f);
    GameObject* punch = ForcePower(b, *pool, poolName + " punch", {punchSize, punchSize}, {0, 0},
                                   t.punchDamage, PunchSprite(punchSize), {0, 0}, t.punchSpeed, t.punchSteps);

    auto common = [&](lightsab& w, GameObject& object) {
        w.PlayerOneOrTwo = b.right;
        w.maniment = t.saberManiment;
        w.PowerAbility = Sounds().hum;
        w.positionCenter = EmptyAt(b.scene, object, "positionCenter", {0, 0});
        w.positionDirection = EmptyAt(b.scene, object, "positionDirection", {0, 1});
    };
    if (lightsab* w = AddBehaviour<lightsab>(b, *main.object, 0)) {
        common(*w, *main.object);
        w->AutreSabre = second.object;
        w->doubleSabreApp = lower;
        w->forceEclair = lightningSign;
        w->forcePunch = punchSign;
        w->forceEclairPower = lightning;
        w->forcePunchPower = punch;
        w->PowerAbilityElectric = Sounds().electric;
        w->PowerAbilityForcePunch = Sounds().punch;
    }
    if (lightsab* w = AddBehaviour<lightsab>(b, *second.object, 1)) common(*w, *second.object);
    return main.object;
}

}  // namespace content
