#include "duel/balance.h"

#include <cmath>

#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace {
constexpr float kStep = 0.02f;  // s: the formulas turn per-second speeds into one step's move
}

namespace duel {

float LegHingeAngle(const engine::HingeJoint2D& hinge) {
    return -hinge.jointAngle();
}

void SetLegHingeLimits(engine::HingeJoint2D& hinge, float minDegrees, float maxDegrees) {
    const engine::JointAngleLimits2D now = hinge.limits();
    if (now.min == -maxDegrees && now.max == -minDegrees) return;  // unchanged: no write into Box2D
    hinge.SetLimits(-maxDegrees, -minDegrees);
}

float QuaternionZ(float degrees) {
    return std::sin(engine::WrapAngle(degrees) * engine::kDeg2Rad * 0.5f);
}

}  // namespace duel

// ---- Equilibre ----

void Equilibre::Awake() {
    rb2D = gameObject().GetComponent<engine::Rigidbody2D>();
    equil = this;
}

void Equilibre::FixedUpdate() {
    if (stun >= 1) {
        stun = (stun - 1) / 1.1f;
    } else if (engine::Rigidbody2D* body = rb2D.Get()) {
        body->MoveRotation(body->rotation() + revSpeed * kStep);
    }
    rot = duel::QuaternionZ(transform().rotation());
    // 100 sin(tilt / 2) degrees back per step: 8.7 of a 10 degree tilt, 38 of a 45 degree one.
    revSpeed = -5000 * rot;
}

// ---- Pied ----

void Pied::Awake() {
    rgPied = gameObject().GetComponent<engine::Rigidbody2D>();
}

void Pied::FixedUpdate() {
    if (haut)
        if (engine::Rigidbody2D* body = rg.Get()) body->MovePosition(body->position() + jump * kStep);
    ++TimeControll;
    if (TimeControll > kLiftSteps) haut = false;
}

void Pied::OnCollisionEnter2D(const engine::Collision2D& c) {
    if (!c.gameObject) return;
    if (c.gameObject->CompareTag(duel::tag::kGround)) {
        TimeControll = 0;
        haut = true;
        jump.y = puissanceJump + 5.5f;
        if (DirectionJoueur) DirectionJoueur->ColTime = 100;
    } else if (c.gameObject->CompareTag(duel::tag::kBouncy)) {
        jump.y = kBouncyLift;
        TimeControll = 0;
        haut = true;
        if (DirectionJoueur) DirectionJoueur->ColTime = 100;
    }
}

void Pied::OnCollisionExit2D(const engine::Collision2D& c) {
    haut = false;
    if (!c.gameObject) return;
    // The fighter keeps its ground memory for 100 steps after leaving the ground.
    if (c.gameObject->CompareTag(duel::tag::kGround) || c.gameObject->CompareTag(duel::tag::kBouncy))
        if (DirectionJoueur) DirectionJoueur->ColTime = 100;
}

// ---- Jambe ----

void Jambe::Awake() {
    if (DirectionBras) BrasMove = DirectionBras->GetComponent<PlayerDirection>();
    if (jambe2) autrejambe = jambe2->GetComponent<Jambe>();
    hip_ = gameObject().GetComponent<engine::HingeJoint2D>();
    if (pied) foot_ = pied->GetComponent<engine::HingeJoint2D>();
}

engine::Vec2 Jambe::FootLimits(float x, float w, int32_t phase, bool& changed) {
    changed = true;
    engine::Vec2 limits;
    if (x > 0.1f || w > 0.1f) limits = {0, 90};
    // A weapon that pushes nothing (w = 0) counts as leftward here: the test is w < 0.1, not w < -0.1.
    else if (x < -0.1f || w < 0.1f)
        limits = {-90, 0};
    else
        changed = false;
    if (x == 0 && w == 0) {
        changed = true;
        limits = phase == 1 ? engine::Vec2{-40, 0} : engine::Vec2{0, 40};
    }
    return limits;
}

void Jambe::FixedUpdate() {
    const float x = BrasMove ? BrasMove->direction.x : 0.0f;
    const float w = WeaponMoove.x;
    const engine::HingeJoint2D* hip = hip_.Get();
    anglejambe = hip ? duel::LegHingeAngle(*hip) : 0.0f;

    if (engine::Rigidbody2D* body = rb.Get())
        body->MoveRotation(body->rotation() + revSpeed * direction * kStep);

    if (engine::HingeJoint2D* foot = foot_.Get()) {
        bool changed = false;
        const engine::Vec2 limits = FootLimits(x, w, state, changed);
        if (changed) duel::SetLegHingeLimits(*foot, limits.x, limits.y);
    }

    if (state == 1)
        direction = -1;
    else if (state == 2)
        direction = 1;
    ++time;
    Jambe* other = autrejambe.Get();
    // The angle read now is the one read at the start of this step: with both legs in the same phase this
    // leg keeps its phase and pushes the other one to the opposite phase.
    const float now = hip ? duel::LegHingeAngle(*hip) : 0.0f;
    if (other && time >= 3 && other->state == state) {
        if (state == 1) {
            if (now > anglejambe) {
                state = 2;
                other->state = 1;
            } else {
                other->state = 2;
            }
        } else if (state == 2) {
            if (now < anglejambe) {
                state = 1;
                other->state = 2;
            } else {
                other->state = 1;
            }
        }
    }

    if (other && (std::fabs(x) > 0.4f || std::fabs(w) > 0.4f)) {
        if (state == 1 && now > 45 && other->anglejambe < -45) {
            state = 2;
            time = 0;
        } else if (state == 2 && now < -45 && other->anglejambe > 45) {
            state = 1;
            time = 0;
        }
    }
}
