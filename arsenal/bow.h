#pragma once
// The bow (weapon id 7). While the stick is held it shoots pooled arrows every 50 steps along the bow's
// axis, drawing the other arm and the string back between shots (the draw sound 15 steps before each shot).
// Its special, fired by a flick or by the attack button, is the ghost dash: the fighter turns translucent,
// untouchable by the other side for 60 steps, and is thrown along the last aim. The special is ready again
// (ready colour, flick armed) 201 steps after it was fired. An arrow pool with no free arrow fires nothing.
//
// The bow also stands in for every weapon whose own class is not written yet (see weapon_row.h), so its
// optional parts (arm, string, pool) may all be missing: each piece works with what the object has.

#include <cstdint>
#include <vector>

#include "arsenal/weapon_frame.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine
struct WeaponRow;

class Arc final : public WeaponFrame {
public:
    // Steps of the special: the ghost lasts until the counter has fallen from 200 to 140 (60 steps), the
    // special is ready again below 0.
    static constexpr int32_t kUltSteps = 200;
    static constexpr int32_t kGhostEndsAt = 140;
    // The shot rhythm: the draw sound at 35 steps after a shot, the next shot at 50; 30 steps without arm
    // pull or drawn string after each shot.
    static constexpr int32_t kDrawSoundAt = 35;
    static constexpr int32_t kShotEvery = 50;
    static constexpr int32_t kAfterShot = 30;
    static constexpr int32_t kReleaseFreezeBelow = 190;
    static constexpr float kShotImpulseFactor = 1.23f;
    static constexpr float kShotForward = 0.5f;  // metres along the bow's y axis where an arrow starts
    static constexpr float kStringDepth = -2;

    int32_t CooldownUlt = 0;                            // the special's counter
    engine::Handle<engine::GameObject> AvantBras;       // forearm of the drawing arm (looked up by name)
    engine::Handle<engine::GameObject> AvantBras2;      // its second segment (scene value)
    engine::Handle<engine::GameObject> Bras;            // hand of the drawing arm (looked up by name)
    engine::Handle<engine::GameObject> BrasCorrection;  // the hinge between hand and bow, held to +-1 degree
    engine::Handle<engine::GameObject> AttachFil1, AttachFil2;  // the string's two ends
    engine::Handle<engine::LineRenderer> ArcFil;                // the string, three points
    engine::Handle<engine::GameObject> PlayerParent;            // the fighter's root
    engine::Handle<engine::GameObject> Corps;                   // the fighter's torso, thrown by the dash
    float dash = 0;  // impulse of the dash, newton-seconds per unit of aim
    std::vector<engine::Handle<engine::GameObject>> SuperBullet;  // the arrow pool

    // Set when the bow stands in for a weapon whose class is not written yet (for logs and tests).
    int standsInForId = 0;

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // The button special: the ghost dash, aimed by the fallback direction if no aim was ever given.
    void DoAttack() override;

    // The ghost dash; `fromButton` allows the fallback direction when no aim was ever given.
    void GhostDash(bool fromButton);

private:
    void FindArm();
    void PullArm();
    void Shoot();
};

// The table's factory of the bow (also used for ids whose class is not written yet).
WeaponFrame* MakeArc(engine::GameObject& object, const WeaponRow& row, int objectIndex);
