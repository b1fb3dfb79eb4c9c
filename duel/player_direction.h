#pragma once
// PlayerDirection: the controller on a fighter's weapon hand ("bout" on the left fighter, "bout2" on the
// right). Every physics step it turns the side's input (an on-screen stick, or the computer's decisions) into
// a direction of unit length or zero, and moves the hand's body along it at `speed`; the jointed ragdoll
// hangs from the hand and follows. Holding the stick up or down charges a gauge that ends in a jump or a
// shield bubble after 45 steps. Under the two-hand control version player one also has jump and attack
// buttons (keys Space and A where there is a keyboard); the attack button fires the bound weapon's special.
// It also carries the burns and heals over time that some bullets start on a fighter.
//
// A computer side decides every 0.5 s (the repeating call "lul") among seek, wander, shield, jump and idle,
// weighted by its level 1..9; a seek may become an attack by a one-step zero direction, which the weapon
// reads as a released stick. Counters count physics steps, except the attack button's refill (200 frames).

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class BouclierAbility;
class DestroyInTime;
class GameManager;
class IActionWeapon;
class barre;
namespace engine {
class AudioSource;
class GameObject;
class Joystick;
class Rigidbody2D;
class SpriteRenderer;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

// The computer's decision weights of a level (levels outside 1..9 are clamped to it).
struct AiWeights {
    int32_t R_Cherche = 0, R_Random = 0, R_Shield = 0, R_Jump = 0, R_Ability = 0, R_Rienfaire = 0;
    static AiWeights ForLevel(int32_t level);
    // The permanent adjustment the first decision makes: levels below 4 get ability and shield weight 1,
    // levels 4 to 6 shield weight 1.
    void AdjustForLevel(int32_t level);
    int32_t Sum() const { return R_Cherche + R_Random + R_Shield + R_Jump + R_Rienfaire; }
};

// The bands of a decision, in the order they are walked.
enum class AiBand { Seek, Wander, Shield, Jump, Idle };
// The band of the draw a (0 <= a < Sum()): each band ends at the running sum, inclusive.
AiBand PickAiBand(const AiWeights& w, int32_t a);

class PlayerDirection final : public engine::Component {
public:
    // When set, the left fighter is computer-controlled too (headless AI-against-AI runs); it then aims at
    // the right fighter's torso. Off by default; read at creation.
    static inline bool AiForPlayerOne = false;

    // Fields in the game's order ("scene" = set by the prefab or the scene builder).
    engine::Handle<engine::GameObject> target;  // scene: aim here instead of at the torso found by name
    engine::Handle<GameManager> SkinChoose;
    engine::Vec2 direction;                  // this step's direction: unit length or zero (times ability)
    float speed = 4;                         // scene: hand speed, m/s
    engine::Handle<engine::Rigidbody2D> rb;  // scene: the hand's body
    engine::Handle<engine::Joystick> leftJoystick, rightJoystick;  // scene
    bool PlayerOneOrTwo = false;  // scene: false left fighter, true right fighter
    bool AI = false;
    float Devx = 0, Devy = 0;  // deviations added before normalising
    int32_t PowerWeapon = 0;   // computer: steps of zero direction left
    int32_t Charge = 0;        // computer: steps before it starts aiming (scene)
    float stunBras = 0;        // while above 1 the hand is not moved; / 1.4 a step
    engine::Handle<engine::Rigidbody2D> RelativeCorpsPoint;  // scene: the torso for jumps and the shield
    int32_t Level = 1;
    float DirectionHaut = 1;                    // 1 while the feet touched ground within 100 steps, else 0
    int32_t ColTime = 0;                        // steps left of ground memory (the feet set 100)
    bool AiMaster = false;                      // scene: always computer-controlled
    int32_t AiSuivrePlayer = 0;                 // two-player survival: 0 follow "Corps", 1 "Corps d"
    int32_t AbilityControl = 0;                 // gauge: steps held up or down
    int32_t timeShield = 0;                     // steps left of holding the torso still after a shield
    engine::Handle<engine::GameObject> Shield;  // scene: the shield bubble
    engine::Handle<engine::SpriteRenderer> AbilityBarre;  // scene: the gauge bar
    float lol = 0;                                        // the gauge bar's last fill
    int32_t ShieldIntensity = 40;  // steps the shield has been down since its last raise
    engine::Handle<engine::AudioSource> source;
    engine::AudioClipRef PowerJump, PowerBlock;  // scene
    bool IsHuman = true;                         // scene: has the gauge and the weighted decisions
    float PauseCherche = 1;                      // multiplies the hand's movement
    float ability = 1;                           // multiplies the direction; 0 for one step = an attack
    int32_t R_Cherche = 0, R_Random = 0, R_Shield = 0, R_Jump = 0, R_Ability = 0, R_Rienfaire = 0;
    engine::Handle<engine::ui::Image> imagesAttackFill;           // scene: radial fill of the attack button
    engine::Handle<engine::ui::Button> buttonAttack, buttonJump;  // scene: player one's two-hand buttons
    int32_t currentTimeCooldownAttack = 0;                        // frames since the attack button was used
    bool attackIsReady = true, jumpIsReady = true;
    int32_t countJump = 0;                                      // not used
    engine::Handle<IActionWeapon> scriptWeapon, scriptWeapon2;  // bound at duel start (left fighter)
    bool AiPause = false;                                       // while set the physics step does nothing
    engine::Handle<engine::GameObject> fxFire, fxTeemo;         // scene: burn effects
    engine::Handle<barre> m_HP;                                 // scene: this fighter's health bar
    bool isFireLeblanc = false, isFireTeemo = false;

    // The shield after its raises: lifetime (steps) and size of a fully restored shield.
    static constexpr int32_t kShieldLifetime = 140;
    static constexpr float kShieldSize = 6;
    static constexpr int32_t kAttackRefillFrames = 200;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    void CheckControlPlayer();
    void lul();  // the computer's decision (repeating call by name)
    void Jump();
    void Attack();

    // Burns and heals over time.
    void ShowFxFireBulletLeblanc(float dame);
    void ShowFxFireBulletTeemo(float dame);
    void HitDameQuyKiem(float dame);
    void PlusHealQuyKiem(float dame);
    void PlusHeal(float heal);

private:
    engine::Routine CoolDownJump();
    engine::Routine Fire(float dame);
    engine::Routine HealQuyKiem(float dame);
    engine::Routine HideFxFire();
    engine::Routine HideFxFireTeemo();
    void CooldownAttack();
    void HideBar();
    void ShowBar(float b);
    void ResolveAimObjects();
    engine::Vec2 RawDirection();
    bool TwoHand() const;
    bool IsLeftFighterButtons() const { return !PlayerOneOrTwo && !AI; }

    // Cached at creation: no look-ups by name during the steps.
    engine::Handle<engine::GameObject> corpsLeft_, corpsRight_;
    engine::Handle<DestroyInTime> shieldTimer_;
    engine::Handle<BouclierAbility> shieldBubble_;
    bool aimLookupFailed_ = false;
};
