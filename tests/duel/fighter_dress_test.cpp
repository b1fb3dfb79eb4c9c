// Dressing the fighters at duel start: whose character each side wears, the looks file behind the part
// sprites, every character of the manager's list dressed on the real fighter, the substitute character, and
// the wing and pet each side puts on.

#include "duel/fighter_dress.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "arsenal/pet_move.h"
#include "arsenal/wing_controller.h"
#include "content/prefab_fighter.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/store/files.h"
#include "framework/manager.h"
#include "tests/framework/framework_fixture.h"

namespace {

using engine::GameObject;

// ---- whose character ----

TEST(DressChoice, CharacterOfEachSideFollowsTriesAndMode) {
    // Each row gives the inputs and the id expected on each side. "what" is printed on failure, so
    // a broken row can be found without a debugger.
    struct Case {
        const char* what;
        GameMode mode;
        bool tryOn, tryForPlayerOne;
        const char* left;
        const char* right;
    };
    // The four candidate ids in the loop below ("tried", "enemy", "p1", "p2") all differ, so a
    // choice taken from the wrong field shows up as a wrong string. The last row matters most:
    // with tryOn set and tryForPlayerOne clear, the try belongs to player two, and outside
    // TwoPlayer the right side still gets "enemy".
    const Case cases[] = {
        {"story: the level's opponent", GameMode::Story, false, false, "p1", "enemy"},
        {"quick match: the found opponent", GameMode::QuickPlay, false, false, "p1", "enemy"},
        {"two players: player two's own", GameMode::TwoPlayer, false, false, "p1", "p2"},
        {"player one tries", GameMode::Story, true, true, "tried", "enemy"},
        {"player two tries", GameMode::TwoPlayer, true, false, "p1", "tried"},
        {"player two's try outside two players is not worn", GameMode::QuickPlay, true, false, "p1", "enemy"},
    };
    for (const Case& c : cases) {
        DressInput in;
        in.mode = c.mode;
        in.isTryCharacer = c.tryOn;
        in.isTryCharacer1 = c.tryForPlayerOne;
        in.idTempCharacter = "tried";
        in.idCurEnemyStory = "enemy";
        in.idCharacter = "p1";
        in.idCharacter2 = "p2";
        // The second argument picks the side: true is player one on the left, false the right
        // side.
        EXPECT_EQ(CharacterIdFor(in, true), c.left) << c.what;
        EXPECT_EQ(CharacterIdFor(in, false), c.right) << c.what;
        // Nothing here sets isIos or remoteIos, so the sprite id has to agree with the character
        // id. The next test covers the case where the two part.
        EXPECT_EQ(SpriteIdFor(in, true), c.left) << c.what;
    }
}

TEST(DressChoice, SubstituteCharacterDrawsTheDefaultOnlyWhileTheRemoteSwitchIsOff) {
    DressInput in;
    in.idCharacter = "char_venom";
    // Replacement needs both conditions: isIos true and a remote value of 0. The other two rows
    // each break one of them and must give back "char_venom".
    for (auto [isIos, remote, expected] :
         {std::tuple{true, 0, "char_default"}, std::tuple{true, 1, "char_venom"},
          std::tuple{false, 0, "char_venom"}}) {
        in.isIos = isIos;
        in.remoteIos = remote;
        EXPECT_EQ(SpriteIdFor(in, true), expected);
        EXPECT_EQ(CharacterIdFor(in, true), "char_venom");  // the extras still follow the real id
    }
}

// ---- the looks ----

std::vector<std::string> ManagerCharacterIds() {
    // A function that returns a value can't use ASSERT_, which needs a void return, hence EXPECT_.
    // If loading fails the test is still marked failed, even when the loop over the returned ids
    // has nothing to visit.
    Manager::Setting s;
    EXPECT_TRUE(LoadManagerSetting(s));
    return s.listIdCharacter;
}

TEST(CharacterLooks, EveryCharacterOfTheManagersListHasALookOfItsOwn) {
    std::vector<std::string> problems;
    std::optional<std::string> text = engine::ReadAsset("characters.json");
    ASSERT_TRUE(text);
    CharacterLooks looks = ParseCharacterLooks(*text, &problems);
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    const FighterPartSizes sizes;
    // Holds one signature per character already visited, in part order. Two characters collide
    // only if all their parts match one by one.
    std::set<std::vector<std::string>> seen;
    for (const std::string& id : ManagerCharacterIds()) {
        const CharacterLook* look = looks.Find(id);
        ASSERT_NE(look, nullptr) << id;
        // Its seven parts, told apart from every other character's by their colours and shapes.
        std::vector<std::string> signature;
        for (const engine::Shape& part : CharacterPartShapes(*look, sizes)) {
            ASSERT_FALSE(part.parts.empty()) << id;
            std::string sig;
            // Only the kind and the red, green and blue of each shape enter the signature.
            // Position, size and alpha don't, so two characters that differ in those alone count
            // as looking the same.
            for (const engine::ShapePart& p : part.parts)
                sig += std::to_string(static_cast<int>(p.kind)) + ":" + std::to_string(p.color.r) + "," +
                       std::to_string(p.color.g) + "," + std::to_string(p.color.b) + ";";
            signature.push_back(sig);
        }
        // insert() returns false in second when an equal signature is already in the set, which is
        // how a duplicate look is caught.
        EXPECT_TRUE(seen.insert(signature).second) << id << " looks like another character";
    }
}

TEST(CharacterLooks, DamagedEntriesFallBackToTheDefaultLook) {
    // Five entries, each after the first with its own damage: bad values in "a", a repeated "a",
    // one with no id, and "b" with nothing but an id. The default entry carries a belt so that the
    // test can tell whether accessories are inherited.
    const std::string text = R"({"characters": [
        {"id": "char_default", "skin": "#102030", "head": "square", "accessories": ["belt"]},
        {"id": "a", "body": "red", "head": "cube", "accessories": ["jetpack", "cape"]},
        {"id": "a", "body": "#ffffff"},
        {"skin": "#000000"},
        {"id": "b"}
    ]})";
    std::vector<std::string> problems;
    CharacterLooks looks = ParseCharacterLooks(text, &problems);
    ASSERT_NE(looks.Find("a"), nullptr);
    const CharacterLook& a = *looks.Find("a");
    const CharacterLook& d = *looks.Find("char_default");
    EXPECT_EQ(a.body, d.body);  // "red" is not a colour
    EXPECT_EQ(a.skin, d.skin);  // missing: the default's
    EXPECT_EQ(a.head, d.head);  // unknown shape
    // "jetpack" is dropped alone and "cape" survives. This also shows that the first "a" wins,
    // since the repeated entry lists no accessories.
    EXPECT_EQ(a.accessories, std::vector<std::string>{"cape"});
    EXPECT_TRUE(looks.Find("b")->accessories.empty());  // accessories are a character's own
    // Of five entries, char_default, the first "a" and "b" remain; the repeat and the entry
    // without an id are left out.
    EXPECT_EQ(looks.characters.size(), 3u);
    // Searches by substring, so neither the order of the problems nor the rest of their wording
    // matters to the checks below.
    auto has = [&](const std::string& part) {
        for (const std::string& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("a: colour \"body\""));
    EXPECT_TRUE(has("a: unknown head shape"));
    EXPECT_TRUE(has("unknown accessory \"jetpack\""));
    EXPECT_TRUE(has("a: listed twice"));
    EXPECT_TRUE(has("a look without an id"));

    // Text that can't be used as a whole still yields a list holding the default look, so callers
    // always have something to draw.
    for (const char* broken : {"", "[1, 2]", "{\"characters\": 3}"}) {
        CharacterLooks fallback = ParseCharacterLooks(broken);
        ASSERT_EQ(fallback.characters.size(), 1u) << broken;
        EXPECT_EQ(fallback.characters[0].id, "char_default");
    }
}

// ---- dressing the real fighters ----

class DressScene : public test::FrameworkTest {
protected:
    // remoteIosValue is static and outlives a single test, so it is cleared on both sides of each
    // one. Without that, the lambda set by the substitute test would change what later tests draw.
    void SetUp() override {
        FrameworkTest::SetUp();
        StartGame();
        ReSkinCharacter::remoteIosValue = nullptr;
    }
    void TearDown() override {
        ReSkinCharacter::remoteIosValue = nullptr;
        FrameworkTest::TearDown();
    }
    // Loads the sandbox duel and runs its first frame; returns the fighters' dressings.
    std::pair<ReSkinCharacter*, ReSkinCharacter*> Dress() {
        Engine().LoadScene(content::kDuelSandboxScene);
        Step(1);
        return {engine::FindObject("Perso")->GetComponent<ReSkinCharacter>(),
                engine::FindObject("Perso 2")->GetComponent<ReSkinCharacter>()};
    }
    // An ASSERT_ in here leaves this helper only; the calling test carries on with its next line.
    static void ExpectDressedAs(const ReSkinCharacter& dress, const std::string& id) {
        auto parts = dress.PartRenderers();
        ASSERT_EQ(parts.size(), 11u);
        for (auto [renderer, suffix] : parts) {
            ASSERT_NE(renderer, nullptr) << suffix;
            ASSERT_NE(renderer->sprite, nullptr) << id << suffix;
            EXPECT_EQ(renderer->sprite->fullName(), "characters/" + id + suffix);
        }
    }
    // Returns the index of the one active wing, 0 when none is on, and -1 when several are. With
    // wings 3 and 5 active, "on" goes 0, 3, -1. Slot 0 being active reads the same as none, and
    // null slots are skipped.
    static int ActiveWing(const ReSkinCharacter& dress) {
        int on = 0;
        for (size_t j = 0; j < dress.listWings.size(); ++j)
            if (dress.listWings[j] && dress.listWings[j]->activeSelf()) on = on ? -1 : static_cast<int>(j);
        return on;
    }
};

TEST_F(DressScene, EveryCharacterIdGivesEachBodyPartItsSprite) {
    Manager& m = Manager::Instance();
    m.gameMode = GameMode::TwoPlayer;
    const std::vector<std::string>& ids = m.setting.listIdCharacter;
    ASSERT_FALSE(ids.empty());
    for (size_t i = 0; i < ids.size(); ++i) {
        Manager::database->idCharacter = ids[i];
        // The right side wears the next id, wrapping to the first at the end, so each id is tried
        // on both sides and, with two or more ids, the sides differ.
        Manager::database->idCharacter2 = ids[(i + 1) % ids.size()];
        auto [left, right] = Dress();
        ExpectDressedAs(*left, ids[i]);
        ExpectDressedAs(*right, ids[(i + 1) % ids.size()]);
    }
}

TEST_F(DressScene, UnknownOrEmptyIdsAreDrawnAsTheDefaultCharacter) {
    Manager& m = Manager::Instance();
    m.gameMode = GameMode::Story;
    Manager::database->idCharacter = "";
    // In Story mode the right side takes its id from here, so one load covers an empty id on the
    // left and an unlisted one on the right.
    m.idCurEnemyStory = "char_nobody";
    auto [left, right] = Dress();
    ExpectDressedAs(*left, "char_default");
    // An id outside the list is given the default look under its own name.
    ExpectDressedAs(*right, "char_nobody");
    EXPECT_EQ(right->characterId, "char_nobody");
}

TEST_F(DressScene, SubstituteCharacterKeepsTheAuraOfTheRealOne) {
    Manager& m = Manager::Instance();
    m.gameMode = GameMode::Story;
    m.isIos = true;
    Manager::database->idCharacter = "char_goku";
    auto [left, right] = Dress();
    ExpectDressedAs(*left, "char_default");
    ASSERT_FALSE(left->listFxGoku.empty());
    EXPECT_TRUE(left->listFxGoku[0]->activeSelf());
    EXPECT_FALSE(left->listFxLuffy[0]->activeSelf());

    // Must be set before Dress(), because the choice is made while the scene starts. isIos stays
    // true, so the remote value is the only thing that changes between the two loads.
    ReSkinCharacter::remoteIosValue = [] { return 1; };
    auto [left2, right2] = Dress();
    ExpectDressedAs(*left2, "char_goku");
}

TEST_F(DressScene, WingsFollowEachSidesChoice) {
    Manager& m = Manager::Instance();
    Manager::database->idWing1 = 3;
    Manager::database->idWing2 = 5;
    m.gameMode = GameMode::Story;
    auto [left, right] = Dress();
    ASSERT_EQ(left->listWings.size(), 7u);
    EXPECT_EQ(ActiveWing(*left), 3);
    EXPECT_EQ(ActiveWing(*right), 5);  // the story opponent wears player two's wing
    EXPECT_EQ(left->listWings[3]->GetComponent<WingController>()->numberWing, 3);

    // A quick-match opponent keeps what its first round drew.
    m.gameMode = GameMode::QuickPlay;
    // A round after the first. idWing2 is still 5 from above, yet the right side must show wing 1
    // or none, depending on the cached flag.
    m.curBo = 1;
    for (bool cached : {true, false}) {
        m.cacheWingOnline = cached;
        auto [l, r] = Dress();
        EXPECT_EQ(ActiveWing(*r), cached ? 1 : 0);
    }
    // A wing number past the list switches every wing off.
    m.gameMode = GameMode::Story;
    // The list has seven slots, so 40 matches no index and ActiveWing reports 0.
    Manager::database->idWing1 = 40;
    EXPECT_EQ(ActiveWing(*Dress().first), 0);
}

TEST_F(DressScene, PetsStartWithTheirKindAndTheTutorialShowsPetThree) {
    Manager& m = Manager::Instance();
    const std::vector<std::string>& names = m.setting.listIdAnimationPet;
    // Guards names[1] and names[2] below.
    ASSERT_GE(names.size(), 3u);
    m.gameMode = GameMode::TwoPlayer;
    Manager::database->isFirstTut = true;
    Manager::database->idPet1 = 0;
    // Pet numbers start at 1 and 0 means no pet, so number 2 plays names[1].
    Manager::database->idPet2 = 2;
    auto [left, right] = Dress();
    EXPECT_FALSE(left->animPet->gameObject().activeSelf());
    ASSERT_TRUE(right->animPet->gameObject().activeSelf());
    EXPECT_EQ(right->animPet->currentStateName(), names[1]);
    EXPECT_EQ(right->animPet->gameObject().GetComponent<PetMove>()->typePet, TypePet::Drone4);

    // The first-run tutorial: pet number 3 for player one whatever was chosen, no random pet opposite.
    m.gameMode = GameMode::QuickPlay;
    m.curBo = 0;
    Manager::database->isFirstTut = false;
    Manager::database->idPet1 = 5;
    auto [tl, tr] = Dress();
    PetMove* pet = tl->animPet->gameObject().GetComponent<PetMove>();
    EXPECT_EQ(pet->typePet, TypePet::Ulong);
    EXPECT_EQ(pet->animationName, names[2]);
    // -1 marks that no pet was drawn for the opponent, unlike the 0 that a number past the list is
    // turned into further down.
    EXPECT_EQ(tr->petNumber, -1);
    EXPECT_FALSE(tr->animPet->gameObject().activeSelf());

    // A saved pet number past the list starts nothing.
    m.gameMode = GameMode::TwoPlayer;
    Manager::database->isFirstTut = true;
    Manager::database->idPet1 = 99;
    auto [bl, br] = Dress();
    EXPECT_EQ(bl->petNumber, 0);
    EXPECT_FALSE(bl->animPet->gameObject().activeSelf());
}

}  // namespace
