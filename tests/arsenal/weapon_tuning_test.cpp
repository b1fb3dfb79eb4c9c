// The bow's tunables file: the values its rhythm and pool rely on ship sane, and a
// damaged file keeps the defaults of what it lacks.

#include "arsenal/weapon_tuning.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/store/files.h"

namespace {

// (The shipped file's completeness is checked with every family's in weapon_families_test.cpp.)
TEST(WeaponTuning, ShippedBowValuesAreSane) {
    std::optional<std::string> text = engine::ReadAsset("weapons.json");
    ASSERT_TRUE(text);
    WeaponTuning t = kWeaponTuningFile.Parse(*text);
    // The values the bow's rhythm and pool rely on are sane.
    EXPECT_GE(t.arrowPool, 1);
    EXPECT_GT(t.arrowLifeSteps, 0);
    EXPECT_GT(t.Speed, 0);
}

TEST(WeaponTuning, DamagedEntriesKeepTheirDefaults) {
    const WeaponTuning defaults;
    struct Case {
        const char* what;
        std::string json;
        float WeaponTuning::*field;
        float expected;
        const char* problem;
    };
    const Case cases[] = {
        {"not JSON", "{oops", &WeaponTuning::dash, defaults.dash, "not a JSON object"},
        {"a text value", R"({"bow": {"dash": {"value": "fast"}}})", &WeaponTuning::dash, defaults.dash,
         "bow.dash"},
        {"a bare number", R"({"bow": {"dash": 12}})", &WeaponTuning::dash, 12, nullptr},
        {"a huge number", R"({"bow": {"Speed": {"value": 1e300}}})", &WeaponTuning::Speed, defaults.Speed,
         "bow.Speed"},
        {"an unknown key", R"({"bow": {"range": 3}})", &WeaponTuning::Speed, defaults.Speed,
         "unknown tunable bow.range"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        WeaponTuning t = kWeaponTuningFile.Parse(c.json, &problems);
        EXPECT_FLOAT_EQ(t.*c.field, c.expected) << c.what;
        if (!c.problem) continue;
        bool found = false;
        for (const std::string& p : problems) found |= p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(found) << c.what;
    }
}

}  // namespace
