// What every weapon family shares, one table of cases per concern: each family's shipped tunables file reads
// without a problem and is exactly what the writer makes of it.

#include <gtest/gtest.h>

#include <functional>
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
#include "arsenal/weapon_tuning.h"
#include "engine/store/files.h"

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

}  // namespace
