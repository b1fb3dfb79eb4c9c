// The fighter prefab, the health bar, the link of two fighters and the sandbox duel scene.
//
// Layout of a fighter standing at its root (feet on the ground at the root's origin), facing the other side:
// two feet, two legs hinged at the hips to the lower torso "Corps 2", the upper torso "Corps" hinged to it at
// the waist, the head hinged at the neck, the weapon arm held forward (upper arm, forearm, hand "bout"), the
// second arm hanging (upper arm, forearm "bras 2", hand "main 2"), and the stick hinged on the weapon hand.
// Every part's long axis is its local y axis, centred on its origin (the character sprites are drawn so).

#include "content/prefab_fighter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/builders.h"
#include "duel/balance.h"
#include "duel/barre.h"
#include "duel/body_extras.h"
#include "duel/collision_weapon.h"
#include "duel/endgame.h"
#include "duel/fighter_dress.h"
#include "duel/fighter_tuning.h"
#include "duel/layers.h"
#include "duel/markers.h"
#include "duel/plain_weapon.h"
#include "duel/player_direction.h"
#include "duel/skinad.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/joystick.h"
#include "framework/utility/lifetime.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace content {

namespace {

constexpr const char* kSheet = "fighter";

using SideStyle = FighterLook;
const SideStyle kLeftStyle{
    "blue", {0.16f, 0.45f, 0.85f, 1}, {0.12f, 0.32f, 0.65f, 1}, {0.96f, 0.82f, 0.68f, 1}};
const SideStyle kRightStyle{
    "red", {0.85f, 0.2f, 0.18f, 1}, {0.62f, 0.14f, 0.12f, 1}, {0.96f, 0.82f, 0.68f, 1}};

// The names the game looks up, per kind: the two fighters' fixed names, and the enemy's own.
struct PartNames {
    const char* root;
    const char* torso;
    const char* torso2;
    const char* head;
    const char* hand;
    const char* forearm2;
    const char* hand2;
    const char* weapon;
    const char* spark;
};
constexpr PartNames kLeftNames{duel::name::kLeftFighter,
                               duel::name::kLeftTorso,
                               duel::name::kLeftTorso2,
                               duel::name::kLeftHead,
                               duel::name::kLeftHand,
                               duel::name::kLeftForearm,
                               duel::name::kLeftHandBone,
                               "Baton1",
                               "Spark1"};
constexpr PartNames kRightNames{duel::name::kRightFighter,
                                duel::name::kRightTorso,
                                duel::name::kRightTorso2,
                                duel::name::kRightHead,
                                duel::name::kRightHand,
                                duel::name::kRightForearm,
                                duel::name::kRightHandBone,
                                "Baton2",
                                "Spark2"};
constexpr PartNames kEnemyNames{enemy_name::kRoot,     enemy_name::kTorso,  enemy_name::kTorso2,
                                enemy_name::kHead,     enemy_name::kHand,   enemy_name::kForearm,
                                enemy_name::kHandBone, enemy_name::kWeapon, enemy_name::kSpark};

// ---- sprites ----

const engine::Sprite* Bar(const SideStyle& st, const char* part, Vec2 size, Color c) {
    engine::Shape s;
    const Vec2 h = size * 0.5f;
    s.RoundedRect({-h.x, -h.y}, {h.x, h.y}, std::min(h.x, h.y) * 0.9f, c);
    return engine::Sprites::Register(kSheet, st.prefix + "_" + part, s);
}

const engine::Sprite* HeadSprite(const SideStyle& st, float r) {
    engine::Shape s;
    s.Circle({0, 0}, r, st.skin);
    // One eye toward the facing side: mirroring the head turns it.
    s.Circle({r * 0.4f, r * 0.2f}, r * 0.14f, Color::Black());
    return engine::Sprites::Register(kSheet, st.prefix + "_head", s);
}

const engine::Sprite* Disc(const std::string& name, float r, Color c) {
    engine::Shape s;
    s.Circle({0, 0}, r, c);
    return engine::Sprites::Register(kSheet, name, s);
}

// The outline behind a part: the part's own bar or disc grown by kOutlineWidth on every side, drawn white so
// that its renderer's colour is the outline's colour.
constexpr float kOutlineWidth = 0.05f;  // metres

const engine::Sprite* OutlineBar(const char* part, Vec2 size) {
    engine::Shape s;
    const Vec2 h = size * 0.5f + Vec2{kOutlineWidth, kOutlineWidth};
    s.RoundedRect({-h.x, -h.y}, {h.x, h.y}, std::min(h.x, h.y) * 0.9f, Color::White());
    return engine::Sprites::Register(kSheet, std::string("outline_") + part, s);
}

const engine::Sprite* OutlineDisc(const char* part, float r) {
    engine::Shape s;
    s.Circle({0, 0}, r + kOutlineWidth, Color::White());
    return engine::Sprites::Register(kSheet, std::string("outline_") + part, s);
}

// ---- sounds: short synthesised clips, made once ----

engine::AudioClipRef Synth(const char* name, float hz, float seconds, float noise) {
    return engine::SynthesizeClip(name, {.hz = hz,
                                         .seconds = seconds,
                                         .noise = noise,
                                         .attack = 1e6f,
                                         .decay = 8,
                                         .gain = 12000,
                                         .seed = 0x1234567u});
}

struct Clips {
    engine::AudioClipRef clash1, clash2, clash3, hit1, hit2, hit3, jump, block;
};
const Clips& Sounds() {
    static const Clips clips{Synth("clash1", 1800, 0.12f, 0.5f), Synth("clash2", 2100, 0.1f, 0.5f),
                             Synth("clash3", 1500, 0.14f, 0.5f), Synth("hit1", 140, 0.12f, 0.3f),
                             Synth("hit2", 170, 0.1f, 0.3f),     Synth("hit3", 120, 0.14f, 0.3f),
                             Synth("jump", 420, 0.18f, 0.05f),   Synth("block", 260, 0.3f, 0.2f)};
    return clips;
}

// ---- parts ----

struct Builder {
    engine::Scene& scene;
    GameObject* root;
    const duel::FighterTuning& t;
    bool right;
    int bodyLayer;
    float fwd;  // +1 facing right (the left fighter), -1 facing left
    bool outlined;

    // A body part: a dynamic body on the side's body layer, with the body-part component unless it is an arm
    // segment. `pos` is in the root's frame before mirroring (x forward).
    GameObject* Part(const std::string& name, Vec2 pos, float rotation, const char* tag, float mass,
                     bool arm = false) {
        GameObject* go = scene.CreateObject(name, &root->transform());
        go->transform().SetLocalPosition({pos.x * fwd, pos.y, 0});
        go->transform().SetLocalRotation(rotation * fwd);
        go->SetTag(tag);
        go->SetLayer(bodyLayer);
        auto* rb = go->AddComponent<engine::Rigidbody2D>();
        rb->SetMass(mass);
        rb->SetGravityScale(t.gravityScale);
        rb->SetDrag(t.linearDrag);
        rb->SetAngularDrag(t.angularDrag);
        // The arms are the fighter's guard: a blade on them is parried, it neither knocks the torsos limp nor
        // counts toward a ghost. (With the arms stunning too, blades crossing in a close fight keep both
        // fighters limp four steps in five.)
        if (!arm) go->AddComponent<skinad>()->Player1 = right;
        return go;
    }
    void Capsule(GameObject* go, Vec2 size) {
        auto* c = go->AddComponent<engine::CapsuleCollider2D>();
        c->SetSize(size);
        c->SetSharedMaterial({t.friction, 0});
    }
    void Circle(GameObject* go, float r) {
        auto* c = go->AddComponent<engine::CircleCollider2D>();
        c->SetRadius(r);
        c->SetSharedMaterial({t.friction, 0});
    }
    engine::SpriteRenderer* Draw(GameObject* go, const engine::Sprite* sprite, int order) {
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->sprite = sprite;
        sr->sortingOrder = order;
        return sr;
    }
    // The outline piece of a part: drawn just behind it in black (the set-up whitens it on a black fighter
    // and removes it when the side's outline is off). An enemy has none: nothing would ever remove them.
    void Outline(GameObject* part, const engine::Sprite* sprite, int partOrder) {
        if (!outlined) return;
        GameObject* go = scene.CreateObject("Outline", &part->transform());
        go->AddComponent<Articulation>();
        Draw(go, sprite, partOrder - 1)->color = Color::Black();
    }
    // A hinge on `child` to `parent` at the world point `at`, limited to +-limit degrees (0: free).
    engine::HingeJoint2D* Hinge(GameObject* child, GameObject* parent, Vec2 at, float limit) {
        auto* h = child->AddComponent<engine::HingeJoint2D>();
        h->SetConnectedBody(parent->GetComponent<engine::Rigidbody2D>());
        const Vec2 world = root->transform().TransformPoint({at.x * fwd, at.y});
        h->SetAnchor(child->transform().InverseTransformPoint(world));
        if (limit > 0) {
            h->SetUseLimits(true);
            h->SetLimits(-limit, limit);
        }
        return h;
    }
};

}  // namespace

GameObject* BuildFighter(engine::Scene& scene, engine::Transform* parent, const FighterOptions& options) {
    duel::RegisterDuelLayers();
    const duel::FighterTuning& t = options.tuning ? *options.tuning : duel::LoadFighterTuning();
    // An enemy stands like the right fighter: facing left, on the right side's layers.
    const bool enemy = options.side == FighterSide::Enemy;
    const bool right = options.side != FighterSide::Left;
    const SideStyle& st = options.look ? *options.look : right ? kRightStyle : kLeftStyle;
    const PartNames& names = enemy ? kEnemyNames : right ? kRightNames : kLeftNames;
    GameObject* root = scene.CreateObject(names.root, parent);
    root->transform().SetLocalPosition({options.position.x, options.position.y, 0});
    Builder b{
        scene, root, t, right, right ? duel::kLayerRightBody : duel::kLayerLeftBody, right ? -1.0f : 1.0f,
        !enemy};

    // Heights, from the ground up (metres).
    const float ankleY = t.footHeight * 0.5f;
    const float legY = ankleY + t.legLength * 0.5f;
    const float hipY = ankleY + t.legLength - t.legWidth * 0.5f;
    const float lowerY = hipY + t.lowerTorsoLength * 0.5f - t.legWidth * 0.3f;
    const float waistY = lowerY + t.lowerTorsoLength * 0.5f - t.torsoWidth * 0.25f;
    const float upperY = waistY + t.upperTorsoLength * 0.5f - t.torsoWidth * 0.25f;
    const float neckY = upperY + t.upperTorsoLength * 0.5f - t.torsoWidth * 0.2f;
    const float headY = neckY + t.headRadius * 0.85f;
    const float shoulderY = upperY + t.upperTorsoLength * 0.5f - t.armWidth * 0.8f;

    // ---- torso and head ----
    GameObject* corps2 = b.Part(names.torso2, {0, lowerY}, 0, duel::tag::kWeakPoint, t.lowerTorsoMass);
    b.Capsule(corps2, {t.torsoWidth, t.lowerTorsoLength});
    auto* sprBody2 = b.Draw(corps2, Bar(st, "body2", {t.torsoWidth, t.lowerTorsoLength}, st.limb), 5);
    b.Outline(corps2, OutlineBar("body2", {t.torsoWidth, t.lowerTorsoLength}), 5);
    corps2->AddComponent<Equilibre>();

    GameObject* corps = b.Part(names.torso, {0, upperY}, 0, duel::tag::kWeakPoint, t.upperTorsoMass);
    b.Capsule(corps, {t.torsoWidth, t.upperTorsoLength});
    auto* sprBody1 = b.Draw(corps, Bar(st, "body1", {t.torsoWidth, t.upperTorsoLength}, st.body), 6);
    b.Outline(corps, OutlineBar("body1", {t.torsoWidth, t.upperTorsoLength}), 6);
    corps->AddComponent<Equilibre>();
    b.Hinge(corps, corps2, {0, waistY}, t.waistLimit);

    GameObject* head = b.Part(names.head, {0, headY}, 0, duel::tag::kHead, t.headMass);
    b.Circle(head, t.headRadius);
    auto* sprHead = b.Draw(head, HeadSprite(st, t.headRadius), 7);
    b.Outline(head, OutlineDisc("head", t.headRadius), 7);
    b.Hinge(head, corps, {0, neckY}, t.neckLimit);

    // ---- legs and feet ----
    // The phases are given by where the leg is in the world, not by front and back, so that both fighters
    // stand alike mirrored: the leg on the -x side starts in phase 1 (it turns clockwise, its foot toward
    // -x), the other in phase 2.
    GameObject* legs[2];
    GameObject* feet[2];
    engine::SpriteRenderer* legSprites[2];
    engine::SpriteRenderer* footSprites[2];
    for (int i = 0; i < 2; ++i) {
        const float x = (i == 0 ? -1.0f : 1.0f) * t.hipSpread;
        const int order = i == 0 ? 2 : 8;
        legs[i] = b.Part(i == 0 ? "jambe" : "jambe 2", {x, legY}, 0, duel::tag::kLimb, t.legMass);
        b.Capsule(legs[i], {t.legWidth, t.legLength});
        legSprites[i] = b.Draw(legs[i], Bar(st, "leg", {t.legWidth, t.legLength}, st.limb), order);
        b.Outline(legs[i], OutlineBar("leg", {t.legWidth, t.legLength}), order);
        b.Hinge(legs[i], corps2, {x, hipY}, t.hipLimit);

        // The sole runs along the foot's local y, turned to point forward; the ankle sits at its middle, so a
        // foot bent either way is the mirror of the other fighter's.
        feet[i] = b.Part(i == 0 ? "pied" : "pied 2", {x, ankleY}, -90, duel::tag::kLimb, t.footMass);
        b.Capsule(feet[i], {t.footHeight, t.footLength});
        footSprites[i] = b.Draw(feet[i], Bar(st, "foot", {t.footHeight, t.footLength}, st.limb), order);
        b.Outline(feet[i], OutlineBar("foot", {t.footHeight, t.footLength}), order);
        engine::HingeJoint2D* ankle = b.Hinge(feet[i], legs[i], {x, ankleY}, 0);
        ankle->SetUseLimits(true);
        const bool minusSide = x * b.fwd < 0;
        duel::SetLegHingeLimits(*ankle, minusSide ? -40.0f : 0.0f, minusSide ? 0.0f : 40.0f);
    }

    // ---- the weapon arm, held forward at shoulder height ----
    const float armX = t.torsoWidth * 0.1f;
    GameObject* upperArm = b.Part("bras", {armX + t.upperArmLength * 0.5f - t.armWidth * 0.5f, shoulderY}, 90,
                                  duel::tag::kLimb, t.upperArmMass, true);
    b.Capsule(upperArm, {t.armWidth, t.upperArmLength});
    auto* sprArm1 = b.Draw(upperArm, Bar(st, "arm1", {t.armWidth, t.upperArmLength}, st.body), 9);
    b.Outline(upperArm, OutlineBar("arm1", {t.armWidth, t.upperArmLength}), 9);
    b.Hinge(upperArm, corps, {armX, shoulderY}, t.shoulderLimit);
    const float elbowX = armX + t.upperArmLength - t.armWidth;
    GameObject* forearm =
        b.Part("avant bras", {elbowX + t.forearmLength * 0.5f - t.armWidth * 0.5f, shoulderY}, 90,
               duel::tag::kLimb, t.forearmMass, true);
    b.Capsule(forearm, {t.armWidth, t.forearmLength});
    auto* sprArm2 = b.Draw(forearm, Bar(st, "arm2", {t.armWidth, t.forearmLength}, st.limb), 9);
    b.Outline(forearm, OutlineBar("arm2", {t.armWidth, t.forearmLength}), 9);
    b.Hinge(forearm, upperArm, {elbowX, shoulderY}, t.elbowLimit);
    const float wristX = elbowX + t.forearmLength - t.armWidth * 0.5f;
    GameObject* hand =
        b.Part(names.hand, {wristX + t.handRadius * 0.5f, shoulderY}, 0, duel::tag::kLimb, t.handMass, true);
    b.Circle(hand, t.handRadius);
    b.Draw(hand, Disc(st.prefix + "_hand", t.handRadius, st.skin), 10);
    b.Outline(hand, OutlineDisc("hand", t.handRadius), 10);
    b.Hinge(hand, forearm, {wristX, shoulderY}, 0);

    // ---- the second arm, hanging ----
    GameObject* upperArm2 = b.Part("bras 3", {-armX, shoulderY - t.upperArmLength * 0.5f + t.armWidth * 0.5f},
                                   0, duel::tag::kLimb, t.upperArmMass, true);
    b.Capsule(upperArm2, {t.armWidth, t.upperArmLength});
    auto* sprArm3 = b.Draw(upperArm2, Bar(st, "arm1", {t.armWidth, t.upperArmLength}, st.body), 1);
    b.Outline(upperArm2, OutlineBar("arm1", {t.armWidth, t.upperArmLength}), 1);
    b.Hinge(upperArm2, corps, {-armX, shoulderY}, t.shoulderLimit);
    const float elbow2Y = shoulderY - t.upperArmLength + t.armWidth;
    GameObject* forearm2 =
        b.Part(names.forearm2, {-armX, elbow2Y - t.forearmLength * 0.5f + t.armWidth * 0.5f}, 0,
               duel::tag::kLimb, t.forearmMass, true);
    b.Capsule(forearm2, {t.armWidth, t.forearmLength});
    auto* sprArm4 = b.Draw(forearm2, Bar(st, "arm2", {t.armWidth, t.forearmLength}, st.limb), 1);
    b.Outline(forearm2, OutlineBar("arm2", {t.armWidth, t.forearmLength}), 1);
    b.Hinge(forearm2, upperArm2, {-armX, elbow2Y}, t.elbowLimit);
    const float wrist2Y = elbow2Y - t.forearmLength + t.armWidth * 0.5f;
    GameObject* hand2 = b.Part(names.hand2, {-armX, wrist2Y - t.handRadius * 0.5f}, 0, duel::tag::kLimb,
                               t.handMass * 0.1f, true);
    b.Circle(hand2, t.handRadius * 0.8f);
    b.Draw(hand2, Disc(st.prefix + "_hand2", t.handRadius * 0.8f, st.skin), 1);
    b.Outline(hand2, OutlineDisc("hand2", t.handRadius * 0.8f), 1);
    b.Hinge(hand2, forearm2, {-armX, wrist2Y}, 0);

    // ---- controller ----
    auto* controller = hand->AddComponent<PlayerDirection>();
    controller->PlayerOneOrTwo = right;
    controller->speed = t.handSpeed;
    controller->rb = hand->GetComponent<engine::Rigidbody2D>();
    controller->RelativeCorpsPoint = corps->GetComponent<engine::Rigidbody2D>();
    controller->Charge = static_cast<int32_t>(t.charge);
    // An enemy is always the computer's, with the plain decisions (no gauge, no weighted levels).
    controller->IsHuman = !enemy;
    controller->AiMaster = enemy;
    controller->PowerJump = Sounds().jump;
    controller->PowerBlock = Sounds().block;

    // The gauge bar, above the head.
    GameObject* gauge = scene.CreateObject("AbilityBarre", &head->transform());
    gauge->transform().SetLocalPosition({0, t.headRadius * 1.8f, 0});
    gauge->transform().SetLocalScale({0, 0, 0});
    {
        engine::Shape s;
        s.Rect({-0.5f, -0.5f}, {0.5f, 0.5f}, Color::White());
        auto* sr = b.Draw(gauge, engine::Sprites::Register(kSheet, "gauge", s), 20);
        sr->color = Color::Clear();
        controller->AbilityBarre = sr;
    }

    // The shield bubble: a static circle on the side's weapon layer (it stops the other side's blades and
    // bodies, never its own), switched off until raised.
    GameObject* shield = scene.CreateObject("Bouclier", &root->transform());
    shield->SetLayer(right ? duel::kLayerRightWeapon : duel::kLayerLeftWeapon);
    shield->transform().SetLocalPosition({0, upperY, 0});
    shield->transform().SetLocalScale({t.shieldBaseSize, t.shieldBaseSize, t.shieldBaseSize});
    shield->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    {
        Color c = right ? Color{1, 0.45f, 0.4f, 0.35f} : Color{0.45f, 0.75f, 1, 0.35f};
        b.Draw(shield, Disc(right ? "red_shield" : "blue_shield", 0.5f, c), 30);
    }
    shield->AddComponent<DestroyInTime>()->timeToDesactive = PlayerDirection::kShieldLifetime;
    auto* bubble = shield->AddComponent<BouclierAbility>();
    bubble->growFactor = t.shieldGrowFactor;
    bubble->sizeMax = PlayerDirection::kShieldSize;
    shield->SetActive(false);
    controller->Shield = shield;

    // ---- balance, feet and legs ----
    for (int i = 0; i < 2; ++i) {
        auto* pied = feet[i]->AddComponent<Pied>();
        pied->rg = corps2->GetComponent<engine::Rigidbody2D>();
        pied->puissanceJump = t.puissanceJump;
        pied->jump = {t.jumpX * b.fwd, 0};
        pied->DirectionJoueur = controller;
    }
    for (int i = 0; i < 2; ++i) {
        auto* jambe = legs[i]->AddComponent<Jambe>();
        jambe->jambe2 = legs[1 - i];
        jambe->rb = legs[i]->GetComponent<engine::Rigidbody2D>();
        const float worldX = (i == 0 ? -1.0f : 1.0f) * t.hipSpread * b.fwd;
        jambe->state = worldX < 0 ? 1 : 2;
        jambe->DirectionBras = hand;
        jambe->revSpeed = t.legRevSpeed;
        jambe->pied = feet[i];
    }

    // ---- the plain weapon: a stick hinged on the hand, pointing up and forward ----
    if (options.plainWeapon) {
        const Vec2 dir = Vec2{0.5f, 0.866f};
        const float grip = 0.1f;
        const Vec2 handPos{wristX + t.handRadius * 0.5f, shoulderY};
        const Vec2 centre = handPos + dir * (t.weaponLength * 0.5f - grip);
        GameObject* weapon = scene.CreateObject(names.weapon, &root->transform());
        weapon->transform().SetLocalPosition({centre.x * b.fwd, centre.y, 0});
        weapon->transform().SetLocalRotation(std::atan2(-dir.x * b.fwd, dir.y) * engine::kRad2Deg);
        weapon->SetTag(duel::tag::kWeapon);
        weapon->SetLayer(right ? duel::kLayerRightWeapon : duel::kLayerLeftWeapon);
        auto* rb = weapon->AddComponent<engine::Rigidbody2D>();
        rb->SetMass(t.weaponMass);
        rb->SetGravityScale(t.gravityScale);
        rb->SetAngularDrag(t.angularDrag);
        auto* box = weapon->AddComponent<engine::BoxCollider2D>();
        box->SetSize({t.weaponWidth, t.weaponLength});
        engine::Shape s;
        const float hw = t.weaponWidth * 0.5f, hl = t.weaponLength * 0.5f;
        s.Rect({-hw, -hl}, {hw, -hl + 0.3f}, Color{0.35f, 0.22f, 0.1f, 1});
        s.Polygon({{-hw, -hl + 0.3f}, {hw, -hl + 0.3f}, {hw, hl - hw}, {0, hl}, {-hw, hl - hw}},
                  Color{0.85f, 0.87f, 0.9f, 1});
        // An enemy's stick is sized by its level: its sprite must not replace the fighters' "stick".
        b.Draw(weapon,
               engine::Sprites::Register(kSheet, enemy ? st.prefix + "_stick" : std::string("stick"), s), 11);
        auto* h = b.Hinge(weapon, hand, handPos, 0);
        (void)h;

        auto* melee = weapon->AddComponent<PlainMeleeWeapon>();
        melee->PlayerOneOrTwo = right;
        melee->DirPlayer = controller;
        melee->maniment = t.maniment;

        auto* hit = weapon->AddComponent<CollisionWeapon>();
        hit->BlueObject = !right;
        hit->RedObject = right;
        hit->AttackOnlyEnnemy =
            false;  // clashes with the other blade count; the layers keep it off its own body
        hit->DAMAGE = t.damage;
        hit->chocpowerWeapon = t.chocpowerWeapon;
        hit->chocpowerTete = t.chocpowerTete;
        hit->chocpowerMember = t.chocpowerMember;
        hit->chocpowerSmallMember = t.chocpowerSmallMember;
        hit->PlayerBout = hand;
        const Clips& snd = Sounds();
        hit->CoupArme = snd.clash1;
        hit->CoupArme2 = snd.clash2;
        hit->CoupArme3 = snd.clash3;
        hit->CoupPikkoran1 = snd.hit1;
        hit->CoupPikkoran2 = snd.hit2;
        hit->CoupPikkoran3 = snd.hit3;

        // The spark, one reused object per weapon.
        GameObject* spark = scene.CreateObject(names.spark, &root->transform());
        engine::Shape star;
        star.Star({0, 0}, 6, 0.35f, 0.12f, Color{1, 0.9f, 0.4f, 1});
        b.Draw(spark, engine::Sprites::Register(kSheet, "spark", star), 40);
        spark->AddComponent<DestroyInTime>()->timeToDesactive = 8;
        spark->SetActive(false);
        hit->collision = spark;
    }

    // The body-part sounds of the parts (a survival enemy's parts play them on a blast).
    for (skinad* part : root->GetComponentsInChildren<skinad>(true)) {
        part->CoupPikkoran1 = Sounds().hit1;
        part->CoupPikkoran2 = Sounds().hit2;
        part->CoupPikkoran3 = Sounds().hit3;
    }

    // The character dressing replaces the part sprites with the side's character at the round's start; an
    // enemy keeps its level's colours.
    if (enemy) return root;
    auto* dress = root->AddComponent<ReSkinCharacter>();
    dress->isB = !right;
    dress->sprHead = sprHead;
    dress->than = sprBody1;
    dress->than1 = sprBody2;
    dress->taytrai = sprArm1;
    dress->taytrai1 = sprArm2;
    dress->tayphai = sprArm3;
    dress->tayphai1 = sprArm4;
    dress->chantrai = legSprites[1];
    dress->chantrai1 = footSprites[1];
    dress->chanphai = legSprites[0];
    dress->chanphai1 = footSprites[0];
    return root;
}

GameObject* BuildLeftFighterPrefab(engine::Scene& scene, engine::Transform* parent) {
    return BuildFighter(scene, parent, FighterOptions{FighterSide::Left, {}, true, nullptr});
}

GameObject* BuildRightFighterPrefab(engine::Scene& scene, engine::Transform* parent) {
    return BuildFighter(scene, parent, FighterOptions{FighterSide::Right, {}, true, nullptr});
}

// ---- health bar ----

namespace {

// Stroke lettering for the bars' labels: each glyph is polylines in a cell 0.6 wide and 1 high (y up).
engine::Shape Lettering(const std::string& text, float height, float stroke) {
    using Strokes = std::vector<std::vector<Vec2>>;
    auto glyph = [](char c) -> Strokes {
        switch (c) {
            case 'H':
                return {{{0, 0}, {0, 1}}, {{0.6f, 0}, {0.6f, 1}}, {{0, 0.5f}, {0.6f, 0.5f}}};
            case 'P':
                return {{{0, 0}, {0, 1}, {0.42f, 1}, {0.6f, 0.86f}, {0.6f, 0.64f}, {0.42f, 0.5f}, {0, 0.5f}}};
            case '1':
                return {{{0.1f, 0.8f}, {0.35f, 1}, {0.35f, 0}}, {{0.1f, 0}, {0.6f, 0}}};
            case '2':
                return {{{0, 0.8f}, {0.15f, 1}, {0.45f, 1}, {0.6f, 0.82f}, {0.6f, 0.62f}, {0, 0}, {0.6f, 0}}};
            default:
                return {};
        }
    };
    constexpr float kAdvance = 0.85f;  // cells
    const float width = (static_cast<float>(text.size()) * kAdvance - (kAdvance - 0.6f)) * height;
    engine::Shape s;
    for (size_t i = 0; i < text.size(); ++i)
        for (std::vector<Vec2> line : glyph(text[i])) {
            for (Vec2& p : line)
                p = Vec2{(p.x + static_cast<float>(i) * kAdvance) * height - width * 0.5f,
                         (p.y - 0.5f) * height};
            s.Line(std::move(line), stroke, Color::White());
        }
    return s;
}

// A label of the bar: a child of the bar's frame (hidden with it), counter-scaled to stay undistorted,
// tinted by its renderer so the bar fades it through the colour's alpha alone.
engine::SpriteRenderer* BarLabel(engine::Scene& scene, GameObject& frame, const std::string& name, Vec2 at,
                                 float frameWidth, const std::string& text, Color tint) {
    constexpr float kFrameHeight = 0.4f;  // metres, the frame's y scale
    GameObject* go = scene.CreateObject(name, &frame.transform());
    go->transform().SetLocalPosition({at.x / frameWidth, at.y / kFrameHeight, 0});
    go->transform().SetLocalScale({1 / frameWidth, 1 / kFrameHeight, 1});
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Sprites::Register(kSheet, "bar_label_" + text, Lettering(text, 0.45f, 0.09f));
    sr->color = tint;
    sr->sortingOrder = 53;
    return sr;
}

}  // namespace

GameObject* BuildHealthBar(engine::Scene& scene, engine::Transform* parent, const std::string& name,
                           bool playerOne, Vec2 position, float width) {
    GameObject* frame = scene.CreateObject(name + " frame", parent);
    frame->transform().SetLocalPosition({position.x, position.y, 0});
    frame->transform().SetLocalScale({width, 0.4f, 1});
    {
        engine::Shape s;
        s.Rect({-0.5f, -0.5f}, {0.5f, 0.5f}, Color{0.1f, 0.1f, 0.1f, 0.8f});
        auto* sr = frame->AddComponent<engine::SpriteRenderer>();
        sr->sprite = engine::Sprites::Register(kSheet, "bar_frame", s);
        sr->sortingOrder = 50;
    }
    GameObject* barObject = scene.CreateObject(name, &frame->transform());
    {
        engine::Shape s;
        s.Rect({-0.5f, -0.5f}, {0.5f, 0.5f}, Color::White());
        auto* sr = barObject->AddComponent<engine::SpriteRenderer>();
        sr->sprite = engine::Sprites::Register(kSheet, "bar_fill", s);
        sr->color = playerOne ? Color{0.9f, 0.25f, 0.2f, 1} : Color{0.25f, 0.6f, 1, 1};
        sr->sortingOrder = 51;
    }
    auto* bar = barObject->AddComponent<barre>();
    bar->playerOne = playerOne;
    bar->SurvivalModeOff = true;
    // The two labels over the bar's ends, shown while its health changes: "HP" in green at the outer end and
    // the side in red at the inner end (the left fighter, player one, is "P1").
    const float outer = (playerOne ? 0.5f : -0.5f) * width + (playerOne ? -0.4f : 0.4f);
    bar->TexteVert = BarLabel(scene, *frame, name + " TexteVert", {outer, 0.55f}, width, "HP",
                              Color{0.3f, 0.9f, 0.35f, 1});
    bar->TexteRouge = BarLabel(scene, *frame, name + " TexteRouge", {-outer, 0.55f}, width,
                               playerOne ? "P2" : "P1", Color{0.95f, 0.25f, 0.2f, 1});
    for (int i = 0; i < 2; ++i) {
        GameObject* fx = scene.CreateObject(name + " blood " + std::to_string(i), parent);
        auto* ps = fx->AddComponent<engine::ParticleSystem>();
        ps->startColor = Color{0.7f, 0.02f, 0.02f, 1};
        ps->startSizeMin = 0.08f;
        ps->startSizeMax = 0.2f;
        ps->startSpeedMin = 1.5f;
        ps->startSpeedMax = 4;
        ps->startLifetimeMin = 0.3f;
        ps->startLifetimeMax = 0.6f;
        ps->spreadDeg = 70;
        ps->gravityModifier = 1;
        ps->looping = false;
        ps->duration = 0.1f;
        ps->emissionRate = 200;
        ps->playOnAwake = false;
        ps->maxParticles = 24;
        ps->sortingOrder = 45;
        bar->effectBlood.push_back(ps);
    }
    GameObject* drip = scene.CreateObject(name + " drip", &frame->transform());
    drip->transform().SetLocalPosition({-0.45f, -0.6f, 0});
    {
        engine::Shape s;
        s.Ellipse({0, 0}, {0.02f, 0.4f}, Color{0.7f, 0.02f, 0.02f, 1});
        auto* sr = drip->AddComponent<engine::SpriteRenderer>();
        sr->sprite = engine::Sprites::Register(kSheet, "bar_drip", s);
        sr->sortingOrder = 52;
    }
    drip->SetActive(false);
    bar->bloodDripping = drip;
    return barObject;
}

// ---- linking ----

void LinkFighters(engine::Scene& scene, GameObject& left, GameObject& right, barre* leftBar, barre* rightBar,
                  engine::Joystick* leftStick, engine::Joystick* rightStick) {
    auto torsoOf = [](GameObject& fighter, const char* name) -> engine::Rigidbody2D* {
        engine::Transform* t = fighter.transform().Find(name);
        return t ? t->gameObject().GetComponent<engine::Rigidbody2D>() : nullptr;
    };
    engine::Rigidbody2D* leftTorso = torsoOf(left, duel::name::kLeftTorso);
    engine::Rigidbody2D* rightTorso = torsoOf(right, duel::name::kRightTorso);
    for (CollisionWeapon* w : left.GetComponentsInChildren<CollisionWeapon>(true)) {
        w->AutreJoueur = rightBar;
        w->CorpsDeAutreStick = rightTorso;
    }
    for (CollisionWeapon* w : right.GetComponentsInChildren<CollisionWeapon>(true)) {
        w->AutreJoueur = leftBar;
        w->CorpsDeAutreStick = leftTorso;
    }
    for (GameObject* f : {&left, &right})
        for (PlayerDirection* pd : f->GetComponentsInChildren<PlayerDirection>(true)) {
            pd->m_HP = f == &left ? leftBar : rightBar;
            if (leftStick) pd->leftJoystick = leftStick;
            if (rightStick) pd->rightJoystick = rightStick;
        }
    for (GameObject* f : {&left, &right})
        for (skinad* part : f->GetComponentsInChildren<skinad>(true)) {
            part->JoueurVIe = leftBar;
            part->JoueurVIe2 = rightBar;
        }
    if (leftBar) {
        leftBar->AutreJoueurVie = rightBar;
        leftBar->playerOne = false;
    }
    if (rightBar) {
        rightBar->AutreJoueurVie = leftBar;
        rightBar->playerOne = true;
    }
    auto headOf = [](GameObject& fighter, const char* name) -> engine::SpriteRenderer* {
        engine::Transform* t = fighter.transform().Find(name);
        return t ? t->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    };
    GameObject* facing = scene.CreateObject("HeadDirection");
    auto* hd = facing->AddComponent<HeadDirection>();
    // The fighters' roots stay where they were placed: the torsos tell where each fighter is.
    hd->posPlayer = leftTorso ? &leftTorso->gameObject() : &left;
    hd->posEnemy = rightTorso ? &rightTorso->gameObject() : &right;
    hd->headPlayer = headOf(left, duel::name::kLeftHead);
    hd->headEnemy = headOf(right, duel::name::kRightHead);
    hd->joystick = leftStick;
}

// ---- sandbox ----

void BuildDuelSandboxScene(engine::Scene& scene) {
    BuildStringTables(scene);
    duel::RegisterDuelLayers();
    GameObject* camera = scene.CreateObject(duel::name::kMainCamera);
    camera->SetTag("MainCamera");
    camera->transform().SetPosition(engine::Vec3{0, 3, -10});
    camera->AddComponent<engine::Camera>()->orthographicSize = 7;
    camera->AddComponent<engine::AudioSource>();
    scene.CreateObject(duel::name::kSoundEffect)->AddComponent<engine::AudioSource>();

    GameObject* ground = scene.CreateObject("Sol");
    ground->SetTag(duel::tag::kGround);
    ground->SetLayer(duel::kLayerGround);
    ground->transform().SetPosition(Vec2{0, -1.5f});
    ground->AddComponent<engine::BoxCollider2D>()->SetSize({40, 3});
    {
        engine::Shape s;
        s.Rect({-20, -1.5f}, {20, 1.5f}, Color{0.3f, 0.38f, 0.3f, 1});
        auto* sr = ground->AddComponent<engine::SpriteRenderer>();
        sr->sprite = engine::Sprites::Register(kSheet, "sandbox_ground", s);
    }
    GameObject* pit = scene.CreateObject("endgame");
    pit->SetLayer(duel::kLayerKillZone);
    pit->transform().SetPosition(Vec2{0, -12});
    auto* pitBox = pit->AddComponent<engine::BoxCollider2D>();
    pitBox->SetSize({120, 4});
    pitBox->SetIsTrigger(true);
    pit->AddComponent<endgame>();

    GameObject* leftStickObject = scene.CreateObject(duel::name::kLeftJoystick);
    auto* leftStick = leftStickObject->AddComponent<engine::Joystick>();
    leftStick->side = engine::Joystick::Side::Left;
    leftStick->UseDefaultKeys();
    GameObject* rightStickObject = scene.CreateObject(duel::name::kRightJoystick);
    auto* rightStick = rightStickObject->AddComponent<engine::Joystick>();
    rightStick->side = engine::Joystick::Side::Right;
    rightStick->UseDefaultKeys();

    GameObject* left =
        BuildFighter(scene, nullptr, FighterOptions{FighterSide::Left, {-3, 0}, true, nullptr});
    GameObject* right =
        BuildFighter(scene, nullptr, FighterOptions{FighterSide::Right, {3, 0}, true, nullptr});
    GameObject* leftBar = BuildHealthBar(scene, &camera->transform(), "BarreGauche", false, {-4.5f, 6});
    GameObject* rightBar = BuildHealthBar(scene, &camera->transform(), "BarreDroite", true, {4.5f, 6});
    LinkFighters(scene, *left, *right, leftBar->GetComponent<barre>(), rightBar->GetComponent<barre>(),
                 leftStick, rightStick);
}

}  // namespace content
