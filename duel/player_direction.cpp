/*
 * Moves one fighter's driven body along an aim and derives its jump, shield and attack from that
 * aim or from buttons. For a computer fighter, lul runs every half second and leaves its decision
 * in shared fields (Devx, Devy, ability, PauseCherche); each FixedUpdate adds the offsets to
 * RawDirection's result, normalises it, feeds the hold gauge and moves the body. Weapons read the
 * resulting `direction`. Awake must settle AI before CheckControlPlayer runs, and Start looks up
 * the aim objects and sticks. Separate coroutines apply timed damage and healing to the side's
 * bar.
 */
#include "duel/player_direction.h"

#include <algorithm>
#include <cmath>

#include "duel/action_weapon.h"
#include "duel/barre.h"
#include "duel/body_extras.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/joystick.h"
#include "engine/ui/widgets.h"
#include "framework/game_parameter.h"
#include "framework/utility/lifetime.h"

using engine::Vec2;

namespace {

constexpr float kStep = 0.02f;              // the fixed physics step the formulas are written for, s
constexpr int32_t kGaugeFires = 45;         // steps of holding up or down before the jump or shield
constexpr int32_t kGroundMemory = 30;       // the gauge works only while ColTime is above this
constexpr float kUp = 0.7f, kDown = -0.8f;  // stick thresholds of the gauge
constexpr float kJumpImpulse = 175;         // N s along the direction, gauge jump
constexpr float kButtonJumpImpulse = 160;   // N s straight up, jump button
constexpr float kShieldWeakening = 1.4f;    // each raise divides the shield's lifetime and size by this
constexpr int32_t kShieldRestore = 100;     // steps down that restore a full shield

// Defaults of the carrier when a scene has none (tests, tools): a one-player match at level 1.
struct CarrierView {
    bool OnePlayer = true, LeftUser = false, TwoPlayerSurvival = false;
    int32_t AiLevel = 1;
};
CarrierView ReadCarrier(const GameManager* gm) {
    CarrierView v;
    if (!gm) return v;
    v.OnePlayer = gm->OnePlayer;
    v.LeftUser = gm->LeftUser;
    v.TwoPlayerSurvival = gm->TwoPlayerSurvival;
    v.AiLevel = gm->AiLevel;
    return v;
}

}  // namespace

// Higher levels seek more and idle less. Level 1 gives seek 16, wander 24, shield 6, jump 2, idle
// 32; level 9 gives 104, 0, 30, 18, 0. R_Ability (16 and 96 there) is not a band of PickAiBand:
// lul uses it as a percentage once Seek is drawn.
AiWeights AiWeights::ForLevel(int32_t level) {
    const int32_t L = std::clamp(level, 1, 9);
    AiWeights w;
    w.R_Cherche = 11 * L + 5;
    w.R_Random = 27 - 3 * L;
    w.R_Shield = 3 * L + 3;
    w.R_Jump = 2 * L;
    w.R_Ability = L * L + 15;
    w.R_Rienfaire = 4 * (9 - L);
    return w;
}

// Levels 1..3 lose both the ability and the shield weight, 4..6 only the shield, and 7 up keep
// theirs. The replacements are constants, so applying this again at every decision changes nothing
// more.
void AiWeights::AdjustForLevel(int32_t level) {
    if (level < 4) {
        R_Ability = 1;
        R_Shield = 1;
    } else if (level < 7) {
        R_Shield = 1;
    }
}

// Walks the running sum of the weights. With level 1 weights after AdjustForLevel, 0..16 seeks,
// 17..40 wanders, 41 shields, 42..43 jumps and anything higher idles. The first band gets one
// value more than its weight because 0 counts, and a later band of weight 0 gets none.
AiBand PickAiBand(const AiWeights& w, int32_t a) {
    int32_t sum = w.R_Cherche;
    if (a <= sum) return AiBand::Seek;
    sum += w.R_Random;
    if (a <= sum) return AiBand::Wander;
    sum += w.R_Shield;
    if (a <= sum) return AiBand::Shield;
    sum += w.R_Jump;
    if (a <= sum) return AiBand::Jump;
    return AiBand::Idle;
}

bool PlayerDirection::TwoHand() const {
    return GameParameter::controllVersion == ControllVersion::TwoHand;
}

void PlayerDirection::Awake() {
    PauseCherche = 1;
    ability = 1;
    if (!source)
        if (engine::GameObject* s = engine::FindObject(duel::name::kSoundEffect))
            source = s->GetComponent<engine::AudioSource>();
    ShieldIntensity = 40;
    SkinChoose = GameManager::instance.Get();
    const CarrierView carrier = ReadCarrier(SkinChoose.Get());

    // In a one-player match the computer takes the right fighter. The two flags below can only add
    // computer control, never remove it, and a scene without a GameManager counts as one-player.
    AI = carrier.OnePlayer && PlayerOneOrTwo;
    if (AiMaster) AI = true;
    if (!PlayerOneOrTwo && AiForPlayerOne) AI = true;

    if (Shield) {
        shieldTimer_ = Shield->GetComponent<DestroyInTime>();
        shieldBubble_ = Shield->GetComponent<BouclierAbility>();
    }

    // The name is bound to the function first, since InvokeRepeating below refers to it by that
    // name.
    Method("lul", [this] { lul(); });
    if (AI) {
        if (carrier.AiLevel < 1 || carrier.AiLevel > 9)
            engine::log::Warn("computer level " + std::to_string(carrier.AiLevel) +
                              " is outside 1..9; clamped");
        Level = std::clamp(carrier.AiLevel, 1, 9);
        const AiWeights w = AiWeights::ForLevel(Level);
        R_Cherche = w.R_Cherche;
        R_Random = w.R_Random;
        R_Shield = w.R_Shield;
        R_Jump = w.R_Jump;
        R_Ability = w.R_Ability;
        R_Rienfaire = w.R_Rienfaire;
        InvokeRepeating("lul", 0.5f, 0.5f);
    }
    CheckControlPlayer();
}

void PlayerDirection::Start() {
    ResolveAimObjects();
    if (!leftJoystick) leftJoystick = engine::Joystick::Find(engine::Joystick::Side::Left);
    if (!rightJoystick) rightJoystick = engine::Joystick::Find(engine::Joystick::Side::Right);
}

void PlayerDirection::ResolveAimObjects() {
    // The torsos are found once; the fighters may be built one after the other, so this waits for Start.
    if (!corpsLeft_) corpsLeft_ = engine::FindObject(duel::name::kLeftTorso);
    if (!corpsRight_) corpsRight_ = engine::FindObject(duel::name::kRightTorso);
}

// Makes attack and jump ready at once, for a human left fighter only. The two buttons show under
// two-hand control and hide under one-hand; any other control version leaves their visibility
// alone.
void PlayerDirection::CheckControlPlayer() {
    if (PlayerOneOrTwo || AI) return;
    currentTimeCooldownAttack = 0;
    attackIsReady = true;
    if (buttonAttack) buttonAttack->interactable = true;
    if (imagesAttackFill) imagesAttackFill->fillAmount = 1;
    jumpIsReady = true;
    const ControllVersion v = GameParameter::controllVersion;
    if (v == ControllVersion::OneHand || v == ControllVersion::TwoHand) {
        const bool show = v == ControllVersion::TwoHand;
        if (buttonAttack) buttonAttack->gameObject().SetActive(show);
        if (buttonJump) buttonJump->gameObject().SetActive(show);
    }
}

Vec2 PlayerDirection::RawDirection() {
    const CarrierView carrier = ReadCarrier(SkinChoose.Get());
    if (AI) {
        // FixedUpdate lowers both counters before calling this, so PowerWeapon = 3 gives three
        // steps without aim and 0 gives none. While Charge runs, the previous direction is fed
        // back in instead.
        if (PowerWeapon >= 0) return {};
        if (Charge >= 0) return direction;
        // An explicit target takes precedence over both torsos. In two-player survival the torso
        // follows AiSuivrePlayer, which lul redraws as 0 or 1.
        engine::GameObject* aim = target.Get();
        if (!aim) {
            // The left fighter played by the computer (AI against AI) goes for the right fighter.
            if (!PlayerOneOrTwo)
                aim = corpsRight_.Get();
            else if (!carrier.TwoPlayerSurvival)
                aim = corpsLeft_.Get();
            else if (AiSuivrePlayer == 0)
                aim = corpsLeft_.Get();
            else if (AiSuivrePlayer == 1)
                aim = corpsRight_.Get();
            else
                return direction;
        }
        if (!aim || !rb) return direction;
        const engine::Vec3 from = transform().position();
        const engine::Vec3 to = aim->transform().position();
        const engine::Vec3 d = to - from;
        const float len = d.Magnitude();
        if (len <= 1e-6f) return {};
        return {d.x / len, d.y / len};
    }
    const engine::Joystick* stick = nullptr;
    if (PlayerOneOrTwo)
        stick = rightJoystick.Get();
    else if (carrier.OnePlayer && !carrier.LeftUser)
        stick = rightJoystick.Get();
    else
        stick = leftJoystick.Get();
    if (!stick) return {};
    // The left stick is read raw (its input vector), the right one through its direction, as the weapons do.
    return stick == leftJoystick.Get() ? stick->RawDirection() : stick->Direction();
}

void PlayerDirection::HideBar() {
    if (!AbilityBarre) return;
    AbilityBarre->color = engine::Color{0, 0, 0, 0};
    AbilityBarre->transform().SetLocalScale({0, 0, 0});
}

// The fill drives colour, opacity and width together. The gauge fires on its 45th step and hides
// the bar in that same step, so the last fill seen is 44/41 when holding up and 44/61 when holding
// down.
void PlayerDirection::ShowBar(float b) {
    lol = b;
    if (!AbilityBarre) return;
    AbilityBarre->color = engine::Color{b, b, b, b};
    AbilityBarre->transform().SetLocalScale({3 * b, 0.27f, 1});
}

void PlayerDirection::FixedUpdate() {
    if (AiPause) return;
    --PowerWeapon;
    --Charge;
    // Decays before the test at the end of the step: a value of 10 is still 1.33 after six steps
    // and 0.95 after seven, so the body moves again in the seventh.
    stunBras /= 1.4f;

    const Vec2 raw = RawDirection();
    // The offsets are added before normalising, so lul's Devy of 30 or -30 swamps a unit aim and
    // puts y beyond the gauge thresholds. An ability of 0 makes the whole direction zero.
    direction = (raw + Vec2{Devx, Devy}).Normalized() * ability;
    // Only the upward part is affected. DirectionHaut was set at the end of the previous step, so
    // upward aim is cut one step after ColTime is found below 1.
    if (direction.y > 0) direction.y *= DirectionHaut;

    if (IsHuman) {
        const float y = direction.y;
        const bool canChargeUp = !TwoHand() || AI;
        // ColTime falls by one a step at the end of this method, so unless something raises it
        // again it must be at least 75 on the first held step for all 45 steps to count.
        if (ColTime <= kGroundMemory) {
            AbilityControl = 0;
            HideBar();
        } else {
            if (!PlayerOneOrTwo && TwoHand() && jumpIsReady && buttonJump) buttonJump->interactable = true;
            if (y > kUp) {
                // A human under two-hand control jumps by the button: holding up neither charges nor resets.
                if (canChargeUp) {
                    ShowBar(static_cast<float>(AbilityControl + 1) / 41.0f);
                    ++AbilityControl;
                }
            } else if (y < kDown) {
                ShowBar(static_cast<float>(AbilityControl + 1) / 61.0f);
                ++AbilityControl;
            } else {
                // Between the thresholds the count starts over. Up and down share one count, so
                // what fires is decided by the direction held on the 45th step.
                HideBar();
                AbilityControl = 0;
            }
        }
        if (Shield && !Shield->activeSelf()) {
            ++ShieldIntensity;
            // Equality makes this happen once per pause. Awake starts the count at 40, so the
            // first restore comes after 60 steps with the shield down; every raise sets it to 0,
            // which then takes 100 steps, or 2 s.
            if (ShieldIntensity == kShieldRestore) {
                if (shieldTimer_) shieldTimer_->timeToDesactive = kShieldLifetime;
                if (shieldBubble_) shieldBubble_->sizeMax = kShieldSize;
            }
        }
        if (AbilityControl == kGaugeFires) {
            AbilityControl = 0;
            HideBar();
            if (y > kUp && canChargeUp) {
                // The impulse follows the aim, so a slanted hold jumps sideways too: direction
                // (0.6, 0.8) gives (105, 140) N s.
                if (RelativeCorpsPoint)
                    RelativeCorpsPoint->AddForce(direction * kJumpImpulse, engine::ForceMode2D::Impulse);
                if (source && PowerJump) source->PlayOneShot(PowerJump);
            } else if (y < kDown && Shield) {
                if (RelativeCorpsPoint) Shield->transform().SetPosition(RelativeCorpsPoint->position());
                float sizeMax = kShieldSize;
                if (shieldTimer_)
                    shieldTimer_->timeToDesactive = static_cast<int32_t>(
                        static_cast<float>(shieldTimer_->timeToDesactive) / kShieldWeakening);
                // Weakening adds up over raises that come before a restore. From full size the
                // fourth raise leaves 1/1.4^4 = 0.26 and the fifth 0.19, which is under the 0.2
                // limit below, so the fifth makes no sound.
                if (shieldBubble_) {
                    shieldBubble_->sizeMax /= kShieldWeakening;
                    sizeMax = shieldBubble_->sizeMax;
                }
                // Switching off first gives a shield that is still up a new activation; switching
                // on alone would leave its state unchanged.
                Shield->SetActive(false);
                Shield->SetActive(true);
                ShieldIntensity = 0;
                timeShield = 10;
                if (source && PowerBlock && sizeMax / kShieldSize > 0.2f) source->PlayOneShot(PowerBlock, 1);
            }
        }
        // Starts counting in the raising step itself, so the body is stopped at once. Velocity is
        // cleared in nine of the ten steps, the exception being the one that leaves the counter at
        // 1.
        if (timeShield > 0) {
            --timeShield;
            if (timeShield != 1 && RelativeCorpsPoint) RelativeCorpsPoint->SetVelocity({});
        }
    }

    if (ColTime < 1) {
        DirectionHaut = 0;
    } else {
        DirectionHaut = 1;
        --ColTime;
    }

    // A PauseCherche of 0 holds the body in place while `direction` stays set, so a weapon reading
    // it still swings. Resetting ability here limits a zero aim to one step, or to the length of
    // the stun if one is running.
    if (stunBras <= 1) {
        if (rb) rb->MovePosition(rb->position() + direction * (speed * PauseCherche * kStep));
        ability = 1;
    }
}

// The attack refill is counted in rendered frames, not seconds, and runs for the left fighter
// only, human or computer. The keys work only for a human under two-hand control.
void PlayerDirection::Update() {
    if (PlayerOneOrTwo) return;
    if (!AI && TwoHand()) {
        engine::InputState& in = engine::InputState::Current();
        if (in.GetKeyDown("A")) Attack();
        if (in.GetKeyDown("Space")) Jump();
    }
    if (!attackIsReady) {
        ++currentTimeCooldownAttack;
        if (imagesAttackFill)
            imagesAttackFill->fillAmount =
                static_cast<float>(currentTimeCooldownAttack) / static_cast<float>(kAttackRefillFrames);
        if (currentTimeCooldownAttack >= kAttackRefillFrames) {
            attackIsReady = true;
            if (buttonAttack) buttonAttack->interactable = true;
        }
    }
}

void PlayerDirection::lul() {
    if (!IsHuman) {
        PowerWeapon = engine::Random::Range(0, 4);
        // A draw of 2 clears the offsets, so the fighter pauses for two steps and then heads
        // straight for a newly drawn player. The other draws leave a random offset that bends the
        // aim until the next call.
        if (PowerWeapon != 2) {
            Devx = engine::Random::Range(-0.7f, 0.7f);
            Devy = engine::Random::Range(-0.7f, 0.7f);
        } else {
            Devx = Devy = 0;
            direction = {};
            AiSuivrePlayer = engine::Random::Range(0, 2);
        }
        return;
    }
    if (!corpsLeft_ || !corpsRight_) ResolveAimObjects();
    AiWeights w{R_Cherche, R_Random, R_Shield, R_Jump, R_Ability, R_Rienfaire};
    w.AdjustForLevel(Level);
    R_Ability = w.R_Ability;
    R_Shield = w.R_Shield;
    const int32_t total = w.Sum();
    PauseCherche = 1;
    ability = 1;
    if (total <= 0) return;  // weights written to nothing: no decision rather than an empty draw
    switch (PickAiBand(w, engine::Random::Range(0, total))) {
        case AiBand::Seek:
            Devx = Devy = 0;
            // The percentage draw includes 0, so R_Ability = 1 succeeds in 2 of 100 cases. The
            // zero aim that follows looks like a released stick to PlainMeleeWeapon, which thrusts
            // if its flick is armed.
            if (engine::Random::Range(0, 100) <= R_Ability) ability = 0;
            break;
        case AiBand::Wander:
            Devx = engine::Random::Range(-1.0f, 1.0f);
            Devy = engine::Random::Range(-1.0f, 1.0f);
            PauseCherche = 0;
            break;
        case AiBand::Shield:
            // One decision lasts about 25 physics steps but the gauge needs 45, so the shield goes
            // up only if the aim stays down into the next decision. Idle allows that, since it
            // leaves Devy as it was.
            Devy = -30;
            break;
        case AiBand::Jump:
            Devy = 30;
            break;
        case AiBand::Idle:
            PauseCherche = 0;
            break;
    }
}

// Unlike the gauge jump, the push is straight up whatever the aim. It shares the gauge's ColTime
// condition but has its own 2 s cooldown.
void PlayerDirection::Jump() {
    if (ColTime <= kGroundMemory || !jumpIsReady) return;
    if (direction == Vec2{}) direction = {0, 1};
    if (RelativeCorpsPoint)
        RelativeCorpsPoint->AddForce({0, kButtonJumpImpulse}, engine::ForceMode2D::Impulse);
    if (source && PowerJump) source->PlayOneShot(PowerJump);
    StartCoroutine(CoolDownJump());
}

engine::Routine PlayerDirection::CoolDownJump() {
    jumpIsReady = false;
    if (buttonJump) buttonJump->interactable = false;
    co_await engine::Seconds(2);
    jumpIsReady = true;  // the button itself comes back in a later physics step
}

void PlayerDirection::CooldownAttack() {
    currentTimeCooldownAttack = 0;
    attackIsReady = false;
    if (imagesAttackFill) imagesAttackFill->fillAmount = 0;
    if (buttonAttack) buttonAttack->interactable = false;
}

// The cooldown starts even when neither weapon slot is filled; otherwise both weapons act on the
// same press.
void PlayerDirection::Attack() {
    if (!attackIsReady) return;
    CooldownAttack();
    if (IActionWeapon* w = scriptWeapon.Get()) w->DoAttack();
    if (IActionWeapon* w = scriptWeapon2.Get()) w->DoAttack();
}

// The flag drops further hits until HideFxFire clears it after 3 s, by which time Fire's ticks at
// 0, 1 and 2 s are done. ShowFxFireBulletTeemo has its own flag, so the two effects can overlap.
void PlayerDirection::ShowFxFireBulletLeblanc(float dame) {
    if (isFireLeblanc) return;
    isFireLeblanc = true;
    if (fxFire) fxFire->SetActive(true);
    StartCoroutine(HideFxFire());
    StartCoroutine(Fire(dame));
}

void PlayerDirection::ShowFxFireBulletTeemo(float dame) {
    if (isFireTeemo) return;
    isFireTeemo = true;
    if (fxTeemo) fxTeemo->SetActive(true);
    StartCoroutine(HideFxFireTeemo());
    StartCoroutine(Fire(dame));
}

// Has no flag, so repeated calls run side by side and their damage adds up.
void PlayerDirection::HitDameQuyKiem(float dame) {
    StartCoroutine(Fire(dame));
}

void PlayerDirection::PlusHealQuyKiem(float dame) {
    StartCoroutine(HealQuyKiem(dame));
}

void PlayerDirection::PlusHeal(float heal) {
    // A heal never revives an empty bar, and never fills it past full (a bar drawn longer than its frame
    // would also carry the excess into later damage).
    if (barre* bar = m_HP.Get(); bar && bar->Hp > 0) bar->Hp = std::min(bar->Hp + heal, 1.0f);
}

// Takes `dame` three times, the first without waiting: 0.1 costs 0.3 of the bar over 2 s. The bar
// is looked up again at each tick because it may be gone after a wait.
engine::Routine PlayerDirection::Fire(float dame) {
    for (int tick = 0; tick < 3; ++tick) {
        if (tick > 0) co_await engine::Seconds(1);
        if (barre* bar = m_HP.Get()) bar->Hp -= dame;
    }
}

// Each tick gives half of `dame`, so 0.1 heals 0.15 in total. Going through PlusHeal means a bar
// emptied between ticks gets nothing more.
engine::Routine PlayerDirection::HealQuyKiem(float dame) {
    for (int tick = 0; tick < 3; ++tick) {
        if (tick > 0) co_await engine::Seconds(1);
        PlusHeal(dame * 0.5f);
    }
}

engine::Routine PlayerDirection::HideFxFire() {
    co_await engine::Seconds(3);
    if (fxFire) fxFire->SetActive(false);
    isFireLeblanc = false;
}

engine::Routine PlayerDirection::HideFxFireTeemo() {
    co_await engine::Seconds(3);
    if (fxTeemo) fxTeemo->SetActive(false);
    isFireTeemo = false;
}
