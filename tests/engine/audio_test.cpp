// Sources, voices and the synthesiser: on the silent backend a sound starts, runs on the real-time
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
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

// A clip of `seconds` of a quiet tone at 1000 samples a second: lengths in whole frames are easy to count.
AudioClipRef ToneClip(double seconds, const std::string& name = "tone") {
    // Rounding rather than truncating keeps the sample count exact when `seconds * 1000` lands
    // just below a whole number. ToneClip(0.1) gives 100 samples, which is 0.1 s or five frames of
    // 0.02 s.
    std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * 1000)));
    // Ten samples up and ten down make a period of 20 samples, a 50 Hz square wave at this rate.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i % 20 < 10 ? 3000 : -3000);
    return MakeClip(name, 1000, std::move(samples));
}

// Gives each test its own engine with one source in the active scene. No device is opened here, so
// only the frames a test runs move a sound forward, and frame counts can be checked exactly.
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
        // The condition is tested before each frame, so a condition that already holds gives 0. A
        // result equal to `limit` means it was not met in time: a sound that never ends fails the
        // comparison instead of hanging the test.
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
    // A clip that ran out keeps its end position, whereas Stop() puts the time back to 0.
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
}

TEST_F(AudioSourceTest, AudioRunsInRealTimeWhateverTheTimeScale) {
    source->clip = ToneClip(0.1);
    // At scale 0 scaled time stands still, so a source that used it would reach the limit of 1000
    // frames instead of ending after 5.
    Time::SetTimeScale(0);
    source->Play();
    EXPECT_EQ(FramesUntil([&] { return !source->isPlaying(); }), 5);
    // The scale is static state and not part of the fixture, so it is put back for whatever runs
    // next.
    Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, PitchChangesHowLongAClipPlays) {
    struct Case {
        float pitch;
        int frames;
    };
    // Frames are the clip length divided by pitch and by 0.02 s, rounded up. At pitch 0.5, 0.2 s
    // lasts 0.4 s or 20 frames; at the lower clamp of 0.1 it lasts 2 s or 100 frames; at the upper
    // clamp of 3 it lasts 0.067 s, which is 3.3 frames and so ends in the fourth.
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
    // 1.04 s less ten whole loops of 0.1 s leaves 0.04 s.
    EXPECT_NEAR(source->time(), 0.04, 1e-6);
}

TEST_F(AudioSourceTest, StopEndsAtOnceAndPlayRestartsFromTheStart) {
    source->clip = ToneClip(1);
    source->Play();
    engine.RunFrames(10);
    // The voice counter is static and keeps rising, so tests compare it with a value taken
    // beforehand and not with a fixed number.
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
    // 50 frames are 1 s, ten times the clip's length, so a pause that let the clock run on would
    // be noticed here.
    engine.RunFrames(50);
    EXPECT_NEAR(source->time(), 0.04, 1e-6);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // Two of the clip's five frames were used before the pause, which leaves three.
    EXPECT_EQ(FramesUntil([&] { return !source->isPlaying(); }), 3);
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutTouchingTheMainClip) {
    source->clip = ToneClip(1);
    source->Play();
    engine.RunFrames(5);
    // This one-shot starts after frame 5 and the next after frame 6. Each lasts five frames, so
    // the first is over after frame 10 and the second after frame 11, while the main clip has most
    // of its second left.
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
    // isPlaying() answers for the main clip alone; one-shots have to be asked for through
    // oneShotsPlaying().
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
    // All 40 calls start a voice, yet 16 are left: the cap ends running one-shots to make room and
    // does not refuse new ones.
    EXPECT_EQ(Audio::VoicesStarted(), before + 40);
    EXPECT_EQ(source->oneShotsPlaying(), 16);
}

TEST_F(AudioSourceTest, VolumeAndMuteAreClampedAndMuteSilences) {
    struct Case {
        float set;
        float expected;
    };
    // NaN needs its own case because every ordered comparison with it is false, so a plain clamp
    // could let it through. It has to come out as 0, while infinity clamps to 1 like any large
    // value.
    for (Case c : {Case{0.5f, 0.5f}, Case{2, 1}, Case{-1, 0}, Case{NAN, 0}, Case{INFINITY, 1}}) {
        source->SetVolume(c.set);
        EXPECT_EQ(source->volume(), c.expected) << c.set;
    }
    source->SetVolume(0.7f);
    source->SetMute(true);
    // Mute acts on the effective volume only; the stored volume stays as it was set.
    EXPECT_EQ(source->effectiveVolume(), 0);
    EXPECT_EQ(source->volume(), 0.7f);  // unmuting brings the volume back
    source->SetMute(false);
    EXPECT_EQ(source->effectiveVolume(), 0.7f);
}

TEST_F(AudioSourceTest, MissingOrEmptyClipPlaysNothing) {
    const uint64_t before = Audio::VoicesStarted();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // Two more clips that cannot be played: one has no samples, the other has samples but a rate
    // of 0, from which no length can be worked out.
    source->clip = MakeClip("empty", 22050, {});
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->clip = MakeClip("no rate", 0, {1, 2, 3});
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    // The counter also catches a voice that started and ended at once, which isPlaying() would
    // miss.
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
    // The sink writes into a local vector by reference, so the old sink must be back before this
    // test returns.
    auto old = log::SetSink([&](LogLevel l, std::string_view m) {
        if (l == LogLevel::Warning) warnings.emplace_back(m);
    });
    source->Play();
    source->PlayOneShot(ToneClip(1));
    log::SetSink(old);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    // One warning for each refused call: Play and PlayOneShot.
    EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectIsActivated) {
    GameObject* later = nullptr;
    AudioSource* music = nullptr;
    // The builder fills `later` and `music` by reference. They are used right after LoadScene with
    // no frame in between, so the load has to run the builder before it returns.
    engine.RegisterScene("S", [&](Scene& s) {
        later = s.CreateObject("music");
        music = later->AddComponent<AudioSource>();
        music->clip = ToneClip(1);
        music->playOnAwake = true;
        // Switched off inside the builder, the object is inactive once the scene has loaded, so
        // playOnAwake has to wait for the later activation.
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
    ASSERT_TRUE(source->isPlaying());
    // The raw pointers `source` and `go` must not be read once the object is destroyed. Handles
    // can be, as they turn null.
    const Handle<AudioSource> held = source;
    const Handle<GameObject> heldObject = go;
    // Taken before Destroy, so a sound restarted during teardown would show up in the count as
    // well.
    const uint64_t started = Audio::VoicesStarted();
    Destroy(go);
    engine.RunFrames(3);
    // Whoever still holds the source or its object reads null, nothing new was started for it, and the
    // next sound plays as usual.
    EXPECT_FALSE(held);
    EXPECT_FALSE(heldObject);
    EXPECT_EQ(engine.ActiveScene().Find("speaker"), nullptr);
    EXPECT_EQ(Audio::VoicesStarted(), started);
    AudioSource* next = engine.ActiveScene().CreateObject("next")->AddComponent<AudioSource>();
    next->clip = ToneClip(0.1);
    next->Play();
    EXPECT_TRUE(next->isPlaying());
    EXPECT_EQ(Audio::VoicesStarted(), started + 1);
}

// ----- the synthesiser

int Peak(const std::vector<int16_t>& samples) {
    // An empty vector gives 0. Working in int keeps the magnitude of -32768, which does not fit in
    // 16 bits.
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// A steady tone: full at once, no decay, so every waveform shows its own peak.
ToneSpec Steady(Wave wave, float seconds = 0.2f) {
    // 441 Hz at the synthesiser's 22050 samples a second is exactly 50 samples a period. Fields
    // not named here keep their defaults.
    return {.hz = 441, .seconds = seconds, .attack = 1e6f, .decay = 0, .gain = 10000, .wave = wave};
}

TEST(SynthTest, AToneHasItsLengthRateAndPeakAndIsTheSameEveryTime) {
    const AudioClipRef clip = SynthesizeClip("tone", {.hz = 440, .seconds = 0.5f, .noise = 0.3f});
    EXPECT_EQ(clip->name, "tone");
    EXPECT_EQ(clip->frequency, 22050);
    // 0.5 s at 22050 samples a second.
    EXPECT_EQ(clip->samples.size(), 11025u);
    EXPECT_LE(Peak(clip->samples), 11000);
    EXPECT_GT(Peak(clip->samples), 8000);
    // Equal specs give equal samples, noise included, so the noise depends on the spec and its
    // seed and not on what was synthesised earlier. The clip's name plays no part.
    EXPECT_EQ(SynthesizeClip("again", {.hz = 440, .seconds = 0.5f, .noise = 0.3f})->samples, clip->samples);
    EXPECT_NE(SynthesizeClip("other seed", {.hz = 440, .seconds = 0.5f, .noise = 0.3f, .seed = 7})->samples,
              clip->samples);
    // A length of zero or less still gives a short clip rather than none.
    EXPECT_FALSE(SynthesizeClip("empty", {.seconds = -1})->samples.empty());
}

TEST(SynthTest, EachWaveformHasItsPitchAndItsPeak) {
    struct Case {
        Wave wave;
        int peak;
    };
    for (const Case& c : {Case{Wave::Sine, 10000}, Case{Wave::Triangle, 10000}, Case{Wave::Square, 7000},
                          Case{Wave::Saw, 10000}}) {
        SCOPED_TRACE(static_cast<int>(c.wave));
        const std::vector<int16_t> s = SynthesizeClip("w", Steady(c.wave))->samples;
        EXPECT_LE(Peak(s), c.peak);
        // The top of a wave can fall between two samples. A triangle of peak 10000 moves 800 a
        // sample at 50 samples a period, so its nearest sample may be 400 short: 9600, still above
        // the limit of 9500.
        EXPECT_GE(Peak(s), c.peak * 95 / 100);
        // 441 Hz for 0.2 s: 88.2 periods, each crossing zero upwards once.
        int rises = 0;
        // Counts steps from below zero to zero or above. The bounds of 87 and 89 leave room for
        // the part period at the end and for where the wave starts.
        for (size_t i = 1; i < s.size(); ++i) rises += s[i - 1] < 0 && s[i] >= 0;
        EXPECT_GE(rises, 87);
        EXPECT_LE(rises, 89);
    }
}

TEST(SynthTest, AReleaseFadesTheToneOutToSilence) {
    ToneSpec cut = Steady(Wave::Square);
    // Without a release the square wave is cut off at full level, which would be heard as a click.
    EXPECT_GE(std::abs(SynthesizeClip("cut", cut)->samples.back()), 6000);
    cut.release = 0.01f;
    const std::vector<int16_t> faded = SynthesizeClip("faded", cut)->samples;
    // A release of 0.01 s covers about the last 220 of 4410 samples, so the end is near silence
    // while the peak before it is untouched.
    EXPECT_LE(std::abs(faded.back()), 100);
    EXPECT_GE(Peak(faded), 6000);
}

TEST(SynthTest, SmoothedNoiseMovesLessFromSampleToSample) {
    // Roughness is the average jump between neighbouring samples: high for white noise, lower the
    // more it is smoothed.
    auto roughness = [](const ToneSpec& spec) {
        const std::vector<int16_t> s = SynthesizeClip("noise", spec)->samples;
        double sum = 0;
        for (size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
        return sum / static_cast<double>(s.size());
    };
    ToneSpec white{.seconds = 0.2f, .noise = 1, .attack = 1e6f, .decay = 0};
    ToneSpec dull = white;
    dull.smoothing = NoiseSmoothingFor(300);
    ToneSpec closing = white;
    // Only the end value is set, so the noise begins like `white` and closes towards `dull`. Its
    // roughness must therefore lie between the two.
    closing.smoothingEnd = NoiseSmoothingFor(300);
    EXPECT_LT(roughness(dull), roughness(white) / 4);
    EXPECT_LT(roughness(closing), roughness(white));
    EXPECT_GT(roughness(closing), roughness(dull));
    EXPECT_EQ(NoiseSmoothingFor(0), 1.0f);
    EXPECT_EQ(NoiseSmoothingFor(20000), 1.0f);
}

TEST(SynthTest, AMixScalesToItsPeakAndALoopWrapsTailsToItsStart) {
    for (const bool loop : {false, true}) {
        ToneMix mix(1.0, loop);
        // The tone runs from 0.8 s to 1.1 s in a mix of 1 s. A loop carries the last 0.1 s, 2205
        // samples, round to its start, where the 2000 samples checked below are loud. A one-shot
        // drops them and stays silent there.
        mix.Add(Steady(Wave::Sine, 0.3f), 0.8);  // runs 0.1 s past the end
        const std::vector<int16_t> s = mix.Finish(0.5f);
        ASSERT_EQ(s.size(), 22050u);
        // 0.5 × 32767 is 16383.5, which rounds to 16384.
        EXPECT_EQ(Peak(s), 16384);  // half of full scale
        const std::vector<int16_t> start(s.begin(), s.begin() + 2000);
        EXPECT_EQ(Peak(start) > 10000, loop) << "the tail at the start of a " << (loop ? "loop" : "one-shot");
    }
    // With nothing added the peak is 0, so scaling to the wanted peak must not divide by it.
    EXPECT_EQ(Peak(ToneMix(0.5, false).Finish(0.8f)), 0) << "an empty mix is silent";
}

// ----- the device, through SDL's dummy driver (no sound card needed)

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        // The value is copied because a later setenv may invalidate the pointer from getenv.
        // `hadDriver` tells an unset variable from one set to an empty string.
        savedDriver = old ? old : "";
        hadDriver = old != nullptr;
    }
    void TearDown() override {
        // Runs after skipped tests too, and after tests that failed to open the device or closed
        // it themselves, so closing must be harmless when nothing is open.
        Audio::CloseDevice();
        if (hadDriver)
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    bool OpenDummy() {
        // SDL reads the variable when its audio starts, so it has to be set before the device is
        // opened.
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
    s->clip = SynthesizeClip("hum", {.hz = 220, .seconds = 2});
    s->loop = true;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Channel -1 asks SDL_mixer about all channels together. Mix_Playing counts paused channels as
    // well, so the pause is checked with Mix_Paused.
    EXPECT_EQ(Mix_Playing(-1), 1);
    s->Pause();
    EXPECT_EQ(Mix_Paused(-1), 1);
    s->UnPause();
    const AudioClipRef ping = SynthesizeClip("ping", {.hz = 1760, .seconds = 0.3f});
    s->PlayOneShot(ping);
    s->SetPitch(2);
    s->PlayOneShot(ping);  // another rate, another chunk
    // The looping hum and two pings; changing the pitch did not end the hum.
    EXPECT_EQ(Mix_Playing(-1), 3);
    s->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    Audio::CloseDevice();
    EXPECT_FALSE(Audio::DeviceOpen());
}

TEST_F(AudioDeviceTest, DestroyingAPlayingSourceFreesItsChannels) {
    if (!OpenDummy()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    GameObject* speaker = engine.ActiveScene().CreateObject("speaker");
    AudioSource* s = speaker->AddComponent<AudioSource>();
    s->clip = ToneClip(5);
    s->loop = true;
    s->Play();
    s->PlayOneShot(ToneClip(5));
    ASSERT_EQ(Mix_Playing(-1), 2);
    Destroy(speaker);
    engine.RunFrames(2);
    EXPECT_EQ(Mix_Playing(-1), 0);  // a destroyed source leaves no sound running on the mixer
}

TEST_F(AudioDeviceTest, StaleVoiceDoesNotSilenceTheSoundNowOnItsChannel) {
    if (!OpenDummy()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    Scene& scene = engine.ActiveScene();
    AudioSource* first = scene.CreateObject("a")->AddComponent<AudioSource>();
    AudioSource* second = scene.CreateObject("b")->AddComponent<AudioSource>();
    // The clip lasts 20 ms and no frame is run in this test, so the engine's clock does not end
    // this voice. The source still holds a channel that the mixer has already freed.
    first->clip = ToneClip(0.02);
    first->Play();
    // Wait in real time until the mixer has played the short clip out and freed its channel.
    for (int i = 0; i < 100 && Mix_Playing(-1) > 0; ++i) SDL_Delay(10);
    ASSERT_EQ(Mix_Playing(-1), 0);
    second->clip = ToneClip(5);
    second->Play();  // takes the channel the first used
    // Stop has to notice that the channel now carries another source's sound and leave it running.
    first->Stop();
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioDeviceTest, MoreSoundsThanChannelsPlaySilentlyOnTheClock) {
    if (!OpenDummy()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    std::vector<AudioSource*> sources;
    // Forty separate sources are used because one source would keep no more than sixteen
    // one-shots. Those that get no mixer channel must still report playing and end after five
    // frames like the rest.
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
    // Restored before the checks, so the sink with its reference to `warnings` is gone even if an
    // assertion leaves the test early.
    log::SetSink(old);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(Audio::DeviceOpen());
    // Must be an ASSERT, since the next line reads the first element.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("silent"), std::string::npos);
    AudioSource* s = engine.ActiveScene().CreateObject("speaker")->AddComponent<AudioSource>();
    s->clip = ToneClip(0.1);
    // After the failed open the source behaves as on the silent backend: 0.1 s is over after five
    // frames.
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    engine.RunFrames(5);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
