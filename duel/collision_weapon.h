#pragma once
// CollisionWeapon: a weapon hurts by touching. On a weapon's collider (blades, hammer heads, shots), every
// collision it makes costs the opposing fighter's bar health by the hit zone of the part it touched (head,
// torso weak point, limb), and pushes the touched body away with a force that grows with the weapon's speed.
// A weapon striking another weapon stuns its own fighter's hand instead of costing health.
//
// Two step timers keep one swing from counting many times: after a hit that reached the push stage, damage
// is blocked for 5 more steps and pushes for 10. Enabling the object arms both at once, so a reused shot hits
// as soon as it is placed. Triggers are ignored; a contact with an untagged object (the ground, a prop)
// costs nothing and shows no blood, but still re-arms the timers.

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class GameManager;
class PlayerDirection;
class barre;
namespace engine {
class AudioSource;
class GameObject;
class Rigidbody2D;
struct Collision2D;
}  // namespace engine

// The mode factors of a hit, as the damage stage reads them.
struct HitContext {
    bool survival = false;       // the manager's mode is Survival: 0.4 of the duel value
    bool storyOpponent = false;  // Story mode and the struck bar is the opponent's (its playerOne is set)
    float factorHealthStory = 1;
    bool twoPlayerSurvival = false;
};

class CollisionWeapon final : public engine::Component {
public:
    // Fields in the game's order ("scene" = set by the prefab or the weapon).
    bool AttackOnlyEnnemy = false;  // scene: count only contacts with the opposing side's bodies
    bool BlueObject = false;        // scene: the weapon belongs to the left fighter
    bool RedObject = false;         // scene: to the right fighter
    engine::Handle<engine::GameObject> collision;         // scene: the spark placed at a contact point
    engine::Handle<engine::Rigidbody2D> rbAutreCollider;  // the body pushed by the last contact
    engine::Handle<engine::Rigidbody2D> Membre;  // this weapon's own body: its speed measures the blow
    float chocpowerWeapon = 1, chocpowerTete = 1, chocpowerMember = 1, chocpowerSmallMember = 1;  // scene
    float TimeReCollision = 30;                             // push timer: pushes only while below 0
    engine::Handle<PlayerDirection> DirPlayer;              // not used
    engine::Handle<engine::GameObject> PlayerBout;          // scene: the hand stunned by a weapon clash
    engine::Handle<engine::Rigidbody2D> CorpsDeAutreStick;  // scene: the opposing torso, pushed by limb hits
    float attenuation = 0;                                  // not used
    engine::Handle<barre> AutreJoueur;                      // scene: the opposing fighter's bar
    float DAMAGE = 0.1f;                                    // scene: base damage as a share of a full bar
    int32_t TimeCollision = -1;                             // damage timer: damage only while below 0
    engine::Handle<engine::AudioSource> source;
    engine::AudioClipRef CoupArme, CoupArme2, CoupArme3;               // scene: clash sounds
    engine::AudioClipRef CoupPikkoran1, CoupPikkoran2, CoupPikkoran3;  // scene: body hit sounds
    engine::Handle<GameManager> gManag;
    engine::Handle<engine::GameObject> gameManager;
    engine::Handle<engine::GameObject> Camera;  // not used
    float heso = 0.5f;                          // mode factor of the damage, rewritten before each use

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;

    // The health a hit on an object with `tag` costs, for base damage `damage` (0 for any other tag).
    static float DamageFor(const std::string& tag, float damage, const HitContext& ctx);
    // The contact's hit, given the mode factors (OnCollisionEnter2D reads them from the manager).
    void Hit(const engine::Collision2D& c, const HitContext& ctx);

private:
    void Spark(engine::Vec2 at);
    void PlayRandom(const engine::AudioClipRef& a, const engine::AudioClipRef& b,
                    const engine::AudioClipRef& c);
    engine::Handle<PlayerDirection> boutDirection_;  // PlayerBout's controller, cached
};
