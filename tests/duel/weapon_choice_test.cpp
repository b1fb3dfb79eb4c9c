// Choosing each side's weapon at duel start: random unlocked weapons, the computer's draw among ids 1..40,
// tries, the quick-match opponent keeping its weapon, and the guards against damaged records.

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

#include "content/registry.h"
#include "duel/weapon_activation.h"
#include "engine/core/random.h"

namespace {

// A draw that hands out scripted values (clamped into the asked range), then the range's minimum.
struct ScriptedDraw {
    explicit ScriptedDraw(std::initializer_list<int> v = {}) : values(v) {}
    std::deque<int> values;
    std::vector<std::pair<int, int>> asked;
    int operator()(int lo, int hi) {
        asked.push_back({lo, hi});
        if (values.empty()) return lo;
        int v = values.front();
        values.pop_front();
        return std::clamp(v, lo, hi);
    }
};

// The choice knows the weapon ids through the catalogue the game installs at start-up.
WeaponChoice Choose(const WeaponChoiceInput& in) {
    InstallWeaponCatalog();
    return ChooseWeapons(in);
}

WeaponChoice Choose(const WeaponChoiceInput& in, ScriptedDraw& d) {
    InstallWeaponCatalog();
    return ChooseWeapons(in, [&](int lo, int hi) { return d(lo, hi); });
}

std::vector<bool> UnlockedOnly(std::initializer_list<int> indexes, int size = 40) {
    std::vector<bool> v(static_cast<size_t>(size), false);
    for (int i : indexes) v[static_cast<size_t>(i)] = true;
    return v;
}

TEST(WeaponChoice, HumanWithOneUnlockedWeaponAlwaysGetsIt) {
    engine::Random::Seed(7);
    WeaponChoiceInput in;
    in.mode = GameMode::TwoPlayer;
    in.unlocked = UnlockedOnly({12});
    for (int i = 0; i < 50; ++i) {
        WeaponChoice c = Choose(in);
        EXPECT_EQ(c.Choose1, 12);
        EXPECT_EQ(c.leftId, 13);
        EXPECT_EQ(c.rightId, 13);  // two-player: player two draws among the unlocked weapons too
    }
}

TEST(WeaponChoice, ComputerOfStoryAndQuickMatchDrawsAmongTheFirstFortyWhateverWasStored) {
    engine::Random::Seed(99);
    for (GameMode mode : {GameMode::Story, GameMode::QuickPlay}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            WeaponChoiceInput in;
            in.mode = mode;
            in.weaponB = 7;
            in.weaponR = 44;                  // a stored id the computer must not keep
            in.unlocked = UnlockedOnly({0});  // locked weapons are drawn all the same
            WeaponChoice c = Choose(in);
            EXPECT_EQ(c.weaponR, 0);
            EXPECT_EQ(c.indexWeaponEnemy, c.Choose2);
            EXPECT_EQ(c.rightId, c.Choose2 + 1);
            seen.insert(c.rightId);
            EXPECT_EQ(c.leftId, 7);
        }
        EXPECT_EQ(*seen.begin(), 1);
        EXPECT_EQ(*seen.rbegin(), 40);
        EXPECT_EQ(seen.size(), 40u);
    }
}

TEST(WeaponChoice, QuickMatchOpponentKeepsItsFirstRoundWeapon) {
    WeaponChoiceInput in;
    in.mode = GameMode::QuickPlay;
    in.weaponB = 3;
    ScriptedDraw first{5, 17};  // the computer's draw of a quick match is the second one
    WeaponChoice round1 = Choose(in, first);
    EXPECT_EQ(round1.cacheWeaponOnline, 17);
    EXPECT_EQ(round1.rightId, 18);

    in.curBo = 1;
    in.cacheWeaponOnline = round1.cacheWeaponOnline;
    ScriptedDraw later{2};  // round 2 draws something else, then puts the kept weapon back
    WeaponChoice round2 = Choose(in, later);
    EXPECT_EQ(round2.Choose2, 17);
    EXPECT_EQ(round2.rightId, 18);
    EXPECT_EQ(round2.indexWeaponEnemy, 17);
    EXPECT_EQ(round2.cacheWeaponOnline, 17);
}

TEST(WeaponChoice, SimulatedMatchFightsItsFixedWeaponInEveryRound) {
    WeaponChoiceInput in;
    in.mode = GameMode::QuickPlay;
    in.weaponB = 12;
    in.fixedRightId = 44;  // beyond the computer's own draw: fixed ids are any of the table
    for (int32_t round = 0; round < 3; ++round) {
        in.curBo = round;
        ScriptedDraw d{5, 17};
        WeaponChoice c = Choose(in, d);
        EXPECT_EQ(c.leftId, 12) << round;
        EXPECT_EQ(c.rightId, 44) << round;
        EXPECT_EQ(c.indexWeaponEnemy, 43) << round;
        in.cacheWeaponOnline = c.cacheWeaponOnline;
    }
}

TEST(WeaponChoice, TriedWeaponReplacesTheSideItIsFor) {
    struct Case {
        const char* what;
        GameMode mode;
        bool forPlayerOne;
        int expectLeft, expectRight, expectWeaponB, expectWeaponR;
        bool tryLeft;
    };
    const Case cases[] = {
        // The first-run tutorial: a quick match with player one trying weapon 14.
        {"tutorial try", GameMode::QuickPlay, true, 14, 6, 14, 0, true},
        {"two-player, player two tries", GameMode::TwoPlayer, false, 2, 14, 2, 14, true},
        // A survival try lasts this set-up only: the carrier gets the saved weapon back.
        {"survival try", GameMode::Survival, true, 14, 6, 9, 0, false},
    };
    for (const Case& c : cases) {
        WeaponChoiceInput in;
        in.mode = c.mode;
        in.weaponB = 2;
        in.isTryWeapon = true;
        in.isTryPlayer1 = c.forPlayerOne;
        in.idTempWeapon = 14;
        in.idWeaponGameplay = 9;
        in.unlocked = UnlockedOnly({5});
        ScriptedDraw d{5, 5};
        WeaponChoice w = Choose(in, d);
        EXPECT_EQ(w.leftId, c.expectLeft) << c.what;
        EXPECT_EQ(w.rightId, c.expectRight) << c.what;
        EXPECT_EQ(w.weaponB, c.expectWeaponB) << c.what;
        EXPECT_EQ(w.weaponR, c.expectWeaponR) << c.what;
        EXPECT_EQ(w.isTryWeapon, c.tryLeft) << c.what;
    }
}

TEST(WeaponChoice, PlayerTwoTryLeavesTheOpponentsKitAsDrawn) {
    WeaponChoiceInput in;
    in.mode = GameMode::TwoPlayer;
    in.weaponB = 1;
    in.isTryWeapon = true;
    in.isTryPlayer1 = false;
    in.idTempWeapon = 30;
    in.unlocked = UnlockedOnly({6});
    ScriptedDraw d;
    WeaponChoice c = Choose(in, d);
    EXPECT_EQ(c.rightId, 30);
    EXPECT_EQ(c.indexWeaponEnemy, 6);  // player two's random unlocked draw, not the tried 29
}

TEST(WeaponChoice, RandomSameWeaponCopiesTheLeftDrawOutsideStoryAndQuickMatch) {
    WeaponChoiceInput in;
    in.mode = GameMode::Survival;
    in.RandomSameWeapon = true;
    in.unlocked = UnlockedOnly({4, 8});
    ScriptedDraw d{1, 30};  // left: the second unlocked (8); right would be 30
    WeaponChoice c = Choose(in, d);
    EXPECT_EQ(c.leftId, 9);
    EXPECT_EQ(c.rightId, 9);
}

TEST(WeaponChoice, DamagedRecordsStillArmBothFighters) {
    struct Case {
        const char* what;
        std::vector<bool> unlocked;
        int weaponB;
        int idWeaponDefault;
        int expectLeft;
    };
    std::vector<bool> longList(60, false);
    longList[50] = true;  // an unlock beyond the table is never drawn
    longList[3] = true;
    const Case cases[] = {
        {"nothing unlocked: the default weapon", UnlockedOnly({}), 0, 6, 7},
        {"nothing unlocked, default out of the table: the first weapon", UnlockedOnly({}), 0, 77, 1},
        {"no unlock list at all", {}, 0, 2, 3},
        {"unlocks beyond the table are skipped", longList, 0, 0, 4},
        {"a stored id past the table draws an unlocked weapon", UnlockedOnly({20}), 99, 0, 21},
        {"a negative stored id draws an unlocked weapon", UnlockedOnly({20}), -4, 0, 21},
    };
    for (const Case& c : cases) {
        WeaponChoiceInput in;
        in.mode = GameMode::TwoPlayer;
        in.weaponB = c.weaponB;
        in.weaponR = 1;
        in.unlocked = c.unlocked;
        in.idWeaponDefault = c.idWeaponDefault;
        for (int draw : {0, 1, 5}) {
            ScriptedDraw d{draw, draw};
            WeaponChoice w = Choose(in, d);
            EXPECT_EQ(w.leftId, c.expectLeft) << c.what;
            EXPECT_EQ(w.rightId, 1) << c.what;
        }
    }
}

TEST(WeaponChoice, DrawsUseInclusiveBounds) {
    WeaponChoiceInput in;
    in.mode = GameMode::Story;
    in.weaponB = 1;
    ScriptedDraw d;
    Choose(in, d);
    ASSERT_FALSE(d.asked.empty());
    for (auto [lo, hi] : d.asked) {
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 39);
    }
    engine::Random::Seed(3);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(DrawInclusive(2, 4));
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

}  // namespace
