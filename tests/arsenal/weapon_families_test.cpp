// What every weapon family shares, one table of cases per concern: each family's shipped tunables file reads
// without a problem and is exactly what the writer makes of it, and each weapon lasts 1500 steps of a
// computer-against-computer duel with finite bodies while its family's own counters show it really fought,
// and each weapon id is built on both sides, hinged on the hand and bound to the left side's button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "arsenal/arrow.h"
#include "arsenal/blades.h"
#include "arsenal/bow.h"
#include "arsenal/gauge_melee.h"
#include "arsenal/guns.h"
#include "arsenal/heavy_weapons.h"
#include "arsenal/scythe_saber.h"
#include "arsenal/tunables_file.h"
#include "arsenal/weapon_row.h"
#include "arsenal/weapon_tuning.h"
#include "content/weapon_table.h"
#include "duel/barre.h"
#include "duel/collision_weapon.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/store/files.h"
#include "framework/manager.h"
#include "tests/arsenal/weapon_sandbox_fixture.h"

namespace {

// ---- shipped tunables ----

struct FileRead {
    std::vector<std::string> problems;
    std::string rewritten;  // the writer's text for the values read
    std::string defaults;   // the writer's text for the struct's defaults
};

// Lets one test table hold tunables files of different struct types: the struct type is known only
// inside `read`, so the test body compares plain text and needs no template.
struct ShippedTunables {
    const char* asset;
    std::function<FileRead(const std::string&)> read;
    bool shipsTheDefaults;  // the shipped values are the code's defaults, entry for entry
};

// The lambda keeps a reference to `file`, not a copy, and runs when the test does. Pass an object
// that lives as long as the test program, not a temporary.
template <class T>
ShippedTunables Shipped(const TunablesFile<T>& file, bool shipsTheDefaults) {
    return {file.asset,
            [&file](const std::string& text) {
                FileRead r;
                // `T` is the one place the struct type is needed. Both texts are written even when
                // Parse reports problems, so the test can show the problems and the text
                // difference together.
                const T values = file.Parse(text, &r.problems);
                r.rewritten = file.Write(values);
                r.defaults = file.Write(T{});
                return r;
            },
            shipsTheDefaults};
}

// googletest prints a parameter with this operator when a case fails; without it the message would
// show the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const ShippedTunables& c) {
    return os << c.asset;
}

// Needs no scene or engine step, so it stands on the plain googletest base and not on the sandbox
// fixture.
class WeaponFamilyTunables : public ::testing::TestWithParam<ShippedTunables> {};

TEST_P(WeaponFamilyTunables, ShippedFileReadsCleanAndIsWrittenAsTheWriterWritesIt) {
    const ShippedTunables& c = GetParam();
    const std::optional<std::string> text = engine::ReadAsset(c.asset);
    // Must be fatal: the next step dereferences the optional, which is not allowed when the asset
    // could not be read.
    ASSERT_TRUE(text.has_value()) << c.asset;
    const FileRead r = c.read(*text);
    std::string all;
    // Joined into one string so that a single failure message lists all the problems, one to a
    // line.
    for (const std::string& p : r.problems) all += p + "\n";
    EXPECT_TRUE(r.problems.empty()) << all;
    // A text comparison, so a difference in spacing, entry order or number format fails here even
    // when the parsed values are the same. An asset edited by hand has to match the writer's
    // layout.
    EXPECT_EQ(r.rewritten, *text);
    // With true, changing a default in the code also means changing the asset, and the other way
    // round. With false the two may differ and nothing is compared.
    if (c.shipsTheDefaults) {
        EXPECT_EQ(r.defaults, *text);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, WeaponFamilyTunables,
                         ::testing::Values(Shipped(kWeaponTuningFile, false),
                                           Shipped(kGaugeMeleeTuningFile, true),
                                           Shipped(kGunTuningFile, true), Shipped(kBladeTuningFile, false),
                                           Shipped(kHeavyTuningFile, false),
                                           Shipped(kScytheSaberTuningFile, false)));

// ---- computer against computer ----

class WeaponFamilySoak;

// What one family watches during the soak besides the finite bodies: how the round starts, what it does
// before and reads after each step, and what it expects at the end.
class SoakWatch {
public:
    // The test body owns the watch through a `unique_ptr<SoakWatch>`, so deleting it must reach
    // the derived class's destructor.
    virtual ~SoakWatch() = default;
    // Has to load the round itself, since the test body loads none. A fatal assertion in here only
    // returns from Start; the test body notices it through HasFatalFailure and stops.
    virtual void Start(WeaponFamilySoak& t, int id) = 0;
    virtual void BeforeStep(int /*step*/) {}
    virtual void AfterStep(int /*step*/) {}
    virtual void Finish() {}
};

// `watch` is a factory and not a ready object, so a repeated run of the same case starts with
// fresh counters and no pointers into an earlier scene.
struct SoakCase {
    const char* family;
    int id;
    std::function<std::unique_ptr<SoakWatch>()> watch;
};

std::ostream& operator<<(std::ostream& os, const SoakCase& c) {
    return os << c.family << " " << c.id;
}

// Takes WithParamInterface and not TestWithParam because the sandbox fixture already brings the
// googletest base class; TestWithParam would add a second one.
class WeaponFamilySoak : public test::WeaponSandboxTest, public ::testing::WithParamInterface<SoakCase> {
public:
    // A sandbox round of `id` on both sides, both played by the computer.
    void ComputerRound(int id) {
        // The mode, the ids and the two computer flags are set before LoadScene, so they are in
        // place when the round is built. `OnePlayer` stands for the right side's computer and
        // `AiForPlayerOne` for the left's. The single step afterwards runs before a watch looks up
        // any object.
        Manager::Instance().gameMode = GameMode::TwoPlayer;  // both ids as stored
        GameManager::instance->weaponB = id;
        GameManager::instance->weaponR = id;
        GameManager::instance->OnePlayer = true;
        PlayerDirection::AiForPlayerOne = true;
        Engine().LoadScene("WeaponSandbox");
        Step(1);
    }
    // The watches are not fixtures, so they need a public way to the engine; GunSoak uses it to
    // load a scene other than the sandbox.
    engine::Engine& TheEngine() { return Engine(); }
    // Catches NaN as well as infinity in position, velocity or rotation. Objects without a rigid
    // body are skipped, so a scene with no bodies at all counts as finite.
    bool AllBodiesFinite() {
        for (const auto& o : Engine().ActiveScene().objects())
            if (const auto* rb = o->GetComponent<engine::Rigidbody2D>())
                if (!engine::IsFinite(rb->position()) || !engine::IsFinite(rb->velocity()) ||
                    !std::isfinite(rb->rotation()))
                    return false;
        return true;
    }
};

// Returns null when the object is missing or carries no `W`, so callers can assert on the result.
// The table entry itself is dereferenced unchecked: `id` must be a known weapon id.
template <class W>
W* MainOf(int id, bool right) {
    engine::GameObject* o =
        engine::FindObject(WeaponNames(content::FindWeaponEntry(id)->row, right).main, true);
    return o ? o->GetComponent<W>() : nullptr;
}

// A failure here leaves only this helper, and the calling Start goes on. The run still ends before
// its first step, because the test body checks HasFatalFailure after Start.
void ExpectBothSidesComputers() {
    ASSERT_TRUE(engine::FindObject("bout", true)->GetComponent<PlayerDirection>()->AI);
    ASSERT_TRUE(engine::FindObject("bout2", true)->GetComponent<PlayerDirection>()->AI);
}

// The blades' specials during the fight as well, on both sides, as the button and the computer's flicks do.
class BladeSoak : public SoakWatch {
public:
    // Checks the right side at the start and leaves the left side to Finish, so a weapon that was
    // never built on the right stops the run at once.
    void Start(WeaponFamilySoak& t, int id) override {
        id_ = id;
        t.ComputerRound(id);
        ASSERT_NE(MainOf<WeaponFrame>(id, true), nullptr);
    }
    // Fires at steps 120, 370, 620, 870, 1120 and 1370, six times in the run. The weapon is looked
    // up anew each time, so one that has left the scene is skipped and no stale pointer is used.
    void BeforeStep(int step) override {
        if (step % 250 == 120)
            for (bool right : {false, true})
                if (WeaponFrame* w = MainOf<WeaponFrame>(id_, right)) w->DoAttack();
    }
    void Finish() override { EXPECT_NE(MainOf<WeaponFrame>(id_, false), nullptr) << "still in the duel"; }

private:
    int id_ = 0;
};

// The gauge weapons dash: the computer's swing rarely comes back to zero, so the attack button of the left
// side fires the specials too (it does nothing while the gauge is not full).
class GaugeSoak : public SoakWatch {
public:
    // The pointers found here are used on each later step without another check, so the weapons
    // and the chooser must stay in the scene for the whole run. The conditionals turn a missing
    // main object into a null that the next assertion reports, where a direct call would crash.
    void Start(WeaponFamilySoak& t, int id) override {
        t.ComputerRound(id);
        choose_ = engine::FindObjectOfType<weaponChoose>();
        ASSERT_NE(choose_, nullptr);
        left_ = choose_->leftMain ? choose_->leftMain->GetComponent<GaugeWeapon>() : nullptr;
        ASSERT_NE(left_, nullptr);
        right_ = choose_->rightMain ? choose_->rightMain->GetComponent<GaugeWeapon>() : nullptr;
        ASSERT_NE(right_, nullptr);
    }
    // Presses at steps 0, 50, 100 and so on up to 1450, which makes 30 tries. The second object
    // may be absent, or present without a behaviour like the hammer's knock-back field; both cases
    // are skipped.
    void BeforeStep(int step) override {
        if (step % 50 == 0)
            for (engine::GameObject* o : {choose_->leftMain.Get(), choose_->leftSecond.Get()})
                if (o)
                    if (auto* w = o->GetComponent<IActionWeapon>()) w->DoAttack();
    }
    // Counts the starts of dashes, not the steps spent dashing: yes, yes, no, yes adds 2. The two
    // sides are merged first, so a dash that begins while the other side is still dashing is not
    // counted, and the total is a lower bound.
    void AfterStep(int) override {
        const bool dashing = left_->Dashing() || right_->Dashing();
        dashes_ += dashing && !wasDashing_;
        wasDashing_ = dashing;
    }
    void Finish() override { EXPECT_GE(dashes_, 3); }

private:
    weaponChoose* choose_ = nullptr;
    GaugeWeapon* left_ = nullptr;
    GaugeWeapon* right_ = nullptr;
    int dashes_ = 0;
    bool wasDashing_ = false;
};

// The guns fight in the game's own duel scene against a strong computer: they shoot and fire specials.
class GunSoak : public SoakWatch {
public:
    // `shoots` is false for a weapon without normal shots, which skips the shot check in Finish.
    // `specialSteps` is the rest counter value by which AfterStep recognises a special.
    explicit GunSoak(bool shoots, int32_t specialSteps) : shoots_(shoots), specialSteps_(specialSteps) {}
    // The seed depends on the id, 304 for weapon 4, so each case repeats its own fight. Unlike
    // ComputerRound this takes no step after loading, so the loop's first step is also the scene's
    // first. No gun pointers are kept from here.
    void Start(WeaponFamilySoak& t, int id) override {
        engine::Random::Seed(static_cast<uint64_t>(300 + id));
        Manager::database->isFirstTut = true;
        Manager& m = Manager::Instance();
        m.gameMode = GameMode::TwoPlayer;
        m.ResetStory();
        GameManager& carrier = *GameManager::instance;
        carrier.OnePlayer = true;  // the right fighter is the computer
        carrier.weaponB = id;
        carrier.weaponR = id;
        carrier.AiLevel = 9;
        PlayerDirection::AiForPlayerOne = true;  // and so is the left one
        t.TheEngine().LoadScene(Manager::kGamePlayScene);
    }
    void AfterStep(int step) override {
        // Looks the guns up again after each step and handles both sides alike, so the counters
        // below are for the two fighters together.
        for (MagazineGun* gun : engine::FindObjectsOfType<MagazineGun>()) {
            const engine::Vec2 p = gun->transform().position().xy();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "step " << step;
            // Keeps the highest counter seen on one gun, not a sum: guns at 3 and 5 shots leave 5.
            // That is enough to show that somebody fired.
            shots_ = std::max(shots_, gun->shotsFired);
            // Adds one for each gun and step on which the rest counter reads exactly
            // `specialSteps_`, which is why weapon 42 is given GunTeemo's constant. A value that
            // stays for several steps is counted several times, so Finish tests for more than zero
            // and not for an exact number.
            specials_ += gun->Cooldown == specialSteps_;
        }
    }
    void Finish() override {
        if (shoots_) {
            EXPECT_GT(shots_, 0);
        }
        EXPECT_GT(specials_, 0);
    }

private:
    bool shoots_;
    int32_t specialSteps_;
    int shots_ = 0;
    int specials_ = 0;
};

// A computer aims its heavy weapon the same way on either side: its flicks fire the special on both. Both
// bars are kept full, so the fight goes on for the whole run.
class HeavySoak : public SoakWatch {
public:
    // The seed and the computer's level are set before the round loads, so draws made while it is
    // being built are repeatable too.
    void Start(WeaponFamilySoak& t, int id) override {
        engine::Random::Seed(static_cast<uint64_t>(id));
        GameManager::instance->AiLevel = 5;
        t.ComputerRound(id);
        ExpectBothSidesComputers();
        sides_[0] = MainOf<HeavyWeapon>(id, false);
        sides_[1] = MainOf<HeavyWeapon>(id, true);
        ASSERT_TRUE(sides_[0] && sides_[1]);
        leftBar_ = engine::FindObject("BarreGauche", true)->GetComponent<barre>();
        rightBar_ = engine::FindObject("BarreDroite", true)->GetComponent<barre>();
        ASSERT_TRUE(leftBar_ && rightBar_);
        // Starting from the counters as they are now keeps a value already present at the start
        // from being taken for a special in the first step.
        for (int i = 0; i < 2; ++i) before_[i] = sides_[i]->Cooldown;
    }
    void BeforeStep(int) override { leftBar_->Hp = rightBar_->Hp = 1; }
    void AfterStep(int step) override {
        // Guards the point of the refill above: if the duel ended early, the remaining steps would
        // no longer test a fight.
        ASSERT_NE(Manager::Instance().gameState, GameState::EndGame) << "step " << step;
        for (int i = 0; i < 2; ++i) {
            // A special is seen as a rise of the rest counter. From 2 to 1 adds nothing, from 0 to
            // 50 adds 1, whatever the size of the rise. `before_` has to be updated after the
            // comparison, or no rise would ever show.
            specials_[i] += sides_[i]->Cooldown > before_[i];
            before_[i] = sides_[i]->Cooldown;
        }
    }
    // The sides are tested separately, because a sum could hide a computer that fires on one side
    // and not on the other.
    void Finish() override {
        EXPECT_GE(specials_[0], 1);
        EXPECT_GE(specials_[1], 1);
    }

private:
    HeavyWeapon* sides_[2] = {nullptr, nullptr};
    barre* leftBar_ = nullptr;
    barre* rightBar_ = nullptr;
    int specials_[2] = {0, 0};
    int32_t before_[2] = {0, 0};
};

// Keeps no counters of its own: the run passes when both sides are computers and the shared finite
// check holds through all the steps. The fixed seed makes a failing step number repeatable.
class ScytheSaberSoak : public SoakWatch {
public:
    void Start(WeaponFamilySoak& t, int id) override {
        engine::Random::Seed(7);
        t.ComputerRound(id);
        ExpectBothSidesComputers();
    }
};

// The arguments are taken and captured by value, so the factory can run long after this call has
// returned. Most cases pass none; the gun cases pass the two GunSoak constructor arguments.
template <class W, class... A>
SoakCase Soak(const char* family, int id, A... args) {
    return {family, id, [=] { return std::unique_ptr<SoakWatch>(new W(args...)); }};
}

TEST_P(WeaponFamilySoak, FifteenHundredComputerStepsStayFiniteAndTheWeaponFights) {
    const SoakCase& c = GetParam();
    std::unique_ptr<SoakWatch> watch = c.watch();
    watch->Start(*this, c.id);
    // An ASSERT inside Start returns from Start alone. Without this check the loop would go on
    // with a watch whose pointers may still be null.
    if (HasFatalFailure()) return;
    for (int step = 0; step < 1500; ++step) {
        watch->BeforeStep(step);
        Step(1);
        // Comes before AfterStep, so when a body goes bad the failure names the step and the watch
        // does not read a broken scene.
        ASSERT_TRUE(AllBodiesFinite()) << "step " << step;
        watch->AfterStep(step);
        // The same rule as after Start: a fatal failure inside the watch has to be passed on here,
        // and it also skips Finish.
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(AllBodiesFinite());
    watch->Finish();
}

// Weapon 31 passes false for shooting, which matches GunBuilt, where its list of normal shots must
// be empty.
INSTANTIATE_TEST_SUITE_P(EveryWeapon, WeaponFamilySoak,
                         ::testing::Values(Soak<BladeSoak>("blade", 12), Soak<BladeSoak>("blade", 14),
                                           Soak<BladeSoak>("blade", 18), Soak<BladeSoak>("blade", 35),
                                           Soak<BladeSoak>("blade", 45), Soak<GaugeSoak>("gauge", 1),
                                           Soak<GaugeSoak>("gauge", 2), Soak<GaugeSoak>("gauge", 34),
                                           Soak<GaugeSoak>("gauge", 38),
                                           Soak<GunSoak>("gun", 4, true, MagazineGun::kSpecialSteps),
                                           Soak<GunSoak>("gun", 31, false, MagazineGun::kSpecialSteps),
                                           Soak<GunSoak>("gun", 42, true, GunTeemo::kSpecialSteps),
                                           Soak<GunSoak>("gun", 44, true, MagazineGun::kSpecialSteps),
                                           Soak<HeavySoak>("heavy", 20), Soak<HeavySoak>("heavy", 37),
                                           Soak<HeavySoak>("heavy", 36), Soak<HeavySoak>("heavy", 22),
                                           Soak<ScytheSaberSoak>("scythe", 17),
                                           Soak<ScytheSaberSoak>("scythe", 43),
                                           Soak<ScytheSaberSoak>("saber", 25)));

// ---- built on both sides ----

using engine::GameObject;
using engine::Vec2;

// Declared ahead because the two types need each other: the check function takes a BuiltCase, and
// BuiltCase stores such a function.
struct BuiltCase;
using BuiltCheck = void (*)(const BuiltCase&);

// An aggregate whose last two members have defaults, so a case without later checks simply leaves
// them out. What `className` is compared with depends on the family: the table entry for gauge
// weapons, the left object's name for heavy weapons, scythes and saber. Blades and guns leave it
// empty.
struct BuiltCase {
    const char* family;
    int id;
    const char* className;  // the table's class name, or the left main object's name where the family says it
    const char* rightName;  // the right main object's name, where the family says it
    int settleSteps;        // steps after the round's first before the checks
    BuiltCheck check;       // the family's own checks, after the common ones
    int heldSteps = 0;      // then this many steps more
    BuiltCheck held = nullptr;  // and the checks after them
};

std::ostream& operator<<(std::ostream& os, const BuiltCase& c) {
    return os << c.family << " " << c.id;
}

// Null when the object was not built. As in MainOf, an id that is not in the weapon table must not
// be passed.
GameObject* MainObject(int id, bool right) {
    return engine::FindObject(WeaponNames(content::FindWeaponEntry(id)->row, right).main, true);
}
GameObject* Hand(bool right) {
    return engine::FindObject(right ? "bout2" : "bout", true);
}
// The button's binding lives on the left hand: `scriptWeapon` is the main weapon and
// `scriptWeapon2` the second one, null when the weapon has no second behaviour.
PlayerDirection* Button() {
    return Hand(false)->GetComponent<PlayerDirection>();
}

// The human counterpart of ComputerRound: no computer swings the weapons, so the checks on grip
// and hand distance see fighters that are merely settling.
class WeaponFamilyBuilt : public test::WeaponSandboxTest, public ::testing::WithParamInterface<BuiltCase> {
protected:
    // A round of two humans with `id` on both sides.
    void HumanRound(int id) {
        Manager::Instance().gameMode = GameMode::TwoPlayer;  // both ids as stored
        GameManager::instance->OnePlayer = false;
        GameManager::instance->weaponB = id;
        GameManager::instance->weaponR = id;
        PlayerDirection::AiForPlayerOne = false;
        Engine().LoadScene("WeaponSandbox");
        Step(1);
    }
};

void BladeBuilt(const BuiltCase& c) {
    const int id = c.id;
    const WeaponRow& row = content::FindWeaponEntry(id)->row;
    EXPECT_FALSE(WeaponFallsBackToBow(row)) << id;
    for (bool right : {false, true}) {
        WeaponObjectNames names = WeaponNames(row, right);
        GameObject* main = engine::FindObject(names.main);
        ASSERT_NE(main, nullptr) << id << right;
        EXPECT_EQ(
            main->transform().parent(),
            &engine::FindObject(right ? duel::name::kRightFighter : duel::name::kLeftFighter)->transform());
        auto* hinge = main->GetComponent<engine::HingeJoint2D>();
        ASSERT_NE(hinge, nullptr) << id;
        EXPECT_TRUE(hinge->IsJointActive()) << id;
        EXPECT_EQ(main->layer(), right ? 12 : 9);
        auto* weapon = main->GetComponent<WeaponFrame>();
        ASSERT_NE(weapon, nullptr) << id;
        // Selects the expected class by id: 12 must be a Knife, 14 and 45 a katana, and the
        // remaining blades, 18 and 35, an SCi. A new blade id falls into the SCi case unless it is
        // added here.
        const bool rightClass = id == 12               ? dynamic_cast<Knife*>(weapon) != nullptr
                                : id == 14 || id == 45 ? dynamic_cast<katana*>(weapon) != nullptr
                                                       : dynamic_cast<SCi*>(weapon) != nullptr;
        EXPECT_TRUE(rightClass) << id << " carries " << row.className;
        EXPECT_EQ(weapon->PlayerOneOrTwo, right);
        EXPECT_NE(weapon->DirPlayer.Get(), nullptr) << id;
        // Both sides' sprites mirror each other.
        for (auto* sr : main->GetComponentsInChildren<engine::SpriteRenderer>(true))
            EXPECT_EQ(sr->flipX, right);
        // An empty second name means the weapon is a single object, and then there is nothing more
        // to look up.
        if (!names.second.empty()) {
            GameObject* second = engine::FindObject(names.second);
            ASSERT_NE(second, nullptr) << id;
            EXPECT_EQ(second->GetComponent<IActionWeapon>(), nullptr)
                << "the saw's second part has no behaviour";
        }
    }
    EXPECT_EQ(Button()->scriptWeapon2.Get(), nullptr) << id;
}

void GaugeBuilt(const BuiltCase& c) {
    weaponChoose* choose = engine::FindObjectOfType<weaponChoose>();
    ASSERT_NE(choose, nullptr);
    for (bool right : {false, true}) {
        // Takes the objects from the chooser and then compares their names with the table, so a
        // chooser that holds some other object is noticed as well.
        GameObject* main = right ? choose->rightMain.Get() : choose->leftMain.Get();
        ASSERT_NE(main, nullptr) << c.id << (right ? " right" : " left");
        EXPECT_EQ(main->name(), WeaponNames(content::FindWeaponEntry(c.id)->row, right).main);
        auto* gauge = main->GetComponent<GaugeWeapon>();
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->PlayerOneOrTwo, right);
        // Wrapped in std::string so that the characters are compared, not the addresses of two
        // literals.
        EXPECT_EQ(content::FindWeaponEntry(c.id)->row.className, std::string(c.className));
        GameObject* hand = Hand(right);
        auto* hinge = main->GetComponent<engine::HingeJoint2D>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(gauge->rbSword.Get(), main->GetComponent<engine::Rigidbody2D>());
        EXPECT_TRUE(gauge->Jambecode1);
        EXPECT_TRUE(gauge->Jambecode2);
        EXPECT_NE(gauge->Jambecode1.Get(), gauge->Jambecode2.Get());
        EXPECT_TRUE(gauge->IsInvoking("recupstate"));
        EXPECT_FALSE(gauge->skillEffect->activeSelf());
        // The hinge holds the weapon by its grip, at the hand (the fighter has barely moved yet).
        const Vec2 grip = main->transform().TransformPoint(hinge->anchor());
        // The anchor is given in the weapon's own coordinates, so it is turned into a world point
        // before being measured against the hand. The tight limit works because just two steps
        // have run by now: one in HumanRound and one settling step.
        EXPECT_LT((grip - hand->transform().position().xy()).Magnitude(), 0.1f);
        // Gauge weapons of other classes have no such field and skip this block.
        if (auto* spin = main->GetComponent<SpinningGaugeWeapon>()) {
            ASSERT_TRUE(spin->KnockBack);
            EXPECT_FLOAT_EQ(spin->KnockBack->forceMagnitude(), 1035);
            EXPECT_FLOAT_EQ(spin->KnockBackTaille->radius(), 1.1f);
            // The field pushes only the opponent's body.
            EXPECT_TRUE(spin->KnockBack->Affects(right ? 8 : 11));
            // On the right weapon layer 8 must be affected and 11 not; on the left it is the
            // reverse. A mask that was not mirrored therefore fails on one of the sides.
            EXPECT_FALSE(spin->KnockBack->Affects(right ? 11 : 8));
        }
    }
    PlayerDirection* button = Button();
    // Tells apart three kinds of second object: 34 has a second weapon that the button must drive
    // too, 2 has a part that must not be bound, and the others bind nothing.
    if (c.id == 34) {
        ASSERT_TRUE(choose->leftSecond);
        EXPECT_NE(choose->leftSecond->GetComponent<FireBlade2>(), nullptr);
        EXPECT_EQ(button->scriptWeapon2.Get(), choose->leftSecond->GetComponent<IActionWeapon>());
        EXPECT_NE(choose->leftSecond->GetComponent<engine::HingeJoint2D>(), nullptr);
    } else if (c.id == 2) {
        // The hammer's second object is its head's knock-back field, with no behaviour of its own.
        ASSERT_TRUE(choose->leftSecond);
        EXPECT_NE(choose->leftSecond->GetComponent<engine::PointEffector2D>(), nullptr);
        EXPECT_EQ(button->scriptWeapon2.Get(), nullptr);
    } else {
        EXPECT_EQ(button->scriptWeapon2.Get(), nullptr);
    }
    EXPECT_FALSE(WeaponFallsBackToBow(content::FindWeaponEntry(c.id)->row));
}

// Used as switch labels and in the case table. GunBuilt also compares the id with a literal 31,
// which has to stay equal to `kArmBlade`.
constexpr int kPistol = 4, kArmBlade = 31, kTeemo = 42, kLeblanc = 44;

void GunBuilt(const BuiltCase& c) {
    const int id = c.id;
    for (bool right : {false, true}) {
        SCOPED_TRACE(std::to_string(id) + (right ? " right" : " left"));
        // Dereferenced directly, because the test body has already asserted that both main objects
        // exist before it calls the family's check.
        auto* gun = MainObject(id, right)->GetComponent<MagazineGun>();
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->transform().parent(), &engine::FindObject(right ? "Perso 2" : "Perso")->transform());
        EXPECT_EQ(gun->PlayerOneOrTwo, right);
        EXPECT_TRUE(gun->SuperBullet);
        EXPECT_TRUE(gun->effectSkill);
        switch (id) {
            case kPistol:
            case kArmBlade: {
                auto* g = dynamic_cast<Gun*>(gun);
                ASSERT_NE(g, nullptr);
                EXPECT_EQ(g->isArmBlade, id == 31);
                EXPECT_TRUE(g->SuperBullet1 && g->SuperBullet2);
                // For 31 both extra bullets must be set. For the pistol the expression must be
                // false, which already holds when one of the two is missing.
                EXPECT_EQ(bool(g->SuperBullet3 && g->SuperBullet4), id == 31);
                EXPECT_EQ(g->arrow.empty(), id == 31);  // the blade fires no normal shots
                break;
            }
            case kLeblanc:
                ASSERT_NE(dynamic_cast<GunLeblanc*>(gun), nullptr);
                EXPECT_NE(gun->SuperBullet->GetComponent<BulletLeblanc>(), nullptr);
                EXPECT_FALSE(gun->arrow.empty());
                break;
            case kTeemo:
                ASSERT_NE(dynamic_cast<GunTeemo*>(gun), nullptr);
                EXPECT_NE(gun->SuperBullet->GetComponent<BulletTeemo>(), nullptr);
                EXPECT_FALSE(gun->arrow.empty());
                break;
        }
        // Mirrored: the grip hangs below the barrel on both sides.
        EXPECT_NE(gun->gunsprite->flipX, right);
    }
}

// Held by the hand while the fighters settle.
void GunHeld(const BuiltCase& c) {
    for (bool right : {false, true}) {
        const Vec2 hand = Hand(right)->transform().position().xy();
        // Measures from the weapon's origin and not from its grip, so the limit is much wider than
        // the one in GaugeBuilt.
        EXPECT_LT((MainObject(c.id, right)->transform().position().xy() - hand).Magnitude(), 1.5f) << c.id;
    }
}

void HeavyBuilt(const BuiltCase& c) {
    for (bool right : {false, true}) {
        GameObject* main = MainObject(c.id, right);
        ASSERT_NE(main, nullptr) << c.id << right;
        // The case names the left object only; the right one was found through the table's name
        // for that side.
        if (!right) {
            EXPECT_EQ(main->name(), c.className);
        }
        EXPECT_EQ(main->transform().parent(),
                  &engine::FindObject(right ? "Perso 2" : "Perso", true)->transform());
        auto* weapon = main->GetComponent<HeavyWeapon>();
        ASSERT_NE(weapon, nullptr) << c.id << right;
        EXPECT_EQ(weapon->PlayerOneOrTwo, right);
        EXPECT_TRUE(weapon->rb) << c.id;
        auto* hinge = main->GetComponent<engine::HingeJoint2D>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_TRUE(hinge->IsJointActive()) << c.id << right;
        // The extra checks follow the class and not the id, so a new heavy weapon built on either
        // class gets them without a change here.
        if (auto* stiff = dynamic_cast<StiffArmWeapon*>(weapon)) {
            EXPECT_TRUE(stiff->Bras && stiff->avantBras && stiff->Corps) << c.id;
            EXPECT_EQ(stiff->Corps.Get(), engine::FindObject(right ? "Corps d" : "Corps", true));
        }
        if (auto* ram = dynamic_cast<RamWeapon*>(weapon)) {
            ASSERT_TRUE(ram->Shockwave) << c.id;
            EXPECT_FALSE(ram->Shockwave->activeSelf());
            EXPECT_TRUE(ram->Power == 0 || ram->Power == 1);
        }
    }
}

void ScytheSaberBuilt(const BuiltCase& c) {
    PlayerDirection* left = Button();
    // Looks the objects up by the names written in the case, not through WeaponNames, so a wrong
    // name in the weapon table cannot hide itself.
    for (auto [name, hand] : {std::pair{c.className, "bout"}, std::pair{c.rightName, "bout2"}}) {
        GameObject* main = engine::FindObject(name, true);
        ASSERT_NE(main, nullptr) << name;
        EXPECT_TRUE(main->activeInHierarchy());
        EXPECT_TRUE(main->CompareTag(duel::tag::kWeapon));
        auto* hinge = main->GetComponent<engine::HingeJoint2D>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(hinge->connectedBody(),
                  engine::FindObject(hand, true)->GetComponent<engine::Rigidbody2D>());
        EXPECT_FALSE(main->GetComponent<Arc>()) << "no stand-in bow";
    }
    auto on = [](const char* name) -> GameObject* { return engine::FindObject(name, true); };
    if (c.id == 25) {
        // The conditionals turn a missing object into a null for the assertion below.
        // "Lightsaber2" can be used directly further down, since the loop above has already
        // asserted it.
        auto* main = on("Lightsaber1") ? on("Lightsaber1")->GetComponent<lightsab>() : nullptr;
        auto* second = on("Lightsaber11") ? on("Lightsaber11")->GetComponent<lightsab>() : nullptr;
        ASSERT_TRUE(main && second);
        EXPECT_TRUE(main->MainSabre);
        EXPECT_FALSE(second->MainSabre);
        EXPECT_TRUE(on("Lightsaber22") && on("Lightsaber22")->GetComponent<lightsab>() &&
                    on("Lightsaber2")->GetComponent<lightsab>()->MainSabre);
        EXPECT_EQ(left->scriptWeapon.Get(), main);
        EXPECT_EQ(left->scriptWeapon2.Get(), second);
        EXPECT_NE(on("LightSaberBleu"), nullptr);
        EXPECT_NE(on("LightSaberRouge"), nullptr);
    } else {
        auto* scythe = on(c.className)->GetComponent<Faux>();
        ASSERT_NE(scythe, nullptr);
        // One branch serves both scythes: the flag and the heal effect must both be present for 43
        // and both be absent for 17.
        EXPECT_EQ(scythe->isQuyKiem, c.id == 43);
        EXPECT_EQ(static_cast<bool>(scythe->fxQuyKiem), c.id == 43);
        EXPECT_TRUE(scythe->isBlue);
        EXPECT_FALSE(on(c.rightName)->GetComponent<Faux>()->isBlue);
        EXPECT_EQ(left->scriptWeapon.Get(), scythe);
        EXPECT_FALSE(scythe->ObjectEnvoi->activeSelf()) << "the field waits for the first release";
    }
}

TEST_P(WeaponFamilyBuilt, BuiltOnBothSidesHingedOnTheHandAndBoundToTheButton) {
    const BuiltCase& c = GetParam();
    HumanRound(c.id);
    // Added to the one step HumanRound has taken: a gauge case is checked after 2 steps, the cases
    // with 0 after 1.
    Step(c.settleSteps);
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right" : "left");
        GameObject* main = MainObject(c.id, right);
        ASSERT_NE(main, nullptr) << c.id;
        auto* hinge = main->GetComponent<engine::HingeJoint2D>();
        ASSERT_NE(hinge, nullptr) << c.id;
        EXPECT_EQ(hinge->connectedBody(), Hand(right)->GetComponent<engine::Rigidbody2D>()) << c.id;
    }
    // Compares the bound behaviour with the one on the left main object, so a button bound to the
    // right side's weapon or to a second part fails.
    EXPECT_EQ(Button()->scriptWeapon.Get(), MainObject(c.id, false)->GetComponent<IActionWeapon>()) << c.id;
    c.check(c);
    // Only the gun cases set this: 50 more steps, so GunHeld sees the round after 51 steps in all.
    if (c.held) {
        Step(c.heldSteps);
        c.held(c);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWeapon, WeaponFamilyBuilt,
    ::testing::Values(
        BuiltCase{"blade", 12, "", "", 0, BladeBuilt}, BuiltCase{"blade", 14, "", "", 0, BladeBuilt},
        BuiltCase{"blade", 18, "", "", 0, BladeBuilt}, BuiltCase{"blade", 35, "", "", 0, BladeBuilt},
        BuiltCase{"blade", 45, "", "", 0, BladeBuilt}, BuiltCase{"gauge", 1, "Sword", "", 1, GaugeBuilt},
        BuiltCase{"gauge", 2, "Hammer", "", 1, GaugeBuilt},
        BuiltCase{"gauge", 34, "FireBlade", "", 1, GaugeBuilt},
        BuiltCase{"gauge", 38, "ChainSaw", "", 1, GaugeBuilt},
        BuiltCase{"gun", kPistol, "", "", 0, GunBuilt, 50, GunHeld},
        BuiltCase{"gun", kArmBlade, "", "", 0, GunBuilt, 50, GunHeld},
        BuiltCase{"gun", kTeemo, "", "", 0, GunBuilt, 50, GunHeld},
        BuiltCase{"gun", kLeblanc, "", "", 0, GunBuilt, 50, GunHeld},
        BuiltCase{"heavy", 20, "Lance1", "", 0, HeavyBuilt},
        BuiltCase{"heavy", 41, "LanceJayce1", "", 0, HeavyBuilt},
        BuiltCase{"heavy", 37, "BusterSword1", "", 0, HeavyBuilt},
        BuiltCase{"heavy", 36, "GayNhuY1", "", 0, HeavyBuilt},
        BuiltCase{"heavy", 22, "Bouclier1", "", 0, HeavyBuilt},
        BuiltCase{"scythe", 17, "Faux1", "Faux2", 0, ScytheSaberBuilt},
        BuiltCase{"scythe", 43, "QuyKiemAAtrox1", "QuyKiemAAtrox2", 0, ScytheSaberBuilt},
        BuiltCase{"saber", 25, "Lightsaber1", "Lightsaber2", 0, ScytheSaberBuilt}));

}  // namespace
