#pragma once
// The components that keep a ragdoll fighter standing and walking; only its weapon hand is driven by the
// controller (PlayerDirection), the rest follows through the hinges:
//  - Equilibre, on each torso body: turns the torso back upright every step unless a weapon blow stunned it;
//  - Pied, on each foot: while the foot touches the ground it lifts the body, and it tells the controller
//    when the fighter last stood (its ground memory);
//  - Jambe, on each leg: swings the two legs in opposite phases, swaps them when they are spread beyond 45
//    degrees while walking, and bends the foot toward the movement.
//
// Hinge angles here are read the way the game's legs were tuned: a hinge's angle grows as its connected body
// turns counter-clockwise against the hinge's own body (the engine's jointAngle with the sign turned), and
// limits are given in that sense. So a leg whose phase turns it clockwise (direction -1) opens its hip angle
// toward +45, which is what makes the two legs scissor.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/joint2d.h"

class PlayerDirection;
namespace engine {
class GameObject;
class HingeJoint2D;
class Rigidbody2D;
struct Collision2D;
}  // namespace engine

namespace duel {
// The hinge's angle in the legs' sense (degrees), and its limits set in that sense.
float LegHingeAngle(const engine::HingeJoint2D& hinge);
void SetLegHingeLimits(engine::HingeJoint2D& hinge, float minDegrees, float maxDegrees);
// The z component of the rotation quaternion of a turn of `degrees` about the view axis, for a turn brought
// into (-180, 180] first (so a torso at 350 degrees is 10 degrees short of upright, not 170 past it).
float QuaternionZ(float degrees);
}  // namespace duel

class Equilibre final : public engine::Component {
public:
    engine::Handle<engine::Rigidbody2D> rb2D;
    float revSpeed = 50;  // righting speed, degrees per second; rewritten every step from the tilt
    float stun = 0;       // while 1 or more the torso does not right itself
    engine::Handle<engine::Rigidbody2D> rg;   // not used
    engine::Vec2 jump;                        // not used
    engine::Handle<engine::GameObject> Epel;  // not used
    engine::Handle<Equilibre> equil;
    float rot = 0;  // the z component of the torso's rotation quaternion

    void Awake() override;
    void FixedUpdate() override;
};

class Pied final : public engine::Component {
public:
    engine::Handle<engine::Rigidbody2D> rg;           // scene: the body that is lifted
    engine::Handle<engine::Rigidbody2D> rgPied;       // its own body
    engine::Vec2 jump;                                // lift velocity, m/s (x scene, y written on contact)
    bool haut = false;                                // lifting
    float puissanceJump = 0;                          // scene: lift strength
    bool IsPlayer = false;                            // not used
    engine::Handle<PlayerDirection> DirectionJoueur;  // scene: the fighter's controller
    int32_t TimeControll = 0;                         // steps since the lift started

    static constexpr int32_t kLiftSteps = 100;  // a lift lasts at most this many steps
    static constexpr float kBouncyLift = 25;    // m/s off ground tagged "rebond"

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void OnCollisionExit2D(const engine::Collision2D& c) override;
};

class Jambe final : public engine::Component {
public:
    engine::JointMotor2D jambe1;                // not used
    engine::Handle<engine::GameObject> jambe2;  // scene: the other leg
    engine::Handle<engine::Rigidbody2D> rb;     // scene: the leg's body
    engine::Handle<Jambe> autrejambe;
    float anglejambe = 0;           // the leg hinge's angle at the start of this step, degrees
    float MaxSpeed = 0, POWER = 0;  // not used
    float direction = 1;            // -1 or +1, the way the leg turns
    int32_t state = 1;              // 1 or 2, the gait phase (scene sets the first)
    int32_t time = 0;               // steps in the phase
    engine::Handle<engine::GameObject> DirectionBras;  // scene: the weapon hand carrying the controller
    engine::Handle<PlayerDirection> BrasMove;
    float revSpeed = 0;                       // scene: leg turning speed, degrees per second
    bool droitier = false;                    // scene: no effect
    engine::Handle<engine::GameObject> pied;  // scene: the foot, whose hinge limits are set here
    engine::Vec2 WeaponMoove;                 // written by dashing weapons every step

    void Awake() override;
    void FixedUpdate() override;

    // The foot limits for a controller direction x and a weapon push w in the given phase (degrees, in the
    // legs' sense); `changed` is false when no rule applies and the limits stay as they are.
    static engine::Vec2 FootLimits(float x, float w, int32_t phase, bool& changed);

private:
    engine::Handle<engine::HingeJoint2D> hip_;   // the leg's own hinge (to the torso)
    engine::Handle<engine::HingeJoint2D> foot_;  // the foot's hinge (to this leg)
};
