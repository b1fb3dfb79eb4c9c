#pragma once
// The sound output. Two backends: the SDL2_mixer device, which only the windowed runner opens, and the silent
// backend used headless and whenever no device could be opened. Both keep the same play clock, so a voice
// reports the same position and ends after its clip's length either way; tests see sounds start and stop
// exactly as a player would hear them.
//
// Audio runs on the frame loop's unscaled clock (Time::unscaledTime): slowing or stopping game time does not
// stretch or freeze a sound. Main thread only.

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

class Audio {
public:
    // Opens the SDL2_mixer device (windowed runner only). On failure the game goes on silent, the reason
    // logged; the result says which. Voices started before the device opened stay silent to their end.
    static bool OpenDevice();
    // Stops every sound and releases the device; later sounds are silent until it is opened again.
    static void CloseDevice();
    static bool DeviceOpen();

    // The listener's master volume, 0..1, applied on top of every voice.
    static void SetMasterVolume(float volume);
    static float MasterVolume();

    // Seconds on the clock voices play by.
    static double Clock();
    // Voices started since the program began, whatever backend: how tests and the debug overlay count
    // sounds that were played.
    static uint64_t VoicesStarted();
};

// One clip being played: made by starting it, silenced when stopped or destroyed. The owner (an AudioSource)
// keeps it; the clip is kept alive by it.
class Voice {
public:
    Voice() = default;
    // Starts at once. `pitch` (clamped to 0.1..3) speeds playback up and raises the tone; it is read here,
    // at the start. A null or empty clip gives a voice that has already ended.
    Voice(AudioClipRef clip, float volume, float pitch, bool loop);
    ~Voice();
    Voice(Voice&& other) noexcept;
    Voice& operator=(Voice&& other) noexcept;
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Started and neither stopped nor over; a paused voice is still active.
    bool active() const;
    bool paused() const { return paused_; }
    // Seconds into the clip (wrapping for a loop); the clip's length once it is over.
    double position() const;
    const AudioClipRef& clip() const { return clip_; }
    float volume() const { return volume_; }

    void SetVolume(float volume);  // clamped to 0..1
    void SetPaused(bool paused);
    void Stop();

private:
    void ReleaseChannel();
    AudioClipRef clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool paused_ = false;
    bool stopped_ = true;
    double startClock_ = 0;  // the clock time at which position 0 played (moved on by pauses)
    double pausedAt_ = 0;    // position held while paused
    int channel_ = -1;       // mixer channel, -1 when silent
    uint64_t serial_ = 0;    // tells this voice's use of the channel from a later one's
    int device_ = 0;         // the device opening the channel belongs to
};

}  // namespace engine
