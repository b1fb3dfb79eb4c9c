#pragma once
// Small components of the fighters and arenas:
//  - HeadDirection (one per duel scene): mirrors both heads and the pet holders toward the opponent, or
//    toward player one's stick while it is pushed sideways;
//  - BouclierAbility: the shield bubble the controller raises; it grows to its size, and once grown enough
//    each weapon contact stops its growth and shrinks it;
//  - ColideResetJump: a growth pickup that scales the fighter who takes it once by 1.3;
//  - Ai_HP: an older computer figure that dies from one weapon hit and hurts player one on contact.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class PlayerDirection;
class barre;
namespace engine {
class Collider2D;
class GameObject;
class Joystick;
class Rigidbody2D;
class SpriteRenderer;
struct Collision2D;
}  // namespace engine

class HeadDirection final : public engine::Component {
public:
    engine::Handle<engine::GameObject> posPlayer, posEnemy;        // the two fighters
    engine::Handle<engine::SpriteRenderer> headPlayer, headEnemy;  // their heads
    engine::Handle<engine::GameObject> dirPet1, dirPet2;           // the pets' holders
    engine::Handle<engine::Joystick> joystick;                     // the left on-screen stick
    engine::Vec3 dirPetDefault1{0.8f, 0.8f, 0.8f};                 // pet holder facing right
    engine::Vec3 dirPetDefault2{-0.8f, 0.8f, 0.8f};                // facing left

    void Update() override;
};

class BouclierAbility final : public engine::Component {
public:
    float sizeBase = 0;           // not used
    float sizeMax = 6;            // largest size; the controller divides it by 1.4 per raise
    float size = 0;               // current uniform scale
    float growFactor = 0.25f;     // scene: growth per step
    float baseSize = 0;           // the bubble's x scale at creation
    bool attackedShield = false;  // hit: growth stopped
    bool reachMaxSize = false;    // grown enough to take hits

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;

private:
    void ApplyScale();
};

class ColideResetJump final : public engine::Component {
public:
    bool mutation = true;                         // scene: armed
    engine::Handle<engine::GameObject> Pikkoran;  // the body part that took the pickup

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // Deactivates the pickup and multiplies the local x and y scale of the taker's parent and of every
    // object under it by 1.3 (z kept); the growth compounds down the hierarchy.
    void Bigger();
};

class Ai_HP final : public engine::Component {
public:
    engine::Handle<PlayerDirection> MouvementAi;
    bool HasTouch = false;
    engine::Handle<engine::Rigidbody2D> rb;
    float angleRot = 0;  // scene: angle offset of its sprite, degrees
    int32_t time = 0;    // countdown of "fixeJoueur" calls to disappearing
    engine::Handle<engine::GameObject> yeuxNormal, yeuxMort;  // normal and dead eyes
    engine::Handle<barre> JoueurVIe;                          // player one's health bar

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void fixeJoueur();

private:
    void Die();
};
