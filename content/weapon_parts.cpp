// The pieces every weapon template is built from: sounds, sprites, the wiring of hits to the opponent, and
// the weapon held on the hand.

#include "content/weapon_parts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "arsenal/weapon_row.h"
#include "arsenal/weapon_tuning.h"
#include "duel/barre.h"
#include "duel/collision_weapon.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

using engine::GameObject;
using engine::Vec2;

namespace content {

namespace {

// Supplies the steps the weapon builders share, with HoldOnHand at the centre. It works out the
// holding direction and angle, creates and poses the object under the fighter, then adds the body,
// optional colliders and sprite, the hinge and the hit. SetUpHit fills that hit with the team
// flags, the pushes, the opponent found by OpponentOf and the shared clips. OnRightTeam decides
// both layer and flags, so the game manager's two-player setting must be in place before a weapon
// is built.
constexpr const char* kSheet = "weapons";

}  // namespace

const WeaponClips& Clips() {
    // The draw is a creak rising in pitch; clashes ring, hits thud.
    using sound::kPlain;
    // The order must match the members of WeaponClips. After the name come pitch, length, noise
    // and sweep: the draw starts at 180 Hz and ends 240 higher, at 420.
    static const WeaponClips clips{WeaponClip(kPlain, {"bow_draw", 180, 0.28f, 0.35f, 240}),
                                   WeaponClip(kPlain, {"bow_clash1", 1900, 0.1f, 0.5f, 0}),
                                   WeaponClip(kPlain, {"bow_clash2", 2200, 0.09f, 0.5f, 0}),
                                   WeaponClip(kPlain, {"bow_clash3", 1600, 0.12f, 0.5f, 0}),
                                   WeaponClip(kPlain, {"arrow_hit1", 150, 0.1f, 0.4f, 0}),
                                   WeaponClip(kPlain, {"arrow_hit2", 180, 0.09f, 0.4f, 0}),
                                   WeaponClip(kPlain, {"arrow_hit3", 120, 0.12f, 0.4f, 0})};
    return clips;
}

// ---- sprites ----

const engine::Sprite* WeaponSprite(const std::string& name, const std::function<engine::Shape()>& make) {
    // The name alone is the key: on a second request `make` is not run, and the first shape comes
    // back. Sprites that differ by side or size need names of their own.
    if (engine::Sprites::Sheet(kSheet).Has(name))
        return engine::Sprites::Find(std::string(kSheet) + "/" + name);
    return engine::Sprites::Register(kSheet, name, make());
}

// ---- wiring ----

// A descendant by name (part names such as "bras 3" repeat on both fighters, so look under this one).
GameObject* DescendantNamed(GameObject& root, const std::string& name) {
    // Depth first: a child's whole subtree is searched before its next sibling, and the first
    // match wins. The root itself is not tested.
    for (engine::Transform* child : root.transform().children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
        if (GameObject* found = DescendantNamed(child->gameObject(), name)) return found;
    }
    return nullptr;
}

// What a weapon of one side hits: the other fighter's bar and torso.
Opponent OpponentOf(engine::Scene& scene, bool right) {
    // Bar and torso are found independently, so either can stay null while the other is set.
    Opponent o;
    GameObject* other = scene.Find(right ? duel::name::kLeftFighter : duel::name::kRightFighter, true);
    if (!other) return o;
    // The bar is reached through the other fighter's hand, so that hand's m_HP must be set before
    // this call; a later change to it is not followed.
    if (GameObject* hand = DescendantNamed(*other, right ? duel::name::kLeftHand : duel::name::kRightHand))
        if (auto* pd = hand->GetComponent<PlayerDirection>()) o.bar = pd->m_HP.Get();
    if (GameObject* torso = DescendantNamed(*other, right ? duel::name::kLeftTorso : duel::name::kRightTorso))
        o.torso = torso->GetComponent<engine::Rigidbody2D>();
    return o;
}

// The team a side's weapons fight for: in a two-player survival match the right player joins the left team
// (its body was moved there when the scene was set up, before any weapon was built), so its weapons are
// built on the left team's layer and count hits on the enemies' bodies.
bool OnRightTeam(bool right) {
    const GameManager* carrier = GameManager::instance.Get();
    // Without a game manager the side decides alone. With two-player survival on, the right side
    // gives false, as the left side does in every mode.
    return right && !(carrier && carrier->TwoPlayerSurvival);
}

int WeaponLayer(bool right) {
    return OnRightTeam(right) ? duel::kLayerRightWeapon : duel::kLayerLeftWeapon;
}

void SetUpHit(CollisionWeapon& hit, bool right, float damage, const WeaponTuning& t, GameObject* hand,
              const Opponent& opponent, bool onlyEnemy) {
    // Both flags come from the same test, so exactly one of them is true.
    hit.BlueObject = !OnRightTeam(right);
    hit.RedObject = OnRightTeam(right);
    hit.AttackOnlyEnnemy = onlyEnemy;
    hit.DAMAGE = damage;
    hit.chocpowerWeapon = t.chocpowerWeapon;
    hit.chocpowerTete = t.chocpowerTete;
    hit.chocpowerMember = t.chocpowerMember;
    hit.chocpowerSmallMember = t.chocpowerSmallMember;
    hit.PlayerBout = hand;
    hit.AutreJoueur = opponent.bar;
    hit.CorpsDeAutreStick = opponent.torso;
    const WeaponClips& c = Clips();
    hit.CoupArme = c.clash1;
    hit.CoupArme2 = c.clash2;
    hit.CoupArme3 = c.clash3;
    hit.CoupPikkoran1 = c.hit1;
    hit.CoupPikkoran2 = c.hit2;
    hit.CoupPikkoran3 = c.hit3;
}

GameObject* EmptyAt(engine::Scene& scene, GameObject& parent, const std::string& name, Vec2 local) {
    GameObject* go = scene.CreateObject(name, &parent.transform());
    go->transform().SetLocalPosition({local.x, local.y, 0});
    return go;
}

engine::AudioClipRef WeaponClip(const engine::ToneSpec& envelope, const WeaponSound& s) {
    // Works on a copy, so the shared envelope keeps its values. Attack, decay, smoothing and gain
    // come from it; the sound sets the rest.
    engine::ToneSpec spec = envelope;
    spec.hz = s.hz;
    spec.seconds = s.seconds;
    spec.noise = s.noise;
    spec.sweepHz = s.sweepHz;
    if (s.seed != 0) spec.seed = s.seed;
    return engine::SynthesizeClip(s.name, spec);
}

WeaponFrame* AddRowBehaviour(const WeaponBuild& b, GameObject& object, int objectIndex) {
    return WeaponFactory(b.row)(object, b.row, objectIndex);
}

void LogUnexpectedClass(const WeaponBuild& b, const GameObject& object) {
    engine::log::Error(std::string("weapon ") + b.row.object + ": unexpected class on " + object.name());
}

HeldWeaponDef DefaultHeldWeaponDef() {
    // Only these five values come from the file; the other members keep the initialisers of
    // HeldWeaponDef.
    const WeaponTuning& frame = kWeaponTuningFile.Load();
    HeldWeaponDef def;
    def.mass = frame.mass;
    def.gravityScale = frame.gravityScale;
    def.linearDrag = frame.linearDrag;
    def.angularDrag = frame.angularDrag;
    def.damage = frame.damage;
    return def;
}

HeldWeapon HoldOnHand(const WeaponBuild& b, const HeldWeaponDef& def) {
    const float fwd = b.right ? -1.0f : 1.0f;
    Vec2 dir = def.along;
    // A given `along` is taken as it stands: it is neither mirrored nor turned, so the caller must
    // supply the direction for the right side too.
    if (dir.x == 0 && dir.y == 0) {
        dir = {kHoldDirection.x * fwd, kHoldDirection.y};
        if (def.turnDeg != 0) {
            // The turn changes sign with the side to stay a mirror image. A turnDeg of 30 takes
            // the left fighter's line from 60 to 90 degrees and the right one's from 120 to 90, so
            // both point straight up.
            const float turn = def.turnDeg * fwd * engine::kDeg2Rad;
            dir = {dir.x * std::cos(turn) - dir.y * std::sin(turn),
                   dir.x * std::sin(turn) + dir.y * std::cos(turn)};
        }
    }
    float radians = 0;
    // Each case gives the rotation that lays the chosen axis on `dir`. For a line at 60 degrees
    // that is -30 for PlusY, 60 for PlusX and 150 for MinusY.
    switch (def.axis) {
        case HeldAxis::PlusY:
            radians = std::atan2(-dir.x, dir.y);
            break;
        case HeldAxis::PlusX:
            radians = std::atan2(dir.y, dir.x);
            break;
        case HeldAxis::MinusY:
            radians = std::atan2(dir.x, -dir.y);
            break;
    }
    const Vec2 handAt = b.hand.transform().position().xy();

    HeldWeapon h;
    // The parent is the fighter and not the hand: the hinge made below is what ties the weapon to
    // the hand.
    h.object = b.scene.CreateObject(def.name.empty() ? b.name : def.name, &b.fighter.transform());
    h.object->SetTag(duel::tag::kWeapon);
    h.object->SetLayer(WeaponLayer(b.right));
    if (def.scale != 1) h.object->transform().SetLocalScale({def.scale, def.scale, 1});
    h.object->transform().SetPosition(handAt + dir * def.reach);
    h.object->transform().SetRotation(radians * engine::kRad2Deg);
    h.body = h.object->AddComponent<engine::Rigidbody2D>();
    // The floor keeps a mass of zero or less in the definition from reaching the physics body.
    h.body->SetMass(std::max(def.mass, 0.01f));
    h.body->SetGravityScale(def.gravityScale);
    h.body->SetDrag(def.linearDrag);
    h.body->SetAngularDrag(def.angularDrag);
    if (def.colliders) def.colliders(*h.object);
    if (def.sprite) {
        h.sprite = h.object->AddComponent<engine::SpriteRenderer>();
        h.sprite->sprite = def.sprite;
        h.sprite->sortingOrder = def.sortingOrder;
        h.sprite->flipX = def.flipX;
        h.sprite->flipY = def.flipY;
    }
    h.hinge = h.object->AddComponent<engine::HingeJoint2D>();
    h.hinge->SetConnectedBody(b.hand.GetComponent<engine::Rigidbody2D>());
    // The anchor is in the weapon's own coordinates, so scale, position and rotation must be final
    // by now. Under an unscaled fighter, PlusY with reach 0.6 and scale 2 gives an anchor of (0,
    // -0.3).
    h.hinge->SetAnchor(h.object->transform().InverseTransformPoint(handAt));
    // Zero counts as a limit and holds the weapon at its starting angle; only a negative value
    // leaves the hinge free.
    if (def.hingeLimitDeg >= 0) {
        h.hinge->SetUseLimits(true);
        h.hinge->SetLimits(-def.hingeLimitDeg, def.hingeLimitDeg);
    }
    h.hit = h.object->AddComponent<CollisionWeapon>();
    // The damage comes from the definition, but the pushes come from the tuning file, whatever the
    // definition says.
    SetUpHit(*h.hit, b.right, def.damage, kWeaponTuningFile.Load(), &b.hand, OpponentOf(b.scene, b.right),
             false);
    return h;
}

}  // namespace content
