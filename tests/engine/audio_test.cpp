// Sources, voices and the synthesized clips: on the silent backend a sound starts, runs on the real-time
// clock and ends after its clip's length exactly as the device would play it; the device itself is driven
// through SDL's dummy driver.

#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

// A clip of `seconds` of a quiet tone at 1000 samples a second: lengths in whole frames are easy to count.
AudioClipRef ToneClip(double seconds, const std::string& name = "tone") {
    std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * 1000)));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i % 20 < 10 ? 3000 : -3000);
    return MakeClip(name, 1000, std::move(samples));
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = engine.ActiveScene().CreateObject("speaker");
        source = go->AddComponent<AudioSource>();
    }
    // Frames of 0.02 s until `pred` holds, at most `limit`; the number of frames run.
    template <class P>
    int FramesUntil(P pred, int limit = 1000) {
        int n = 0;
        while (!pred() && n < limit) {
            engine.RunFrame();
            ++n;
        }
        return n;
    }
    Engine engine;
    GameObject* go = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayedClipEndsAfterItsLength) {
    source->clip = ToneClip(0.1);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    engine.RunFrames(2);
    EXPECT_NEAR(source->time(), 0.04, 1e-6);
    EXPECT_TRUE(source->isPlaying());
    // 0.1 s are five frames: playing after the fourth, over after the fifth.
    engine.RunFrames(2);
    EXPECT_TRUE(source->isPlaying());
    engine.RunFrame();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
}

TEST_F(AudioSourceTest, AudioRunsInRealTimeWhateverTheTimeScale) {
    source->clip = ToneClip(0.1);
    Time::SetTimeScale(0);
    source->Play();
    EXPECT_EQ(FramesUntil([&] { return !source->isPlaying(); }), 5);
    Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, PitchChangesHowLongAClipPlays) {
    struct Case {
        float pitch;
        int frames;
    };
    for (Case c : {Case{1, 10}, Case{2, 5}, Case{0.5f, 20}, Case{0, 100} /* clamped to 0.1 */,
                   Case{9, 4} /* to 3 */}) {
        source->SetPitch(c.pitch);
        source->clip = ToneClip(0.2);
        source->Play();
        EXPECT_EQ(FramesUntil([&] { return !source->isPlaying(); }), c.frames) << "pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, LoopNeverEndsAndItsTimeWraps) {
    source->clip = ToneClip(0.1);
    source->loop = true;
    source->Play();
    engine.RunFrames(52);  // 1.04 s: ten and a bit loops
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.04, 1e-6);
}

TEST_F(AudioSourceTest, StopEndsAtOnceAndPlayRestartsFromTheStart) {
    source->clip = ToneClip(1);
    source->Play();
    engine.RunFrames(10);
    const uint64_t before = Audio::VoicesStarted();
    source->Play();  // a restart is a new sound
    EXPECT_EQ(Audio::VoicesStarted(), before + 1);
    EXPECT_NEAR(source->time(), 0, 1e-9);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndDelaysTheEnd) {
    source->clip = ToneClip(0.1);
    source->Play();
    engine.RunFrames(2);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    engine.RunFrames(50);
    EXPECT_NEAR(source->time(), 0.04, 1e-6);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(FramesUntil([&] { return !source->isPlaying(); }), 3);
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutTouchingTheMainClip) {
    source->clip = ToneClip(1);
    source->Play();
    engine.RunFrames(5);
    source->PlayOneShot(ToneClip(0.1), 0.5f);
    engine.RunFrame();
    source->PlayOneShot(ToneClip(0.1));
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    EXPECT_NEAR(source->time(), 0.12, 1e-6);  // the main clip went on
    engine.RunFrames(4);
    EXPECT_EQ(source->oneShotsPlaying(), 1);  // the first is over
    engine.RunFrame();
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotAloneDoesNotCountAsPlaying) {
    source->PlayOneShot(ToneClip(0.1));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 1);
}

TEST_F(AudioSourceTest, StopSilencesOneShotsToo) {
    source->PlayOneShot(ToneClip(1));
    source->PlayOneShot(ToneClip(1));
    source->Stop();
    EXPECT_EQ(source->oneShotsPlaying(), 0);
}

TEST_F(AudioSourceTest, BurstOfOneShotsKeepsOnlyTheNewestSixteen) {
    const uint64_t before = Audio::VoicesStarted();
    for (int i = 0; i < 40; ++i) source->PlayOneShot(ToneClip(1));
    EXPECT_EQ(Audio::VoicesStarted(), before + 40);
    EXPECT_EQ(source->oneShotsPlaying(), 16);
}

TEST_F(AudioSourceTest, VolumeAndMuteAreClampedAndMuteSilences) {
    struct Case {
        float set;
        float expected;
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{2, 1}, Case{-1, 0}, Case{NAN, 0}, Case{INFINITY, 1}}) {
        source->SetVolume(c.set);
        EXPECT_EQ(source->volume(), c.expected) << c.set;
    }
    source->SetVolume(0.7f);
    source->SetMute(true);
    EXPECT_EQ(source->effectiveVolume(), 0);
    EXPECT_EQ(source->volume(), 0.7f);  // unmuting brings the volume back
    source->SetMute(false);
    EXPECT_EQ(source->effectiveVolume(), 0.7f);
}

TEST_F(AudioSourceTest, MissingOrEmptyClipPlaysNothing) {
    const uint64_t before = Audio::VoicesStarted();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->clip = MakeClip("empty", 22050, {});
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->clip = MakeClip("no rate", 0, {1, 2, 3});
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_EQ(Audio::VoicesStarted(), before);
}

TEST_F(AudioSourceTest, InactiveSourceRefusesToPlayAndDeactivationStopsIt) {
    source->clip = ToneClip(1);
    source->Play();
    source->PlayOneShot(ToneClip(1));
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    std::vector<std::string> warnings;
    auto old = log::SetSink([&](LogLevel l, std::string_view m) {
        if (l == LogLevel::Warning) warnings.emplace_back(m);
    });
    source->Play();
    source->PlayOneShot(ToneClip(1));
    log::SetSink(old);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectIsActivated) {
    GameObject* later = nullptr;
    AudioSource* music = nullptr;
    engine.RegisterScene("S", [&](Scene& s) {
        later = s.CreateObject("music");
        music = later->AddComponent<AudioSource>();
        music->clip = ToneClip(1);
        music->playOnAwake = true;
        later->SetActive(false);
    });
    engine.LoadScene("S");
    EXPECT_FALSE(music->isPlaying());
    later->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceIsSafe) {
    source->clip = ToneClip(1);
    source->Play();
    source->PlayOneShot(ToneClip(1));
    Destroy(go);
    engine.RunFrames(3);
    SUCCEED();
}

// ----- the synthesized clips

TEST(ClipsTest, EveryNamedClipIsShortMonoAndBelowFullScale) {
    for (const std::string& name : Clips::Names()) {
        AudioClipRef clip = Clips::Get(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->frequency, Clips::kFrequency);
        const bool music = name.rfind("music_", 0) == 0;
        EXPECT_GT(clip->length(), music ? 3.0f : 0.03f) << name;
        EXPECT_LT(clip->length(), music ? 10.0f : 2.5f) << name;
        int peak = 0;
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << name << " is all but silent";
        EXPECT_LT(peak, 32767) << name << " clips";
        EXPECT_EQ(Clips::Get(name), clip) << "made once and kept";
    }
}

TEST(ClipsTest, NamesTheScreensAndTheDuelAskForExist) {
    for (const char* name :
         {"click", "back", "click_weapon", "click_character", "hit", "hit_heavy", "whoosh", "coin", "shot",
          "explosion", "jump", "win", "lose", "music_menu", "music_gameplay", "music_slot"})
        EXPECT_TRUE(Clips::Get(name)) << name;
}

TEST(ClipsTest, UnknownNameGivesNoClipAndOneWarning) {
    int warnings = 0;
    auto old = log::SetSink([&](LogLevel l, std::string_view) { warnings += l == LogLevel::Warning; });
    EXPECT_FALSE(Clips::Get("kazoo"));
    EXPECT_FALSE(Clips::Get("kazoo"));
    log::SetSink(old);
    EXPECT_EQ(warnings, 1);
}

TEST(ClipsTest, MusicLoopsHaveNoStepAtTheSeam) {
    // Looped, the last sample is followed by the first: that jump must be no larger than the clip's own.
    for (const char* name : {"music_menu", "music_gameplay", "music_slot"}) {
        const std::vector<int16_t>& s = Clips::Get(name)->samples;
        int steepest = 0;
        for (size_t i = 1; i < s.size(); ++i) steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), steepest) << name;
    }
}

// ----- the device, through SDL's dummy driver (no sound card needed)

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        savedDriver = old ? old : "";
        hadDriver = old != nullptr;
    }
    void TearDown() override {
        Audio::CloseDevice();
        if (hadDriver)
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    bool OpenDummy() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return Audio::OpenDevice();
    }
    std::string savedDriver;
    bool hadDriver = false;
    Engine engine;
};

TEST_F(AudioDeviceTest, OpensPlaysAndStopsOnTheMixer) {
    if (!OpenDummy()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_TRUE(Audio::DeviceOpen());
    AudioSource* s = engine.ActiveScene().CreateObject("speaker")->AddComponent<AudioSource>();
    s->clip = Clips::Get("music_menu");
    s->loop = true;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1);
    s->Pause();
    EXPECT_EQ(Mix_Paused(-1), 1);
    s->UnPause();
    s->PlayOneShot(Clips::Get("coin"));
    s->SetPitch(2);
    s->PlayOneShot(Clips::Get("coin"));  // another rate, another chunk
    EXPECT_EQ(Mix_Playing(-1), 3);
    s->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    Audio::CloseDevice();
    EXPECT_FALSE(Audio::DeviceOpen());
}

TEST_F(AudioDeviceTest, StaleVoiceDoesNotSilenceTheSoundNowOnItsChannel) {
    if (!OpenDummy()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    Scene& scene = engine.ActiveScene();
    AudioSource* first = scene.CreateObject("a")->AddComponent<AudioSource>();
    AudioSource* second = scene.CreateObject("b")->AddComponent<AudioSource>();
    first->clip = ToneClip(0.02);
    first->Play();
    // Wait in real time until the mixer has played the short clip out and freed its channel.
    for (int i = 0; i < 100 && Mix_Playing(-1) > 0; ++i) SDL_Delay(10);
    ASSERT_EQ(Mix_Playing(-1), 0);
    second->clip = ToneClip(5);
    second->Play();  // takes the channel the first used
    first->Stop();
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioDeviceTest, MoreSoundsThanChannelsPlaySilentlyOnTheClock) {
    if (!OpenDummy()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        AudioSource* s = engine.ActiveScene()
                             .CreateObject(std::string("s") + std::to_string(i))
                             ->AddComponent<AudioSource>();
        s->clip = ToneClip(0.1);
        s->Play();
        sources.push_back(s);
    }
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());
    engine.RunFrames(5);
    for (AudioSource* s : sources) EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioDeviceTest, NoDeviceFallsBackToSilentAndSaysSo) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> warnings;
    auto old = log::SetSink([&](LogLevel l, std::string_view m) {
        if (l == LogLevel::Warning) warnings.emplace_back(m);
    });
    const bool opened = Audio::OpenDevice();
    log::SetSink(old);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(Audio::DeviceOpen());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("silent"), std::string::npos);
    AudioSource* s = engine.ActiveScene().CreateObject("speaker")->AddComponent<AudioSource>();
    s->clip = ToneClip(0.1);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    engine.RunFrames(5);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
