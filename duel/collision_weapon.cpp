/*
 * Turns the contacts of a weapon's collider into lost health, blood, sparks, sounds and pushes.
 * OnCollisionEnter2D packs the mode factors into a HitContext and hands it to Hit, which runs a
 * damage stage and then a push stage, each behind its own step timer. FixedUpdate counts those
 * timers down and OnEnable opens both. Awake and Start fill in the handles the scene left empty; a
 * handle that stays empty just drops its own effect, so a weapon without a bar still pushes and
 * sounds.
 */
#include "duel/collision_weapon.h"

#include <algorithm>
#include <string>

#include "duel/barre.h"
#include "duel/duel_context.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/skinad.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace {
constexpr int32_t kDamageBlockSteps = 5;  // after a hit, no damage for this many more steps
constexpr int32_t kPushBlockSteps = 10;   // and no push for this many
constexpr float kMaxBlow = 200;           // cap of the blow strength p = 10 v (v in m/s)
}  // namespace

void CollisionWeapon::Awake() {
    Membre = gameObject().GetComponent<engine::Rigidbody2D>();
    // The camera's audio source is only a fallback: a source wired in the scene is kept.
    if (!source)
        if (engine::GameObject* cam = engine::FindObject(duel::name::kMainCamera))
            source = cam->GetComponent<engine::AudioSource>();
    gManag = GameManager::instance.Get();
    if (gManag) gameManager = &gManag->gameObject();
    if (PlayerBout) boutDirection_ = PlayerBout->GetComponent<PlayerDirection>();
}

void CollisionWeapon::Start() {
    // A weapon the scene did not wire (one built on a fighter at duel start) finds its side's hand and the
    // opposing torso and bar by the fighters' fixed names.
    if (!BlueObject && !RedObject) return;
    // BlueObject decides alone here, so a weapon with both flags set is treated as the left
    // fighter's. Every lookup below fills an empty handle only, which leaves scene wiring
    // untouched.
    const bool left = BlueObject;
    if (!PlayerBout) PlayerBout = engine::FindObject(left ? duel::name::kLeftHand : duel::name::kRightHand);
    // Awake could cache the controller only if the hand was already wired; a hand found just above
    // needs this second chance, or a weapon clash would stun nobody.
    if (PlayerBout && !boutDirection_) boutDirection_ = PlayerBout->GetComponent<PlayerDirection>();
    if (!CorpsDeAutreStick)
        if (engine::GameObject* t =
                engine::FindObject(left ? duel::name::kRightTorso : duel::name::kLeftTorso))
            CorpsDeAutreStick = t->GetComponent<engine::Rigidbody2D>();
    // The bar is reached through the opposing hand, whose controller holds it as m_HP. If m_HP is
    // not set yet at this point, AutreJoueur stays null and hits cost no health.
    if (!AutreJoueur)
        if (engine::GameObject* h = engine::FindObject(left ? duel::name::kRightHand : duel::name::kLeftHand))
            if (auto* pd = h->GetComponent<PlayerDirection>()) AutreJoueur = pd->m_HP;
}

void CollisionWeapon::OnEnable() {
    if (!Membre) Membre = gameObject().GetComponent<engine::Rigidbody2D>();
    // Any negative value means open. This also overrides the push timer's initial 30, so an
    // enabled weapon does not wait those steps out.
    TimeReCollision = -1;
    TimeCollision = -1;
}

void CollisionWeapon::FixedUpdate() {
    // Copied every step, so a volume changed during the duel reaches the source without any notice
    // to the weapon.
    if (source && gManag) source->SetVolume(gManag->Volume);
    // The timers run on below zero, where only the sign matters. Set to 5, the damage timer reads
    // 4, 3, 2, 1, 0 over the next five steps, all still blocked, and opens at -1 on the sixth.
    --TimeCollision;
    --TimeReCollision;
}

float CollisionWeapon::DamageFor(const std::string& tag, float damage, const HitContext& ctx) {
    const float heso = ctx.survival ? 0.4f : 1.0f;
    float f = 1;
    // A factor of 0 or less (a damaged story table) counts as 1 rather than dividing by it.
    if (ctx.storyOpponent) f = 0.67f / (ctx.factorHealthStory > 0 ? ctx.factorHealthStory : 1.0f);
    if (tag == duel::tag::kWeakPoint) return f * damage * heso / 1.5f;
    if (tag == duel::tag::kLimb) return f * damage * heso / 2;
    if (tag == duel::tag::kHead) return f * damage * heso / 1.2f;
    return 0;
}

void CollisionWeapon::OnCollisionEnter2D(const engine::Collision2D& c) {
    const duel::DuelContext ctx = duel::ReadDuelContext();
    HitContext hit;
    hit.survival = ctx.gameMode == GameMode::Survival;
    // The bar has to be there before its flag is read; with no bar the hit counts as an ordinary
    // one.
    hit.storyOpponent = ctx.gameMode == GameMode::Story && AutreJoueur && AutreJoueur->playerOne;
    hit.factorHealthStory = ctx.factorHealthStory;
    hit.twoPlayerSurvival = gManag && gManag->TwoPlayerSurvival;
    Hit(c, hit);
}

void CollisionWeapon::Spark(engine::Vec2 at) {
    engine::GameObject* spark = collision.Get();
    // A spark that is still showing stays where it is, so contacts that follow closely do not move
    // it.
    if (!spark || spark->activeSelf()) return;
    spark->SetActive(false);
    spark->SetActive(true);
    spark->transform().SetPosition(at);
}

void CollisionWeapon::PlayRandom(const engine::AudioClipRef& a, const engine::AudioClipRef& b,
                                 const engine::AudioClipRef& c) {
    const int pick = engine::Random::Range(0, 3);
    const engine::AudioClipRef& clip = pick == 0 ? a : pick == 1 ? b : c;
    // A drawn clip that is not set gives silence; no other clip is tried in its place.
    if (source && clip) source->PlayOneShot(clip);
}

void CollisionWeapon::Hit(const engine::Collision2D& c, const HitContext& ctx) {
    engine::GameObject* o = c.gameObject;
    if (!o) return;
    if (AttackOnlyEnnemy) {
        // Contacts with the wrong layer leave before either timer is touched, so brushing the
        // ground or the weapon's own side does not use up the next real hit. With neither side
        // flag set, nothing counts.
        const bool counts = (BlueObject && o->layer() == duel::kLayerRightBody) ||
                            (RedObject && o->layer() == duel::kLayerLeftBody);
        if (!counts) return;
    }
    // The weapon's own speed, not the speed relative to the struck body. A weapon without a body
    // gets 0, which still pushes, because the branches below add fixed amounts to the strength.
    const float v = Membre ? Membre->velocity().Magnitude() : 0.0f;
    const std::string& tag = o->tag();
    const bool hitZone = tag == duel::tag::kHead || tag == duel::tag::kWeakPoint || tag == duel::tag::kLimb;

    if (TimeCollision < 0) {
        heso = ctx.survival ? 0.4f : 1.0f;
        // A survival enemy falls to one hard blow and has no bar: the blow costs nobody health (the bar
        // this weapon was wired to is the other human's in a two-player run).
        const skinad* part = ctx.survival ? o->GetComponent<skinad>() : nullptr;
        barre* bar = part && part->AiPart ? nullptr : AutreJoueur.Get();
        if (bar) {
            bar->Hp -= DamageFor(tag, DAMAGE, ctx);
            // Blood only where a body was struck: a blade scraping the ground or another blade bleeds
            // nothing.
            if (hitZone && c.contactCount > 0) bar->CallEffectBlood(c.GetContact(0).point);
        }
    }

    if (TimeReCollision < 0) {
        // At 5 m/s the strength is 50; from 20 m/s on it stays at 200.
        float p = std::min(10 * v, kMaxBlow);
        const engine::Vec2 W = transform().position().xy();
        engine::Rigidbody2D* other = c.rigidbody;
        // p carries over from one contact point to the next, so each point starts from the
        // strength the last one left. A head struck at 5 m/s gives (50 + 150) / 3 = 66.7 at the
        // first point and (66.7 + 150) / 3 = 72.2 at the second.
        for (int i = 0; i < c.contactCount; ++i) {
            const engine::Vec2 P = c.GetContact(i).point;
            if (tag == duel::tag::kWeapon) {
                // The stun is taken before the clash bonus is added: at 5 m/s the first point
                // stuns with 25, while the push that follows uses min(50 + 30, 80) = 80.
                if (PlayerDirection* hand = boutDirection_.Get()) hand->stunBras = p / 2;
                p = std::min(p + 30, 80.0f);
                if (p > 15) Spark(P);
                rbAutreCollider = other;
                // Normalized, so a clash pushes equally hard wherever along the blade it lands.
                // The body hits below keep the full offset, and their force grows with the
                // distance from the weapon's position to the contact point.
                if (other) other->AddForce((P - W).Normalized() * (p * chocpowerWeapon));
                PlayRandom(CoupArme, CoupArme2, CoupArme3);
            } else if (tag == duel::tag::kWeakPoint) {
                PlayRandom(CoupPikkoran1, CoupPikkoran2, CoupPikkoran3);
                p = (p + 125) / 3;
                if (p > 5) Spark(P);
                rbAutreCollider = other;
                if (other) other->AddForce((P - W) * (p * chocpowerSmallMember));
            } else if (tag == duel::tag::kLimb) {
                PlayRandom(CoupPikkoran1, CoupPikkoran2, CoupPikkoran3);
                // The cap is reached at p = 90, a speed of 9 m/s; a limb struck faster than that
                // is pushed no harder.
                p = std::min((p + 30) / 3, 40.0f);
                if (p > 5) Spark(P);
                rbAutreCollider = other;
                if (other) other->AddForce((P - W) * (p * chocpowerMember));
                // A limb hit also shoves the opposing torso, half as hard again as the limb's own
                // push. Two-player survival leaves this out.
                if (!ctx.twoPlayerSurvival)
                    if (engine::Rigidbody2D* torso = CorpsDeAutreStick.Get())
                        torso->AddForce((P - W) * (p * chocpowerMember * 1.5f));
            } else if (tag == duel::tag::kHead) {
                PlayRandom(CoupPikkoran1, CoupPikkoran2, CoupPikkoran3);
                p = (p + 150) / 3;
                if (p > 5) Spark(P);
                rbAutreCollider = other;
                if (other) other->AddForce((P - W) * (p * chocpowerTete));
            }
        }
        // Re-armed only by the push stage. From the sixth to the tenth step after it damage is
        // open while pushes are still blocked, and a hit in that span leaves both timers as they
        // are.
        TimeCollision = kDamageBlockSteps;
        TimeReCollision = kPushBlockSteps;
    }
}
