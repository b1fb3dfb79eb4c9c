#pragma once
// The shot body `arrow`, carried by the pooled shots of the shooters (the bow's arrows among them). A shot
// flies nose first until its first contact, then stays stuck in its pose and leaves, with its impact effect,
// in the 7th physics step after that contact, freeing its pool slot. Enabled again from its pool it starts
// afresh: no contact, no countdown, free to turn.
//
// A shot that touches nothing would otherwise fly on for the rest of the round and keep its slot, and once
// every slot is lost that way the weapon falls silent. So a shot also goes back to its pool `lifeSteps`
// steps after it was launched if it has touched nothing by then (no impact effect: it hit nothing).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Rigidbody2D;
struct Collision2D;
}  // namespace engine

class arrow final : public engine::Component {
public:
    // Steps from a contact to the shot leaving: set to 8, and the shot leaves when it reaches 1.
    static constexpr int32_t kStuckSteps = 8;
    // Default flight limit: 3 s, far more than any shot needs to cross an arena.
    static constexpr int32_t kDefaultLifeSteps = 150;

    engine::Handle<engine::Rigidbody2D> rb;
    float angleRot = 0;  // degrees between the sprite's forward direction and the x axis
    bool HasTouch = false;
    int32_t TimeDestroy = 0;
    engine::Handle<engine::GameObject> shootExplosion;  // the impact effect shown where the shot leaves
    int32_t lifeSteps = kDefaultLifeSteps;  // a shot that touched nothing leaves after this many steps
    int32_t flightSteps = 0;                // steps since it was launched

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void Leave(bool showImpact);
};
