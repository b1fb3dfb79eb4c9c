// The game's synthesized clips, the screens' sound manager under the saved mute setting, the duel's volume
// followers and the older sound switch, all on the silent backend: what plays is read from the sources and
// the count of started sounds.

#include "framework/sound/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "duel/game_manager.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "framework/game_parameter.h"
#include "framework/sound/audio_control.h"
#include "framework/sound/game_clips.h"
#include "framework/sound/sound_manager.h"
#include "tests/support/temp_dir.h"

using engine::AudioSource;

namespace {

// Plays the game's sounds on the silent backend and checks clips, volumes, play positions and the
// number of voices started. Each test gets a new engine and its own preference directory. LoadMenu
// builds a scene with a SoundManager and runs one frame, so the manager has applied the saved mute
// setting before a test uses it. The volume follower tests extend this fixture with duel-like
// scenes, and the clip tests at the end need no engine at all.
class SoundTest : public ::testing::Test {
protected:
    // The preference store is shared by the whole process, so it is opened on this test's
    // directory here and closed again in TearDown, before that directory is removed.
    void SetUp() override { ASSERT_TRUE(engine::Prefs::Get().Open(dir.path())); }
    void TearDown() override { engine::Prefs::Get().Close(); }

    // Loads a scene holding a SoundManager set up as the scenes set it up, and runs its first frame.
    SoundManager& LoadMenu(float coinVolume = 1) {
        // The counter gives each load a scene name of its own, because one test may call this
        // several times with different volumes.
        const std::string name = std::string("Menu") + std::to_string(++scenes);
        // The builder captures this call's locals by reference, so the scene has to be loaded
        // before the function returns and must not be loaded again by name later.
        engine.RegisterScene(name, [&](engine::Scene& s) {
            auto* sm = s.CreateObject("SoundManager")->AddComponent<SoundManager>();
            sm->BuildDefaultSources();
            sm->sourceCoin->SetVolume(coinVolume);
        });
        engine.LoadScene(name);
        // The manager takes over the mute setting in its first frame; before that its sources keep
        // the volumes they were built with.
        engine.RunFrame();
        return SoundManager::Instance();
    }

    // Declared before the engine, so it is destroyed after it.
    test::TempDir dir;
    engine::Engine engine;
    int scenes = 0;
};

TEST_F(SoundTest, MusicMuteSilencesMusicAndClicksButNotTheCoin) {
    struct Case {
        int musicMute;
        float musicAndClicks;
    };
    // The value 7 shows that a nonzero setting other than 1 mutes as well.
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{7, 0}}) {
        engine::Prefs::Get().SetInt(GameParameter::MusicMute, c.musicMute);
        // The coin gets 0.6 because that differs from both 0 and 1, the volumes the mute setting
        // gives the other two sources. Had the manager touched the coin source, it would show.
        SoundManager& sm = LoadMenu(0.6f);
        EXPECT_EQ(sm.sourceBG->volume(), c.musicAndClicks) << c.musicMute;
        EXPECT_EQ(sm.sourceButton->volume(), c.musicAndClicks) << c.musicMute;
        EXPECT_EQ(sm.sourceCoin->volume(), 0.6f) << c.musicMute;
        // Muted or not, the clips start: at volume 0 they are simply not heard.
        sm.PlaySoundBG(TypeSoundBG::Menu);
        sm.PlaySoundClickButton(TypeSoundClick::Button);
        sm.PlaySoundCoin();
        EXPECT_TRUE(sm.sourceBG->isPlaying());
        EXPECT_TRUE(sm.sourceButton->isPlaying());
        EXPECT_TRUE(sm.sourceCoin->isPlaying());
        EXPECT_GT(sm.sourceCoin->effectiveVolume(), 0);
    }
}

TEST_F(SoundTest, SettingsChangeTakesEffectWithoutRestartingTheMusic) {
    SoundManager& sm = LoadMenu();
    sm.PlaySoundBG(TypeSoundBG::Menu);
    engine.RunFrames(10);
    engine::Prefs::Get().SetInt(GameParameter::MusicMute, 1);
    // Reads the saved setting again and applies it to the sources at once, with no frame needed in
    // between.
    sm.SetupMusic();
    EXPECT_EQ(sm.sourceBG->volume(), 0);
    EXPECT_TRUE(sm.sourceBG->isPlaying());
    // Ten frames of 0.02 s put the music at 0.2 s. A restart would have set it back to 0.
    EXPECT_NEAR(sm.sourceBG->time(), 0.2, 1e-6);
    engine::Prefs::Get().SetInt(GameParameter::MusicMute, 0);
    sm.SetupMusic();
    EXPECT_EQ(sm.sourceBG->volume(), 1);
}

TEST_F(SoundTest, ClickTypesPlayTheirClips) {
    SoundManager& sm = LoadMenu();
    struct Case {
        TypeSoundClick type;
        engine::AudioClipRef expected;
    };
    // The order matters for the last entry: an unknown type leaves the clip alone, so it must come
    // right after ButtonCharacter to expect that clip.
    const std::vector<Case> cases{
        {TypeSoundClick::Button, GameClips::Get("click")},
        {TypeSoundClick::Back, GameClips::Get("back")},
        {TypeSoundClick::ButtonWeapon, GameClips::Get("click_weapon")},
        {TypeSoundClick::ButtonCharacter, GameClips::Get("click_character")},
        {static_cast<TypeSoundClick>(9), GameClips::Get("click_character")},  // unknown: the clip stays
    };
    for (const Case& c : cases) {
        // Counting voices shows that a sound started even where the clip does not change, as in
        // the last case.
        const uint64_t before = engine::Audio::VoicesStarted();
        sm.PlaySoundClickButton(c.type);
        EXPECT_EQ(sm.sourceButton->clip, c.expected) << static_cast<int>(c.type);
        EXPECT_TRUE(sm.sourceButton->isPlaying());
        EXPECT_EQ(engine::Audio::VoicesStarted(), before + 1) << "each click is heard";
    }
}

TEST_F(SoundTest, ClickCutsOffTheSoundBeforeIt) {
    SoundManager& sm = LoadMenu();
    sm.PlayRunSlotMachine();
    // Lets the reel sound run for 0.1 s, so a position of 0 afterwards proves that the click
    // started from its beginning.
    engine.RunFrames(5);
    sm.PlaySoundClickButton(TypeSoundClick::Back);
    EXPECT_EQ(sm.sourceButton->clip, sm.clipClickButtonBack);
    EXPECT_NEAR(sm.sourceButton->time(), 0, 1e-9);
    // The back click is 0.14 s: over after seven frames, and nothing of the reels is left.
    engine.RunFrames(7);
    EXPECT_FALSE(sm.sourceButton->isPlaying());
    // Sounds layered on the source as one-shots are counted apart from its main clip, so this
    // catches a reel sound left running that way.
    EXPECT_EQ(sm.sourceButton->oneShotsPlaying(), 0);
}

TEST_F(SoundTest, MusicTypesPlayTheirLoopsFromTheStart) {
    SoundManager& sm = LoadMenu();
    struct Case {
        TypeSoundBG type;
        const char* clip;
    };
    // The unknown type comes last for the same reason as with the clicks: it keeps the slot
    // machine's music, but still starts it from the beginning.
    for (Case c :
         {Case{TypeSoundBG::Menu, "music_menu"}, Case{TypeSoundBG::Gameplay, "music_gameplay"},
          Case{TypeSoundBG::SlotMachine, "music_slot"}, Case{static_cast<TypeSoundBG>(-1), "music_slot"}}) {
        sm.PlaySoundBG(c.type);
        EXPECT_EQ(sm.sourceBG->clip, GameClips::Get(c.clip));
        EXPECT_NEAR(sm.sourceBG->time(), 0, 1e-9);
        // Moves the music on by 0.06 s, so the zero position checked in the next round can only
        // come from a restart.
        engine.RunFrames(3);
    }
    // Music loops: still playing long after one pass.
    engine.RunFrames(static_cast<int>(sm.sourceBG->clip->length() / engine::kFixedStep) + 10);
    EXPECT_TRUE(sm.sourceBG->isPlaying());
}

TEST_F(SoundTest, CoinsInQuickSuccessionMakeOneSound) {
    SoundManager& sm = LoadMenu();
    const uint64_t before = engine::Audio::VoicesStarted();
    sm.PlaySoundCoin();
    // One frame is shorter than the coin clip, so the second request arrives while the first still
    // sounds and is dropped.
    engine.RunFrame();
    sm.PlaySoundCoin();
    EXPECT_EQ(engine::Audio::VoicesStarted(), before + 1);
    // Once the coin is over, the next coin sounds again.
    while (sm.sourceCoin->isPlaying()) engine.RunFrame();
    sm.PlaySoundCoin();
    EXPECT_EQ(engine::Audio::VoicesStarted(), before + 2);
}

// Reels, win and lose share the button's source, so each one replaces the clip before it and only
// the latest is set.
TEST_F(SoundTest, SlotMachineSoundsGoOnTheClickSource) {
    SoundManager& sm = LoadMenu();
    sm.PlayRunSlotMachine();
    EXPECT_EQ(sm.sourceButton->clip, GameClips::Get("slot_spin"));
    sm.PlayRewardSlotMachine();
    EXPECT_EQ(sm.sourceButton->clip, GameClips::Get("win"));
    sm.PlayRewardFalseSlotMachine();
    EXPECT_EQ(sm.sourceButton->clip, GameClips::Get("lose"));
    EXPECT_TRUE(sm.sourceButton->isPlaying());
}

TEST_F(SoundTest, SceneWithoutAManagerGetsOneThatStillPlays) {
    engine.RegisterScene("Bare", [](engine::Scene& s) { s.CreateObject("nothing"); });
    engine.RegisterScene("Other", [](engine::Scene& s) { s.CreateObject("nothing"); });
    // Muted before the manager exists, so the new manager has to read the setting by itself.
    engine::Prefs::Get().SetInt(GameParameter::MusicMute, 1);
    engine.LoadScene("Bare");
    SoundManager& made = SoundManager::Instance();
    EXPECT_EQ(made.gameObject().name(), "SoundManager (Singleton)");
    made.PlaySoundClickButton(TypeSoundClick::Button);
    // A manager made on demand must have its sources and clips ready at once, since no frame has
    // run yet.
    EXPECT_TRUE(made.sourceButton->isPlaying());
    engine.RunFrame();
    EXPECT_EQ(made.sourceButton->volume(), 0) << "it follows the mute setting from its first frame";
    // The created manager is persistent, so it stays the same instance after the load and can
    // still start music.
    engine.LoadScene("Other");
    EXPECT_EQ(&SoundManager::Instance(), &made);
    made.PlaySoundBG(TypeSoundBG::Gameplay);
    EXPECT_TRUE(made.sourceBG->isPlaying());
}

TEST_F(SoundTest, ManagerWhoseSourcesAreGoneActsOnNothing) {
    engine.RegisterScene("Split", [](engine::Scene& s) {
        // The sources sit on an object of their own, so they can be destroyed while the manager
        // lives on.
        engine::GameObject* speakers = s.CreateObject("speakers");
        auto* sm = s.CreateObject("SoundManager")->AddComponent<SoundManager>();
        // Sets the clips without creating sources, so a missing source is the only thing that can
        // keep the calls below silent.
        sm->UseDefaultClips();
        sm->sourceBG = speakers->AddComponent<AudioSource>();
        sm->sourceButton = speakers->AddComponent<AudioSource>();
        sm->sourceCoin = speakers->AddComponent<AudioSource>();
    });
    engine.LoadScene("Split");
    engine.RunFrame();
    SoundManager& sm = SoundManager::Instance();
    engine::Destroy(engine::ActiveScene().Find("speakers"));
    // Taken before the calls, so one voice started by any of them would change the count.
    const uint64_t started = engine::Audio::VoicesStarted();
    sm.SetupMusic();
    sm.PlaySoundBG(TypeSoundBG::Menu);
    sm.PlaySoundClickButton(TypeSoundClick::Back);
    sm.PlaySoundCoin();
    sm.PlayRunSlotMachine();
    sm.PlayRewardSlotMachine();
    sm.PlayRewardFalseSlotMachine();
    engine.RunFrames(3);
    // Nothing sounded, and the manager made itself no new sources behind the scene's back.
    EXPECT_EQ(engine::Audio::VoicesStarted(), started);
    EXPECT_FALSE(sm.sourceBG);
    EXPECT_FALSE(sm.sourceButton);
    EXPECT_FALSE(sm.sourceCoin);
    EXPECT_TRUE(engine::FindObjectsOfType<AudioSource>(true).empty());
    EXPECT_EQ(sm.gameObject().GetComponent<AudioSource>(), nullptr);
}

// ----- the duel's volume followers

class VolumeFollowerTest : public SoundTest {
protected:
    // A duel-like scene: the carrier, and a sound object with a follower of the given kind.
    template <class Follower>
    Follower* Load(bool withCarrier, float divisor = 1) {
        // The builder fills this in during LoadScene, which is why the load must come before the
        // return.
        Follower* follower = nullptr;
        const std::string name = std::string("Duel") + std::to_string(++scenes);
        engine.RegisterScene(name, [&](engine::Scene& s) {
            // The carrier survives loads, as it does when it comes from the first scene.
            if (withCarrier && !GameManager::instance)
                s.CreateObject("GameManager")->AddComponent<GameManager>();
            engine::GameObject* fx = s.CreateObject("SoundEffect");
            AudioSource* source = fx->AddComponent<AudioSource>();
            // A starting volume of 0.9 differs from the values the followers are expected to set,
            // so an untouched source can be recognized.
            source->SetVolume(0.9f);
            follower = fx->AddComponent<Follower>();
            follower->source = source;
            // Only SoundMusic has this member. The compile-time check keeps the line out of the
            // version for Sound, which would not compile with it.
            if constexpr (std::is_same_v<Follower, SoundMusic>) follower->VolumexD = divisor;
        });
        engine.LoadScene(name);
        return follower;
    }
};

TEST_F(VolumeFollowerTest, SoundCopiesTheCarrierVolumeEveryFrame) {
    Sound* sound = Load<Sound>(true);
    GameManager::instance->Volume = 0.5f;
    // The follower copies the volume when a frame runs, so each change needs one before the source
    // is read.
    engine.RunFrame();
    EXPECT_EQ(sound->source->volume(), 0.5f);
    GameManager::instance->Volume = 0;  // the duel's sound button
    engine.RunFrame();
    EXPECT_EQ(sound->source->volume(), 0);
    // The scene never sets this handle; the follower looks up the carrier itself and keeps it.
    EXPECT_EQ(sound->gManag, GameManager::instance.Get());
}

TEST_F(VolumeFollowerTest, MusicDividesTheCarrierVolume) {
    struct Case {
        float divisor;
        float expected;
    };
    // With the carrier at 0.8, a divisor of 2 gives 0.4 and 1 gives 0.8. Zero and negative
    // divisors are not applied and leave 0.8. A divisor of 0.5 gives 1.6, which the source limits
    // to 1.
    for (Case c : {Case{2, 0.4f}, Case{1, 0.8f}, Case{0, 0.8f}, Case{-2, 0.8f}, Case{0.5f, 1}}) {
        SoundMusic* music = Load<SoundMusic>(true, c.divisor);
        // Set again after each load. The carrier is built in the first round only and survives the
        // later ones, while each round has a new follower.
        GameManager::instance->Volume = 0.8f;
        engine.RunFrame();
        EXPECT_EQ(music->source->volume(), c.expected) << "divisor " << c.divisor;
    }
}

TEST_F(VolumeFollowerTest, WithoutACarrierTheSourceKeepsItsVolume) {
    Sound* sound = Load<Sound>(false);
    // With no carrier to copy from, the follower must leave the source alone over several frames,
    // without setting it to 0.
    engine.RunFrames(3);
    EXPECT_FALSE(sound->gManag);
    EXPECT_EQ(sound->source->volume(), 0.9f);
}

// ----- the older sound switch

TEST_F(SoundTest, LaterAudioControlReplacesTheFirstWithoutPilingUp) {
    engine.RegisterScene(
        "First", [](engine::Scene& s) { s.CreateObject("AudioControl")->AddComponent<AudioControl>(); });
    engine.LoadScene("First");
    AudioControl* first = AudioControl::Instance.Get();
    ASSERT_TRUE(first);
    for (int i = 0; i < 3; ++i) {
        // Each load builds another AudioControl beside the one already there. After four loads in
        // total there must still be exactly one, and it must be the one the static handle points
        // to.
        engine.LoadScene("First");
        engine.RunFrame();
    }
    EXPECT_NE(AudioControl::Instance.Get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<AudioControl>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<AudioControl>()[0], AudioControl::Instance.Get());
}

TEST_F(SoundTest, SoundButtonShowsAndTogglesTheSwitch) {
    // The two sprites only have to be different objects; the checks compare their addresses.
    const engine::Sprite* on =
        engine::Sprites::Register("test_sound", "on", engine::Shape().Circle({}, 1, {}));
    const engine::Sprite* off =
        engine::Sprites::Register("test_sound", "off", engine::Shape().Circle({}, 2, {}));
    // The flag is static and outlives a scene or a test, so it is set here instead of relying on
    // what ran earlier.
    AudioControl::enbaleSound = true;
    buttongSoundControl* button = nullptr;
    engine::ui::Image* image = nullptr;
    engine.RegisterScene("Settings", [&](engine::Scene& s) {
        s.CreateObject("AudioControl")->AddComponent<AudioControl>();
        engine::GameObject* go = s.CreateObject("ButtonSound");
        image = go->AddComponent<engine::ui::Image>();
        button = go->AddComponent<buttongSoundControl>();
        button->sprOn = on;
        button->sprOff = off;
    });
    engine.LoadScene("Settings");
    // The button shows the right sprite as soon as the scene is loaded, with no frame run yet.
    EXPECT_EQ(image->sprite, on);
    button->ClickSound();
    EXPECT_FALSE(AudioControl::enbaleSound);
    EXPECT_EQ(image->sprite, off);
    // Turning the object off and on makes the button read the flag again, as when a settings panel
    // is reopened.
    button->gameObject().SetActive(false);
    button->gameObject().SetActive(true);
    EXPECT_EQ(image->sprite, off) << "shown again from the flag when enabled";
    engine::Destroy(&AudioControl::Instance->gameObject());
    button->ClickSound();  // no AudioControl left: the switch still works
    EXPECT_TRUE(AudioControl::enbaleSound);
    EXPECT_EQ(image->sprite, on);
}

}  // namespace

// ----- the game's synthesized clips

TEST(GameClipsTest, EveryNamedClipIsShortMonoAndBelowFullScale) {
    for (const std::string& name : GameClips::Names()) {
        engine::AudioClipRef clip = GameClips::Get(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->frequency, 22050);
        // True when the name starts with "music_". Those loops may last between 3 and 10 s, the
        // other clips between 0.03 and 2.5 s.
        const bool music = name.rfind("music_", 0) == 0;
        EXPECT_GT(clip->length(), music ? 3.0f : 0.03f) << name;
        EXPECT_LT(clip->length(), music ? 10.0f : 2.5f) << name;
        int peak = 0;
        // The samples are widened to int before the absolute value is taken, because 32768, the
        // magnitude of the lowest 16-bit sample, does not fit in 16 bits.
        for (int16_t v : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << name << " is all but silent";
        EXPECT_LT(peak, 32767) << name << " clips";
        EXPECT_EQ(GameClips::Get(name), clip) << "made once and kept";
    }
}

// A name missing from the clip set would only give an empty clip and a warning at run time, so the
// names in use are listed here.
TEST(GameClipsTest, NamesTheScreensAskForExist) {
    for (const char* name : {"click", "back", "click_weapon", "click_character", "coin", "slot_spin", "win",
                             "lose", "music_menu", "music_gameplay", "music_slot"})
        EXPECT_TRUE(GameClips::Get(name)) << name;
}

TEST(GameClipsTest, UnknownNameGivesNoClipAndOneWarning) {
    int warnings = 0;
    auto old = engine::log::SetSink(
        [&](engine::LogLevel l, std::string_view) { warnings += l == engine::LogLevel::Warning; });
    // Asked for twice on purpose: both requests return an empty clip, but only the first may log a
    // warning.
    EXPECT_FALSE(GameClips::Get("kazoo"));
    EXPECT_FALSE(GameClips::Get("kazoo"));
    // The sink refers to a local counter, so the previous one has to be back in place before this
    // test returns.
    engine::log::SetSink(old);
    EXPECT_EQ(warnings, 1);
}

TEST(GameClipsTest, MusicLoopsHaveNoStepAtTheSeam) {
    // Looped, the last sample is followed by the first: that jump must be no larger than the clip's own.
    for (const char* name : {"music_menu", "music_gameplay", "music_slot"}) {
        const std::vector<int16_t>& v = GameClips::Get(name)->samples;
        // The largest jump between neighbouring samples is the clip's own measure of a normal
        // step. If it were 900, a jump of 901 from the last sample back to the first would fail.
        int steepest = 0;
        for (size_t i = 1; i < v.size(); ++i) steepest = std::max(steepest, std::abs(v[i] - v[i - 1]));
        EXPECT_LE(std::abs(v.front() - v.back()), steepest) << name;
    }
}
