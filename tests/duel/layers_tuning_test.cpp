// The physics layer table with its collision matrix, and the fighter's tunables file.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "duel/fighter_tuning.h"
#include "duel/layers.h"
#include "engine/physics/physics2d.h"
#include "engine/store/files.h"
#include "engine/store/json.h"

namespace {

using namespace duel;

// One row names two layers and the verdict expected for them. The test asks for the verdict in
// both orders, so a pair needs listing once only. The last field goes into the failure message and
// plays no part in the check.
struct PairCase {
    int a, b;
    bool collide;
    const char* why;
};

TEST(DuelLayerMatrix, PairsTheDuelReliesOn) {
    const PairCase cases[] = {
        {kLayerLeftBody, kLayerLeftBody, false, "a fighter's own parts never touch"},
        {kLayerRightBody, kLayerRightBody, false,
         "nor the right fighter's (nor survival enemies among themselves)"},
        {kLayerLeftBody, kLayerLeftWeapon, false, "a weapon never reaches its own fighter"},
        {kLayerRightBody, kLayerRightWeapon, false, "likewise on the right"},
        {kLayerLeftBody, kLayerLeftBoot, false, "nor its own boots"},
        {kLayerLeftBody, kLayerRightWeapon, true, "the right weapon hits the left body"},
        {kLayerRightBody, kLayerLeftWeapon, true, "and the other way round"},
        {kLayerLeftWeapon, kLayerRightWeapon, true, "blades clash"},
        {kLayerLeftBody, kLayerRightBody, true, "bodies push each other (the ghost counter needs it)"},
        {kLayerGhost, kLayerRightWeapon, false, "a ghost part cannot be hit"},
        {kLayerGhost, kLayerLeftBody, false, "nor bumped"},
        {kLayerGhost, kLayerGround, true, "but still stands on the ground"},
        {kLayerKillZone, kLayerLeftBody, true, "kill zones see bodies"},
        {kLayerKillZone, kLayerRightBoot, true, "and boots"},
        {kLayerKillZone, kLayerGhost, true, "and ghost parts (bomb zones)"},
        {kLayerKillZone, kLayerLeftWeapon, false, "a blade dipping into a pit ends nothing"},
        {kLayerKillZone, kLayerGround, false, "zones and ground are both static"},
        {kLayerDefault, kLayerLeftBody, true, "layers outside the table collide with everything"},
        {-1, kLayerLeftBody, false, "a layer number outside 0..31 collides with nothing"},
        {kLayerLeftBody, 32, false, ""},
    };
    // Swapping the arguments also puts the out-of-range numbers -1 and 32 in both positions, so a
    // range check on the first argument alone would not pass.
    for (const PairCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "-" + std::to_string(c.b) + ": " + c.why);
        EXPECT_EQ(LayersCollide(c.a, c.b), c.collide);
        EXPECT_EQ(LayersCollide(c.b, c.a), c.collide);
    }
}

// LayersCollide holds the duel's own rule and the engine keeps a matrix of its own. Comparing the
// two over each ordered pair of engine layers also covers the numbers the duel gives no name to.
TEST(DuelLayerMatrix, RegisteringSetsTheEngineMatrixAndNames) {
    // Starting from reset settings keeps a matrix registered by an earlier test from making this
    // one pass.
    engine::Physics2D::ResetSettings();
    RegisterDuelLayers();
    RegisterDuelLayers();  // harmless twice
    for (int a = 0; a < engine::kLayerCount; ++a)
        for (int b = 0; b < engine::kLayerCount; ++b) {
            SCOPED_TRACE(std::to_string(a) + "-" + std::to_string(b));
            EXPECT_EQ(engine::Physics2D::LayersCollide(a, b), LayersCollide(a, b));
        }
    // Names are checked in both directions, name to number and number to name.
    EXPECT_EQ(engine::Physics2D::NameToLayer("Ghost"), kLayerGhost);
    EXPECT_EQ(engine::Physics2D::LayerToName(kLayerLeftWeapon), "LeftWeapon");
    // The physics settings are shared by the whole process, so without this reset the duel's names
    // and matrix would still be in place for later tests.
    engine::Physics2D::ResetSettings();
}

// The side is 0 for the left fighter, 1 for the right and -1 for a layer tied to neither. A ghost
// part gives -1, so its layer alone cannot tell whose part it is.
TEST(DuelLayerMatrix, SideOfLayer) {
    EXPECT_EQ(SideOfLayer(kLayerLeftBody), 0);
    EXPECT_EQ(SideOfLayer(kLayerLeftBoot), 0);
    EXPECT_EQ(SideOfLayer(kLayerRightWeapon), 1);
    EXPECT_EQ(SideOfLayer(kLayerGhost), -1);
    EXPECT_EQ(SideOfLayer(kLayerGround), -1);
}

// The file is read twice: first through the parser, which must find nothing to report, then as
// plain JSON, because the "default" and "meaning" texts are not part of the returned
// FighterTuning.
TEST(FighterTuningFile, TheAssetHoldsEveryTunableWithItsDefaultAndMeaning) {
    std::optional<std::string> text = engine::ReadAsset("fighter.json");
    // This has to be an ASSERT: the next steps dereference the optional, which must not happen
    // when the asset could not be read.
    ASSERT_TRUE(text.has_value());
    std::vector<std::string> problems;
    ParseFighterTuning(*text, &problems);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The documented default of each entry is the one the code falls back to.
    const engine::OrderedJson doc = engine::OrderedJson::parse(*text);
    // The loop follows the code's table rather than the file, so a tunable added to the code
    // without an entry in fighter.json makes this test fail.
    for (const TunableDef& d : FighterTunables()) {
        SCOPED_TRACE(std::string(d.group) + "." + d.key);
        const auto& e = doc.at(d.group).at(d.key);
        EXPECT_FLOAT_EQ(e.at("default").get<float>(), d.Default());
        EXPECT_FALSE(e.at("meaning").get<std::string>().empty());
    }
}

// Damage stays local to the entry that has it: the text in charge and the null in maniment cost
// only those two their values, while handSpeed beside them is still read as 7.5.
TEST(FighterTuningFile, DamagedEntriesFallBackToTheirDefaultsAndAreReported) {
    const FighterTuning defaults;
    std::vector<std::string> problems;
    FighterTuning t = ParseFighterTuning(
        R"({"control": {"handSpeed": {"value": 7.5}, "charge": {"value": "lots"}},
            "weapon": {"damage": 0.2, "maniment": {"value": null}, "sharpness": {"value": 3}},
            "body": 12})",
        &problems);
    EXPECT_FLOAT_EQ(t.handSpeed, 7.5f);
    EXPECT_FLOAT_EQ(t.damage, 0.2f);  // a bare number is read too
    // Fallbacks are compared with a default-constructed FighterTuning instead of literals, so
    // changing a default does not break this test.
    EXPECT_FLOAT_EQ(t.charge, defaults.charge);
    EXPECT_FLOAT_EQ(t.maniment, defaults.maniment);
    EXPECT_FLOAT_EQ(t.headRadius, defaults.headRadius);
    // The search is for a substring, so the reports may be worded freely as long as they contain
    // the "group.key" path.
    auto mentions = [&](const std::string& what) {
        for (const std::string& p : problems)
            if (p.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("control.charge"));
    EXPECT_TRUE(mentions("weapon.maniment"));
    // sharpness carries a plain number, yet it has to be named in the reports like the broken
    // entries.
    EXPECT_TRUE(mentions("weapon.sharpness"));
    // "body" holds the number 12 where a group of entries is expected, and the report must still
    // name the single tunable under it that lost its value.
    EXPECT_TRUE(mentions("body.headRadius"));
    EXPECT_FALSE(mentions("control.handSpeed"));
}

// Unreadable text yields one problem for the whole file, not one for each tunable; legRevSpeed is
// the sample that shows the defaults survive.
TEST(FighterTuningFile, TextThatIsNotJsonKeepsEveryDefault) {
    std::vector<std::string> problems;
    FighterTuning t = ParseFighterTuning("{ not json", &problems);
    EXPECT_FLOAT_EQ(t.legRevSpeed, FighterTuning{}.legRevSpeed);
    ASSERT_EQ(problems.size(), 1u);
    // Huge and infinite numbers never reach the physics.
    t = ParseFighterTuning(R"({"mass": {"hand": {"value": 1e300}}})", nullptr);
    // 1e300 fits a double but lies far above the largest float, about 3.4e38, so a plain
    // conversion could not keep it finite. The null list in this call also shows that reports are
    // optional.
    EXPECT_FLOAT_EQ(t.handMass, FighterTuning{}.handMass);
}

// Both changed values are exact in binary, so any difference after the round trip would come from
// the writer or the parser and not from rounding.
TEST(FighterTuningFile, WrittenTextReadsBackTheSameValues) {
    FighterTuning t;
    t.handSpeed = 5.25f;
    t.hipLimit = 52;
    std::vector<std::string> problems;
    FighterTuning back = ParseFighterTuning(WriteFighterTuning(t), &problems);
    // The writer has to produce a complete file: an entry it left out or wrote in another form
    // could show up here as a report.
    EXPECT_TRUE(problems.empty());
    EXPECT_FLOAT_EQ(back.handSpeed, 5.25f);
    EXPECT_FLOAT_EQ(back.hipLimit, 52);
}

}  // namespace
