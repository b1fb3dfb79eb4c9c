// What every weapon family shares, one table of cases per concern: each family's shipped tunables file reads
// without a problem and is exactly what the writer makes of it, and each weapon lasts 1500 steps of a
// computer-against-computer duel with finite bodies while its family's own counters show it really fought.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "arsenal/blades.h"
#include "arsenal/gauge_melee.h"
#include "arsenal/guns.h"
#include "arsenal/heavy_weapons.h"
#include "arsenal/scythe_saber.h"
#include "arsenal/tunables_file.h"
#include "arsenal/weapon_row.h"
#include "arsenal/weapon_tuning.h"
#include "content/weapon_table.h"
#include "duel/barre.h"
#include "duel/game_manager.h"
#include "duel/player_direction.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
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

struct ShippedTunables {
    const char* asset;
    std::function<FileRead(const std::string&)> read;
    bool shipsTheDefaults;  // the shipped values are the code's defaults, entry for entry
};

template <class T>
ShippedTunables Shipped(const TunablesFile<T>& file, bool shipsTheDefaults) {
    return {file.asset,
            [&file](const std::string& text) {
                FileRead r;
                const T values = file.Parse(text, &r.problems);
                r.rewritten = file.Write(values);
                r.defaults = file.Write(T{});
                return r;
            },
            shipsTheDefaults};
}

std::ostream& operator<<(std::ostream& os, const ShippedTunables& c) {
    return os << c.asset;
}

class WeaponFamilyTunables : public ::testing::TestWithParam<ShippedTunables> {};

TEST_P(WeaponFamilyTunables, ShippedFileReadsCleanAndIsWrittenAsTheWriterWritesIt) {
    const ShippedTunables& c = GetParam();
    const std::optional<std::string> text = engine::ReadAsset(c.asset);
    ASSERT_TRUE(text.has_value()) << c.asset;
    const FileRead r = c.read(*text);
    std::string all;
    for (const std::string& p : r.problems) all += p + "\n";
    EXPECT_TRUE(r.problems.empty()) << all;
    EXPECT_EQ(r.rewritten, *text);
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
    virtual ~SoakWatch() = default;
    virtual void Start(WeaponFamilySoak& t, int id) = 0;
    virtual void BeforeStep(int /*step*/) {}
    virtual void AfterStep(int /*step*/) {}
    virtual void Finish() {}
};

struct SoakCase {
    const char* family;
    int id;
    std::function<std::unique_ptr<SoakWatch>()> watch;
};

std::ostream& operator<<(std::ostream& os, const SoakCase& c) {
    return os << c.family << " " << c.id;
}

class WeaponFamilySoak : public test::WeaponSandboxTest, public ::testing::WithParamInterface<SoakCase> {
public:
    // A sandbox round of `id` on both sides, both played by the computer.
    void ComputerRound(int id) {
        Manager::Instance().gameMode = GameMode::TwoPlayer;  // both ids as stored
        GameManager::instance->weaponB = id;
        GameManager::instance->weaponR = id;
        GameManager::instance->OnePlayer = true;
        PlayerDirection::AiForPlayerOne = true;
        Engine().LoadScene("WeaponSandbox");
        Step(1);
    }
    engine::Engine& TheEngine() { return Engine(); }
    bool AllBodiesFinite() {
        for (const auto& o : Engine().ActiveScene().objects())
            if (const auto* rb = o->GetComponent<engine::Rigidbody2D>())
                if (!engine::IsFinite(rb->position()) || !engine::IsFinite(rb->velocity()) ||
                    !std::isfinite(rb->rotation()))
                    return false;
        return true;
    }
};

template <class W>
W* MainOf(int id, bool right) {
    engine::GameObject* o =
        engine::FindObject(WeaponNames(content::FindWeaponEntry(id)->row, right).main, true);
    return o ? o->GetComponent<W>() : nullptr;
}

void ExpectBothSidesComputers() {
    ASSERT_TRUE(engine::FindObject("bout", true)->GetComponent<PlayerDirection>()->AI);
    ASSERT_TRUE(engine::FindObject("bout2", true)->GetComponent<PlayerDirection>()->AI);
}

// The blades' specials during the fight as well, on both sides, as the button and the computer's flicks do.
class BladeSoak : public SoakWatch {
public:
    void Start(WeaponFamilySoak& t, int id) override {
        id_ = id;
        t.ComputerRound(id);
        ASSERT_NE(MainOf<WeaponFrame>(id, true), nullptr);
    }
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
    void Start(WeaponFamilySoak& t, int id) override {
        t.ComputerRound(id);
        choose_ = engine::FindObjectOfType<weaponChoose>();
        ASSERT_NE(choose_, nullptr);
        left_ = choose_->leftMain ? choose_->leftMain->GetComponent<GaugeWeapon>() : nullptr;
        ASSERT_NE(left_, nullptr);
        right_ = choose_->rightMain ? choose_->rightMain->GetComponent<GaugeWeapon>() : nullptr;
        ASSERT_NE(right_, nullptr);
    }
    void BeforeStep(int step) override {
        if (step % 50 == 0)
            for (engine::GameObject* o : {choose_->leftMain.Get(), choose_->leftSecond.Get()})
                if (o)
                    if (auto* w = o->GetComponent<IActionWeapon>()) w->DoAttack();
    }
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
    explicit GunSoak(bool shoots, int32_t specialSteps) : shoots_(shoots), specialSteps_(specialSteps) {}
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
        for (MagazineGun* gun : engine::FindObjectsOfType<MagazineGun>()) {
            const engine::Vec2 p = gun->transform().position().xy();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "step " << step;
            shots_ = std::max(shots_, gun->shotsFired);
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
        for (int i = 0; i < 2; ++i) before_[i] = sides_[i]->Cooldown;
    }
    void BeforeStep(int) override { leftBar_->Hp = rightBar_->Hp = 1; }
    void AfterStep(int step) override {
        ASSERT_NE(Manager::Instance().gameState, GameState::EndGame) << "step " << step;
        for (int i = 0; i < 2; ++i) {
            specials_[i] += sides_[i]->Cooldown > before_[i];
            before_[i] = sides_[i]->Cooldown;
        }
    }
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

class ScytheSaberSoak : public SoakWatch {
public:
    void Start(WeaponFamilySoak& t, int id) override {
        engine::Random::Seed(7);
        t.ComputerRound(id);
        ExpectBothSidesComputers();
    }
};

template <class W, class... A>
SoakCase Soak(const char* family, int id, A... args) {
    return {family, id, [=] { return std::unique_ptr<SoakWatch>(new W(args...)); }};
}

TEST_P(WeaponFamilySoak, FifteenHundredComputerStepsStayFiniteAndTheWeaponFights) {
    const SoakCase& c = GetParam();
    std::unique_ptr<SoakWatch> watch = c.watch();
    watch->Start(*this, c.id);
    if (HasFatalFailure()) return;
    for (int step = 0; step < 1500; ++step) {
        watch->BeforeStep(step);
        Step(1);
        ASSERT_TRUE(AllBodiesFinite()) << "step " << step;
        watch->AfterStep(step);
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(AllBodiesFinite());
    watch->Finish();
}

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

}  // namespace
