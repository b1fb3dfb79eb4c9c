#include "arsenal/arrow.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody2d.h"

void arrow::Awake() {
    rb = gameObject().GetComponent<engine::Rigidbody2D>();
}

void arrow::OnEnable() {
    HasTouch = false;
    TimeDestroy = 0;
    flightSteps = 0;
    rb = gameObject().GetComponent<engine::Rigidbody2D>();
    // A shot taken back before it left (a special relaunched while its shot is still stuck) would keep
    // the rotation freeze of its contact and fly on without turning nose first.
    if (rb) rb->SetConstraints(engine::RigidbodyConstraints2D::None);
}

void arrow::Leave(bool showImpact) {
    engine::Vec3 where = transform().position();
    gameObject().SetActive(false);
    if (rb) rb->SetConstraints(engine::RigidbodyConstraints2D::None);
    if (showImpact && shootExplosion && !shootExplosion->activeInHierarchy()) {
        shootExplosion->transform().SetPosition(where);
        shootExplosion->SetActive(true);
    }
}

void arrow::FixedUpdate() {
    --TimeDestroy;
    if (TimeDestroy < -kStuckSteps) TimeDestroy = -kStuckSteps;  // only 1 and below 1 matter
    if (TimeDestroy == 1) {
        Leave(true);
        return;
    }
    if (!HasTouch) {
        if (++flightSteps >= lifeSteps && lifeSteps > 0) {
            Leave(false);
            return;
        }
        // Nose first: the sprite turns with the velocity.
        if (rb) {
            engine::Vec2 v = rb->velocity();
            if (v.SqrMagnitude() > 1e-8f) rb->SetRotation(std::atan2(v.y, v.x) * engine::kRad2Deg - angleRot);
        }
    }
}

void arrow::OnCollisionEnter2D(const engine::Collision2D&) {
    HasTouch = true;
    if (TimeDestroy <= 0) TimeDestroy = kStuckSteps;
    if (rb) rb->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
}
