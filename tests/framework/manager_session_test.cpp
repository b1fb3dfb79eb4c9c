// The manager during a session: saving on pause and quit with the play-time booking, and its small
// services (look-ups, toast, internet test, time text, avatar).

#include <gtest/gtest.h>

#include <string>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/store/files.h"
#include "engine/store/png.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toast.h"
#include "framework/constant.h"
#include "tests/framework/framework_fixture.h"

namespace {

using test::FrameworkTest;

// Drives the manager through whole runs of the game and checks what it leaves in the saved record,
// in memory and on screen. Most tests start the real first scene, move the clock, then pause or
// quit, which makes the manager book play time and save. Expected values are then read from the
// stored text as well as from the live database, so a change that never reached storage shows up.
// The later tests call the manager's look-ups and services directly.
class ManagerSessionTest : public FrameworkTest {
protected:
    // Steps until the game clock has run `seconds` since the engine started (0.02 s frames).
    void RunUntil(double seconds) {
        while (engine::Time::unscaledTime() + 1e-4 < seconds) Engine().RunFrame();
    }
    // Parses the stored text afresh on every call, so it sees the last save and not the live
    // database. It also works after QuitGame, since the preference store stays open until
    // TearDown.
    static int SavedInt(const char* key) { return SavedJson()[key].get<int>(); }
};

// The clock stands at 90.7 s, so 90 whole seconds are booked. The level time stays 0 because the
// active scene is the menu and not the duel.
TEST_F(ManagerSessionTest, PausingInTheMenuBooksWholeSecondsOfPlayOnlyAndSavesThem) {
    StartGame();
    ASSERT_EQ(Engine().ActiveScene().name(), "Menu1");
    RunUntil(90.7);
    Engine().SetApplicationPaused(true);
    EXPECT_EQ(Manager::database->TimePlay(), 90);
    EXPECT_EQ(Manager::database->TimePlayLevel(), 0);
    // Booked before the save, so a process killed while suspended keeps it.
    EXPECT_EQ(SavedInt("_timePlay"), 90);
    EXPECT_EQ(SavedInt("_timePlayLevel"), 0);
    EXPECT_EQ(Analytics().UserProperty("time_play"), "90");
}

TEST_F(ManagerSessionTest, PausingInTheDuelSceneBooksTheTimeSinceTheDuelStartedToo) {
    Manager& m = StartGame();
    RunUntil(90.7);
    // The pause comes while the duel scene is the active one, its duel having started at 10.2 s.
    Engine().LoadScene("GamePlay");
    // Set by hand, after the scene load, to give the duel a known start. 90.7 - 10.2 = 80.5 s, of
    // which 80 are booked.
    m.lastTimePlayLevel = 10.2f;
    Engine().SetApplicationPaused(true);
    EXPECT_EQ(Manager::database->TimePlay(), 90);
    EXPECT_EQ(Manager::database->TimePlayLevel(), 80);
    EXPECT_EQ(SavedInt("_timePlayLevel"), 80);
    // The mark moves on by the booked 80 s only, from 10.2 to 90.2, which leaves the half second
    // for the next booking. The tolerance absorbs float rounding.
    EXPECT_NEAR(m.lastTimePlayLevel, 90.2f, 1e-3f);
}

TEST_F(ManagerSessionTest, FractionsOfASecondCarryOverToTheNextBooking) {
    StartGame();
    RunUntil(90.7);
    Engine().SetApplicationPaused(true);
    Engine().SetApplicationPaused(false);
    // The target counts from the engine's start, so this adds 0.8 s. With the 0.7 s left from the
    // first booking that makes 1.5 s and books one more second; dropping the remainder at the
    // pause would book none.
    RunUntil(91.5);
    Engine().SetApplicationPaused(true);
    EXPECT_EQ(Manager::database->TimePlay(), 91);  // the whole of 91.5 s, not 90 + 0
}

TEST_F(ManagerSessionTest, PauseSavesAndResumeDoesNothing) {
    StartGame();
    Manager::database->SetCoin(1234);
    Engine().SetApplicationPaused(true);
    EXPECT_EQ(SavedInt("_coin"), 1234);
    // Changed in memory only, so a resume that saved would turn the stored 1234 into 99.
    Manager::database->SetCoin(99);
    Engine().SetApplicationPaused(false);
    EXPECT_EQ(SavedInt("_coin"), 1234);
}

TEST_F(ManagerSessionTest, QuittingSavesTheRecordWithThePlayTime) {
    StartGame();
    Manager::database->SetGem(321);
    GameParameter::controllVersion = ControllVersion::OneHand;
    RunUntil(12.5);
    // This destroys the engine but leaves the preferences open, so the StartGame below builds a
    // new engine over the same saved data.
    QuitGame();
    EXPECT_EQ(SavedInt("_gem"), 321);
    EXPECT_EQ(SavedInt("control"), 0);
    EXPECT_EQ(SavedInt("_timePlay"), 12);
    // The next run reads what the quit saved.
    StartGame();
    EXPECT_EQ(Manager::database->Gem(), 321);
    EXPECT_EQ(GameParameter::controllVersion, ControllVersion::OneHand);
}

TEST_F(ManagerSessionTest, ConvertTimeToStringWritesHoursMinutesAndSeconds) {
    // Hours are padded to two digits but may grow to three, as 360000 / 3600 = 100 shows. 3725
    // splits into 1 h, 2 min and 5 s, and a negative time reads as zero.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00"},      {59, "00:00:59"},      {60, "00:01:00"},    {600, "00:10:00"},
        {3599, "00:59:59"},   {3725, "01:02:05"},    {35999, "09:59:59"}, {36000, "10:00:00"},
        {359999, "99:59:59"}, {360000, "100:00:00"}, {-5, "00:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Manager::ConvertTimeToString(seconds), text) << seconds;
}

TEST_F(ManagerSessionTest, GetCharacterByIndexGuardsItsIndex) {
    Manager& m = StartGame();
    const int count = static_cast<int>(m.setting.listIdCharacter.size());
    ASSERT_NE(m.GetCharacterByIndex(0), nullptr);
    EXPECT_EQ(m.GetCharacterByIndex(0)->id, m.setting.listIdCharacter[0]);
    EXPECT_EQ(m.GetCharacterByIndex(count - 1)->id, m.setting.listIdCharacter.back());
    // The count is the first index past the end, so it and -1 test both edges; either must give
    // null and not an out-of-range read.
    EXPECT_EQ(m.GetCharacterByIndex(count), nullptr);
    EXPECT_EQ(m.GetCharacterByIndex(-1), nullptr);
}

TEST_F(ManagerSessionTest, TheLockedWeaponListHoldsTheRecordsOwnEntries) {
    // 40 weapons with the first 3 unlocked leave 37 locked, the first of them at index 3.
    Manager& m = StartGameWith(SmallSetting(3, 40, 3));
    auto locked = m.GetListWeaponNotUnlock();
    ASSERT_EQ(locked.size(), 37u);
    EXPECT_EQ(locked[0], &Manager::database->weapons[3]);
    // The list holds pointers into the database, so a write through it must show in the record
    // itself.
    locked[0]->countVideo = 2;
    EXPECT_EQ(Manager::database->weapons[3].countVideo, 2);
}

TEST_F(ManagerSessionTest, AvatarLookupsUseTheAtlasSpriteNames) {
    engine::Shape dot;
    dot.Circle({0, 0}, 0.5f, engine::Color::White());
    const engine::Sprite* venom = engine::Sprites::Register("characters", "char_venom", dot);
    // Weapon sprites are numbered from one while the index starts at zero, so index 0 finds "_1".
    // Wings and pets use their index unchanged.
    const engine::Sprite* weapon1 = engine::Sprites::Register("weapons", "_1", dot);
    const engine::Sprite* wing2 = engine::Sprites::Register("wings", "wing2", dot);
    const engine::Sprite* pet3 = engine::Sprites::Register("pets", "pet3", dot);
    Manager& m = StartGame();
    EXPECT_EQ(m.GetAvatarSprite("char_venom"), venom);
    EXPECT_EQ(m.GetAvatarWeapon(0), weapon1);
    EXPECT_EQ(m.GetAvatarWing(2), wing2);
    EXPECT_EQ(m.GetAvatarPet(3), pet3);
    EXPECT_EQ(m.GetAvatarSprite("char_nobody"), nullptr);
    // The largest int has no successor, so adding one for the sprite name would overflow; the
    // look-up must still return null.
    EXPECT_EQ(m.GetAvatarWeapon(2147483647), nullptr);
    EXPECT_EQ(m.GetAvatarWing(-1), nullptr);
}

TEST_F(ManagerSessionTest, ShowMessageShowsAToast) {
    StartGame();
    Manager::ShowMessage(Constant::NOTI_NOT_ENOUGH_COIN);
    EXPECT_EQ(engine::ui::LastToast(), "Not enough coins!");
    EXPECT_EQ(Manager::LastMessage(), "Not enough coins!");
}

TEST_F(ManagerSessionTest, CheckInternetCallsOneActionOrShowsTheNoInternetToast) {
    StartGame();
    struct Case {
        bool reachable;
        bool withNoInternet;
        int connected, offline;
        const char* toast;
    };
    const Case cases[] = {
        {true, true, 1, 0, ""},
        {false, true, 0, 1, ""},
        {false, false, 0, 0, "No internet connection!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reachable) + std::to_string(c.withNoInternet));
        // Toasts and the last message outlive a case, so both are reset here; otherwise a text
        // from an earlier case could pass for this one's.
        engine::ui::ClearToasts();
        Manager::ShowMessage("");
        engine::net::SetReachableOverride(c.reachable);
        int connected = 0, offline = 0;
        // Left empty unless the case supplies a handler; an empty function is what makes the
        // offline path show the toast.
        std::function<void()> noInternet;
        if (c.withNoInternet) noInternet = [&] { ++offline; };
        Manager::CheckInternet([&] { ++connected; }, noInternet);
        // The counters are read right after the call, so the chosen action has to run before
        // CheckInternet returns.
        EXPECT_EQ(connected, c.connected);
        EXPECT_EQ(offline, c.offline);
        EXPECT_EQ(Manager::LastMessage(), c.toast);
    }
}

TEST_F(ManagerSessionTest, TheAvatarFileIsShownWhenItIsAPictureAndLeftEmptyOtherwise) {
    Manager& m = StartGame();
    auto* raw = Engine().ActiveScene().CreateObject("Avatar")->AddComponent<engine::ui::RawImage>();

    EXPECT_FALSE(m.SetAvatarLocal(raw));  // no file yet
    EXPECT_EQ(raw->texture, nullptr);

    // The file now exists but cannot be decoded, which must fail like a missing one and leave the
    // texture unset.
    ASSERT_TRUE(engine::WriteDataFile(Manager::kAvatarFile, "this is not a png"));
    EXPECT_FALSE(m.SetAvatarLocal(raw));
    EXPECT_EQ(raw->texture, nullptr);

    engine::Image picture;
    picture.width = 2;
    picture.height = 3;
    // Four bytes for each of the 2 x 3 pixels, 24 in all. Unequal sides let the size checks below
    // catch swapped dimensions.
    picture.rgba.assign(2 * 3 * 4, 200);
    const auto png = engine::EncodePng(picture);
    ASSERT_TRUE(png);
    ASSERT_TRUE(engine::WriteDataFile(Manager::kAvatarFile, *png));
    EXPECT_TRUE(m.SetAvatarLocal(raw));
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_EQ(raw->texture->width(), 2);
    EXPECT_EQ(raw->texture->height(), 3);

    // A valid picture is on disk by now, so only the null target can cause this failure.
    EXPECT_FALSE(m.SetAvatarLocal(nullptr));
}

}  // namespace
