#pragma once
// endgame: a kill zone. When a fighter's body part touches its collider, the round ends at once for that
// fighter's side: every kill zone switches off, both heads freeze, the winner's victory counter grows and the
// manager's round flow takes over. After more than nine such rounds since the last match start it also hides
// the sticks so that an in-scene rating prompt can be answered (checkTouch).
//
// What counts: a body part on layer 11 (the right fighter; player one wins) or on layer 8 (the left fighter;
// the opponent wins), the boots on layers 19 and 18 likewise, and on a bomb zone a ghost part on layer 20 by
// its fighter's root. The knife's slice effect, weapons, props and the ground end nothing.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameManager;
namespace engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
struct Collision2D;
}  // namespace engine

// The boot weapon's behaviour derives from this marker, so a kill zone can tell a boot from other objects on
// the boot layers (the axe uses them too during its special).
class BootWeaponMarker {
public:
    virtual ~BootWeaponMarker() = default;
};
bool CarriesBoot(const engine::GameObject& go);

// Who a kill-zone touch is a win for.
enum class KillZoneResult { Nothing, PlayerOneWins, OpponentWins };

class endgame final : public engine::Component {
public:
    engine::Handle<GameManager> GameManag;
    engine::Handle<engine::GameObject> EndMessage;
    engine::Handle<engine::GameObject> RightJoy, LeftJoy;      // "Right Joystick", "Left Joystick"
    engine::Handle<engine::Rigidbody2D> rbjoueur1, rbjoueur2;  // the heads "Tete" and "Tete (3)"
    bool STOP = false;                                         // this zone has ended a round
    int32_t timeToReset = 1;    // steps since the round end, counted down from 200
    bool doubleObject = false;  // not used
    bool Bomb = false;          // scene: ghost parts (layer 20) count by their owner, on triggers

    static constexpr const char* kKeyHasRated = "hasRated";  // int: 1 once the rating prompt was answered

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // The rating prompt's answer.
    void checkTouch(bool btYes);
    static const char* GetPackageName();

    // The verdict on the other object of a touch (the tests in their order).
    KillZoneResult Judge(const engine::GameObject& o, bool trigger) const;
    // Switches this zone's colliders off; a switched-off zone ignores touches still being delivered.
    void DisableColliders();
    bool collidersOff() const { return collidersOff_; }

private:
    void Touch(const engine::GameObject& o, bool trigger);
    bool SurvivalFall(const engine::GameObject& o);
    void RoundEnd(bool playerOneWins);
    void ResolveHeads();
    bool collidersOff_ = false;
};
