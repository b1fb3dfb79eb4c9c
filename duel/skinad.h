#pragma once
// skinad: the component on every body part of the fighters and of survival enemies.
//  - Invincibility: each contact with a body part (layers 8 and 11) adds 20 to a counter that drops by 1 a
//    step; at 70 or more the part moves to the ghost layer (20) until the counter runs out, so four contacts
//    in quick succession make it untouchable for about 75 steps.
//  - Stun: a weapon blow knocks the fighter's two torsos limp (their balance stops for about 25 steps).
//  - On a survival enemy: a blow faster than ImpactPower defeats it (its control switches off, it scores for
//    player one and disappears 25 steps later), and touching a player costs that player a little health and
//    now and then throws the player back with a blast.
// explsionActiveKnockBack is the blast object's small component: enabling it switches its pusher on.

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class Equilibre;
class GameManager;
class Jambe;
class Pied;
class PlayerDirection;
class barre;
namespace engine {
class AudioSource;
class GameObject;
struct Collision2D;
}  // namespace engine

class skinad final : public engine::Component {
public:
    // Fields in the game's order ("scene" = set by the prefab or the enemy template).
    engine::Handle<GameManager> SkinChoose;
    bool Player1 =
        false;          // scene: set = this part stuns "Corps d" and "Corps 2 d", clear = "Corps", "Corps 2"
    int32_t layer = 0;  // the part's layer at creation, restored after invincibility
    int32_t invincib = 0;                               // invincibility counter, steps
    engine::Handle<Equilibre> equil;                    // the torso balance last stunned
    engine::Handle<engine::GameObject> Corps1, Corps2;  // the two torsos found by name at creation
    engine::Handle<PlayerDirection> FollowPlayer1;      // scene: the enemy's controller
    bool AiPart = false;                                // scene: a survival enemy's part
    engine::Handle<engine::GameObject> AIParent;        // scene: the enemy's root
    engine::Handle<Equilibre> corpsCode1, corpsCode2;   // scene: the enemy's torso balances
    engine::Handle<Pied> PiedCode1, PiedCode2;          // scene: the enemy's feet
    engine::Handle<Jambe> JambeCode1, JambeCode2;       // scene: the enemy's legs
    int32_t Desactive = -5;                             // steps until a defeated enemy is removed
    engine::Handle<engine::GameObject> AIAllBody;       // scene: the whole enemy
    engine::Handle<engine::GameObject> BoutAi;          // scene: the enemy's weapon hand
    float hauteur = 0;                                  // the part's local height when enabled
    engine::Handle<barre> JoueurVIe, JoueurVIe2;        // scene: player one's and player two's bars
    float ImpactPower = 10;  // relative speed (m/s) a weapon blow must exceed to defeat an enemy
    engine::Handle<engine::AudioSource> source;
    engine::AudioClipRef CoupPikkoran1, CoupPikkoran2, CoupPikkoran3;  // scene
    engine::Handle<engine::GameObject> Camera;                         // not used
    int32_t randomFrappe = 0;                                          // the last draw of the blast chance
    float BonusScore = 0;  // scene: extra score for defeating this enemy

    static constexpr int32_t kGhostAt = 70;     // counter value that makes the part a ghost
    static constexpr int32_t kPerContact = 20;  // added by each body contact
    static constexpr float kEnemyTouchDamage = 0.014f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;

private:
    void Stun(float amount);
    void Defeat();
    void Blast(const engine::Collision2D& c);
    void SetEnemyControl(bool on);
};

class explsionActiveKnockBack final : public engine::Component {
public:
    engine::Handle<engine::GameObject> KnockBack;  // scene: the blast's pushing part (a point effector)

    void OnEnable() override;
};
