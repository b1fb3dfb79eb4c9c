// The weapon held on the hand, shared by every template that holds one.

#include "content/weapon_parts.h"

#include <algorithm>
#include <cmath>

#include "arsenal/weapon_tuning.h"
#include "duel/collision_weapon.h"
#include "duel/layers.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

using engine::GameObject;
using engine::Vec2;

namespace content {

engine::AudioClipRef WeaponClip(const engine::ToneSpec& envelope, const WeaponSound& s) {
    engine::ToneSpec spec = envelope;
    spec.hz = s.hz;
    spec.seconds = s.seconds;
    spec.noise = s.noise;
    spec.sweepHz = s.sweepHz;
    if (s.seed != 0) spec.seed = s.seed;
    return engine::SynthesizeClip(s.name, spec);
}

HeldWeaponDef DefaultHeldWeaponDef() {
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
    if (dir.x == 0 && dir.y == 0) {
        dir = {kHoldDirection.x * fwd, kHoldDirection.y};
        if (def.turnDeg != 0) {
            const float turn = def.turnDeg * fwd * engine::kDeg2Rad;
            dir = {dir.x * std::cos(turn) - dir.y * std::sin(turn),
                   dir.x * std::sin(turn) + dir.y * std::cos(turn)};
        }
    }
    float radians = 0;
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
    h.object = b.scene.CreateObject(def.name.empty() ? b.name : def.name, &b.fighter.transform());
    h.object->SetTag(duel::tag::kWeapon);
    h.object->SetLayer(WeaponLayer(b.right));
    if (def.scale != 1) h.object->transform().SetLocalScale({def.scale, def.scale, 1});
    h.object->transform().SetPosition(handAt + dir * def.reach);
    h.object->transform().SetRotation(radians * engine::kRad2Deg);
    h.body = h.object->AddComponent<engine::Rigidbody2D>();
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
    h.hinge->SetAnchor(h.object->transform().InverseTransformPoint(handAt));
    if (def.hingeLimitDeg >= 0) {
        h.hinge->SetUseLimits(true);
        h.hinge->SetLimits(-def.hingeLimitDeg, def.hingeLimitDeg);
    }
    h.hit = h.object->AddComponent<CollisionWeapon>();
    SetUpHit(*h.hit, b.right, def.damage, kWeaponTuningFile.Load(), &b.hand, OpponentOf(b.scene, b.right),
             false);
    return h;
}

}  // namespace content
