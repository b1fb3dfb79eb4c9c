// The guns with a magazine in the duel sandbox, built from their own templates by the weapon activation: the
// pistol's magazine and reload, the arm blade's silent barrel and its five-way special, Teemo's steady darts
// and their damage, the specials' cooldown and relaunch, the burn bullets and their target, the shot body's
// return from the pool.

#include "arsenal/guns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "arsenal/arrow.h"
#include "arsenal/weapon_row.h"
#include "content/prefab_fighter.h"
#include "content/weapon_table.h"
#include "duel/barre.h"
#include "duel/collision_weapon.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/weapon_activation.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/store/files.h"
#include "engine/ui/joystick.h"
#include "framework/game_parameter.h"
#include "framework/manager.h"
#include "tests/arsenal/weapon_sandbox_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr int kPistol = 4, kArmBlade = 31, kTeemo = 42, kLeblanc = 44;

class GunDuel : public test::WeaponSandboxTest {
protected:
    // A round of two humans with these ids, stepped through its first frame.
    void Round(int left, int right) {
        Manager::Instance().gameMode = GameMode::TwoPlayer;
        GameManager::instance->OnePlayer = false;
        GameManager::instance->weaponB = left;
        GameManager::instance->weaponR = right;
        Engine().LoadScene("WeaponSandbox");
        Step(1);
    }
    template <class T>
    static T* GunOf(int id, bool right) {
        GameObject* o = engine::FindObject(WeaponNames(content::FindWeaponEntry(id)->row, right).main);
        return o ? o->GetComponent<T>() : nullptr;
    }
    static PlayerDirection* Controller(bool right) {
        return engine::FindObject(right ? "bout2" : "bout")->GetComponent<PlayerDirection>();
    }
    // Holds (or lets go of) both sticks: the left gun reads one of them whatever the layout.
    static void Hold(Vec2 dir, bool touching = true) {
        for (auto side : {engine::Joystick::Side::Left, engine::Joystick::Side::Right})
            if (engine::Joystick* j = engine::Joystick::Find(side)) j->SetOverride(dir, touching);
    }
    // Runs `steps` steps and returns the steps (counted from 1) in which the gun launched a normal shot.
    std::vector<int> ShotSteps(const MagazineGun& gun, int steps) {
        std::vector<int> at;
        for (int step = 1; step <= steps; ++step) {
            const int before = gun.shotsFired;
            Step(1);
            if (gun.shotsFired != before) at.push_back(step);
        }
        return at;
    }
    static std::vector<int> Gaps(const std::vector<int>& at) {
        std::vector<int> gaps;
        for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
        return gaps;
    }
    // The turn of `shot` from the gun's rotation, degrees in (-180, 180].
    static float TurnFrom(const MagazineGun& gun, const engine::Handle<GameObject>& shot) {
        return engine::WrapAngle(shot->transform().rotation() - gun.transform().rotation());
    }
    // The direction of a shot's velocity from the gun's forward (+y) axis, degrees.
    static float FlightFrom(const MagazineGun& gun, const engine::Handle<GameObject>& shot) {
        const Vec2 v = shot->GetComponent<engine::Rigidbody2D>()->velocity();
        return engine::WrapAngle(std::atan2(v.y, v.x) * engine::kRad2Deg - 90 - gun.transform().rotation());
    }
};

// ---- the magazine ----

TEST_F(GunDuel, PistolFiresFourShotsFortyStepsApartThenReloadsForOneHundredAndTen) {
    Round(kPistol, 1);
    auto* gun = GunOf<Gun>(kPistol, false);
    ASSERT_NE(gun, nullptr);
    Hold({1, 0});
    const std::vector<int> at = ShotSteps(*gun, 800);
    ASSERT_GE(at.size(), 9u);
    EXPECT_GT(at[0], 100 - 1);  // nothing in the round's first 100 steps
    const std::vector<int> expected{40, 40, 40, 110, 40, 40, 40, 110};
    const std::vector<int> gaps = Gaps(at);
    EXPECT_EQ(std::vector<int>(gaps.begin(), gaps.begin() + 8), expected);
}

TEST_F(GunDuel, FourthShotStartsTheReloadEvenWhenTheDueTimeHasLongPassed) {
    Round(kPistol, 1);
    auto* gun = GunOf<Gun>(kPistol, false);
    Hold({1, 0});
    // Three shots, then a long rest without aim: the fourth still closes the magazine.
    for (int step = 0; step < 400 && gun->shotsFired < 3; ++step) Step(1);
    ASSERT_EQ(gun->shotsFired, 3);
    Hold({}, true);  // a finger resting at the centre: no aim, no shot, no flick
    Step(300);
    EXPECT_EQ(gun->shotsFired, 3);
    Hold({1, 0});
    Step(1);
    EXPECT_EQ(gun->shotsFired, 4);
    EXPECT_EQ(gun->ReloadTime, MagazineGun::kReloadSteps);
    EXPECT_EQ(gun->ShootNumber, 0);
    const std::vector<int> at = ShotSteps(*gun, 200);
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at[0], MagazineGun::kReloadSteps);
}

TEST_F(GunDuel, EmptyPoolFiresNothingAndTheMagazineDoesNotAdvance) {
    Round(kLeblanc, 1);
    auto* gun = GunOf<GunLeblanc>(kLeblanc, false);
    gun->arrow.clear();
    Hold({1, 0});
    for (int step = 1; step <= 300; ++step) {
        Step(1);
        // Once past the arming steps, every due shot restarts the count.
        if (gun->timeFirsAtt > kWeaponArmingSteps) {
            ASSERT_LT(gun->CoolDownShoot, MagazineGun::kShotEvery) << step;
        }
    }
    EXPECT_EQ(gun->shotsFired, 0);
    EXPECT_EQ(gun->ShootNumber, 0);
    EXPECT_EQ(gun->ReloadTime, 0);
}

// ---- the specials ----

TEST_F(GunDuel, ArmBladeNeverShootsAndItsSpecialFansFiveProjectiles) {
    Round(kArmBlade, 1);
    auto* gun = GunOf<Gun>(kArmBlade, false);
    ASSERT_TRUE(gun->isArmBlade);
    Hold({1, 0});
    Step(250);
    EXPECT_EQ(gun->shotsFired, 0);
    EXPECT_GT(gun->CoolDownShoot, 200);
    // The flick fires the fan inside its step.
    Hold({}, false);
    Step(1);
    EXPECT_EQ(gun->Cooldown, MagazineGun::kSpecialSteps);
    const engine::Handle<GameObject> fan[] = {gun->SuperBullet, gun->SuperBullet1, gun->SuperBullet2,
                                              gun->SuperBullet3, gun->SuperBullet4};
    for (const auto& shot : fan) EXPECT_TRUE(shot->activeSelf());
    // The button special, read before any step turns the projectiles with their flight.
    gun->DoAttack();
    EXPECT_TRUE(gun->rb->freezeRotation());
    const float turns[] = {0, Gun::kFanNear, -Gun::kFanNear, Gun::kFanFar, -Gun::kFanFar};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(TurnFrom(*gun, fan[i]), turns[i], 0.01f) << i;
        EXPECT_NEAR(FlightFrom(*gun, fan[i]), turns[i], 0.5f) << i;
    }
    Step(1);
    EXPECT_FALSE(gun->rb->freezeRotation());  // the special's freeze lasts one step
}

TEST_F(GunDuel, PistolSpecialFiresThreeAndIsReadyAgainOnlyAfterItsCooldown) {
    Round(kPistol, 1);
    auto* gun = GunOf<Gun>(kPistol, false);
    Hold({0, 1});
    Step(120);
    Hold({}, false);
    Step(1);
    ASSERT_EQ(gun->Cooldown, MagazineGun::kSpecialSteps);
    EXPECT_TRUE(gun->SuperBullet->activeSelf());
    EXPECT_TRUE(gun->SuperBullet1->activeSelf());
    EXPECT_TRUE(gun->SuperBullet2->activeSelf());
    EXPECT_FALSE(gun->SuperBullet3);
    // Flicks during the cooldown arm nothing.
    for (int i = 0; i < 3; ++i) {
        Hold({0, 1});
        Step(20);
        Hold({}, false);
        Step(20);
        EXPECT_FALSE(gun->PowerhitReady);
        EXPECT_FALSE(gun->directionChosen);
    }
    Step(MagazineGun::kSpecialSteps - 120);  // Cooldown now at or below 0
    Hold({0, 1});
    Step(1);
    Hold({}, false);
    Step(1);
    EXPECT_EQ(gun->Cooldown, MagazineGun::kSpecialSteps);
}

TEST_F(GunDuel, SpecialRelaunchedWhileItsProjectileFliesStartsItAfresh) {
    Round(kPistol, 1);
    auto* gun = GunOf<Gun>(kPistol, false);
    Step(1);
    gun->DoAttack();
    auto* body = gun->SuperBullet->GetComponent<engine::Rigidbody2D>();
    const float launch = body->velocity().Magnitude();
    ASSERT_GT(launch, 1);
    Step(3);
    gun->DoAttack();
    // Without being taken back it would get the new impulse on top of the old flight.
    EXPECT_NEAR(body->velocity().Magnitude(), launch, launch * 0.02f);
}

TEST_F(GunDuel, TeemoFiresEveryFiftyFiveStepsWithoutReloadEachShotDealingItsDamage) {
    Round(kTeemo, 1);
    auto* gun = GunOf<GunTeemo>(kTeemo, false);
    for (const auto& shot : gun->arrow) shot->GetComponent<CollisionWeapon>()->DAMAGE = 0;
    Hold({1, 0});
    std::vector<int> at;
    for (int step = 1; step <= 700; ++step) {
        const int before = gun->shotsFired;
        Step(1);
        if (gun->shotsFired == before) continue;
        at.push_back(step);
        int damaged = 0;
        for (const auto& shot : gun->arrow)
            if (shot->activeSelf())
                damaged += shot->GetComponent<CollisionWeapon>()->DAMAGE == GunTeemo::kShotDamage;
        EXPECT_GE(damaged, 1) << step;
    }
    ASSERT_GE(at.size(), 10u);
    for (int gap : Gaps(at)) EXPECT_EQ(gap, GunTeemo::kShotEvery);
    EXPECT_EQ(gun->ReloadTime, 0);
}

TEST_F(GunDuel, TeemoSpecialTurnsItsDartButFliesItForwardAndNeverFreezesTheGun) {
    Round(kTeemo, 1);
    auto* gun = GunOf<GunTeemo>(kTeemo, false);
    Step(1);
    gun->DoAttack();
    EXPECT_EQ(gun->Cooldown, GunTeemo::kSpecialSteps);
    EXPECT_FALSE(gun->rb->freezeRotation());
    EXPECT_NEAR(std::fabs(TurnFrom(*gun, gun->SuperBullet)), GunTeemo::kSpecialTurn, 0.01f);
    const Vec2 v = gun->SuperBullet->GetComponent<engine::Rigidbody2D>()->velocity();
    EXPECT_GT(Vec2::Dot(v, gun->transform().up()), 1);  // forward, out of the barrel
    Step(1);
    EXPECT_FALSE(gun->rb->freezeRotation());
}

// ---- burns ----

TEST(BurnBullets, HitOnlyTheOtherSidesBodyLayer) {
    struct Case {
        bool isPlayer;
        int layer;
        bool hits;
    };
    const Case cases[] = {
        {true, duel::kLayerRightBody, true},    {true, duel::kLayerLeftBody, false},
        {false, duel::kLayerLeftBody, true},    {false, duel::kLayerRightBody, false},
        {true, duel::kLayerRightWeapon, false}, {true, duel::kLayerGhost, false},
        {false, duel::kLayerGround, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BurnBulletHits(c.isPlayer, c.layer), c.hits) << c.isPlayer << c.layer;
}

TEST_F(GunDuel, LeblancBurnTakesThreeTicksOneSecondApartAndARepeatAddsNothing) {
    Round(kLeblanc, 1);
    auto* gun = GunOf<GunLeblanc>(kLeblanc, false);
    auto* burn = gun->SuperBullet->GetComponent<BulletLeblanc>();
    ASSERT_TRUE(burn->isPlayer);
    PlayerDirection* victim = Controller(true);
    barre* bar = victim->m_HP.Get();
    ASSERT_NE(bar, nullptr);
    const float full = bar->Hp;
    auto* torso = engine::FindObject("Corps d")->GetComponent<engine::Collider2D>();
    ASSERT_NE(torso, nullptr);
    burn->OnTriggerEnter2D(*torso);
    EXPECT_TRUE(victim->isFireLeblanc);
    EXPECT_NEAR(bar->Hp, full - burn->dame, 1e-5f);
    burn->OnTriggerEnter2D(*torso);  // already burning
    EXPECT_NEAR(bar->Hp, full - burn->dame, 1e-5f);
    Step(52);
    EXPECT_NEAR(bar->Hp, full - 2 * burn->dame, 1e-5f);
    Step(50);
    EXPECT_NEAR(bar->Hp, full - 3 * burn->dame, 1e-5f);
    Step(200);
    EXPECT_NEAR(bar->Hp, full - 3 * burn->dame, 1e-5f);
    // Its own side's body takes nothing.
    auto* own = engine::FindObject("Corps")->GetComponent<engine::Collider2D>();
    const float ownHp = Controller(false)->m_HP->Hp;
    burn->OnTriggerEnter2D(*own);
    EXPECT_FALSE(Controller(false)->isFireLeblanc);
    EXPECT_EQ(Controller(false)->m_HP->Hp, ownHp);
}

TEST_F(GunDuel, TeemoPoisonBurnsTheFighterWhoseBodyItTouched) {
    Round(1, kTeemo);
    auto* gun = GunOf<GunTeemo>(kTeemo, true);
    auto* poison = gun->SuperBullet->GetComponent<BulletTeemo>();
    ASSERT_FALSE(poison->isPlayer);
    // The scene's reference points at someone else: the touched fighter still takes the poison.
    PlayerDirection* stranger = Controller(true);
    poison->playerHitDame = stranger;
    engine::Collision2D hit;
    hit.gameObject = engine::FindObject("Corps");
    poison->OnCollisionEnter2D(hit);
    EXPECT_TRUE(Controller(false)->isFireTeemo);
    EXPECT_FALSE(stranger->isFireTeemo);
    // A body of no fighter falls back on the scene's reference.
    GameObject* loose = Engine().ActiveScene().CreateObject("loose part");
    loose->SetLayer(duel::kLayerLeftBody);
    hit.gameObject = loose;
    poison->OnCollisionEnter2D(hit);
    EXPECT_TRUE(stranger->isFireTeemo);
}

// ---- the shot body ----

TEST_F(GunDuel, ShotStuckInSomethingLeavesInItsSeventhStepAndComesBackFromThePoolAfresh) {
    Round(kPistol, 1);
    auto* gun = GunOf<Gun>(kPistol, false);
    GameObject* shotObject = gun->arrow[0].Get();
    auto* shot = shotObject->GetComponent<arrow>();
    shotObject->transform().SetPosition(Vec2{0, 40});  // far above everything
    shotObject->SetActive(true);
    Step(1);
    shot->OnCollisionEnter2D(engine::Collision2D{});
    EXPECT_TRUE(shot->rb->freezeRotation());
    Step(3);
    shot->OnCollisionEnter2D(engine::Collision2D{});  // still touching: no extension
    Step(3);
    EXPECT_TRUE(shotObject->activeSelf());
    Step(1);
    EXPECT_FALSE(shotObject->activeSelf());
    EXPECT_TRUE(shot->shootExplosion->activeSelf());
    // Taken back before it left (a relaunch), it forgets its contact and its freeze.
    shotObject->SetActive(true);
    shot->OnCollisionEnter2D(engine::Collision2D{});
    shotObject->SetActive(false);
    shotObject->SetActive(true);
    EXPECT_FALSE(shot->HasTouch);
    EXPECT_EQ(shot->TimeDestroy, 0);
    EXPECT_FALSE(shot->rb->freezeRotation());
}

// ---- tunables ----

}  // namespace
