#pragma once
// A sound emitter on an object: one main clip played, paused and stopped at will, and any number of
// overlapping one-shots. The source's volume and mute apply at once to everything it is playing, one-shots
// included, so a per-frame volume follower silences a source's hits as well as its clip.
//
// A source plays only while its object is active and it is enabled: disabling it stops all of its sounds, and
// enabling it plays its clip again when `playOnAwake` is set. Positions run on the audio clock (real time),
// not on the scaled game clock.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource final : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;  // off unless a builder asks: code-built scenes say what plays

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1; a NaN counts as 0
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);  // clamped to 0.1..3; taken by the next Play or PlayOneShot
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    // The volume sounds of this source actually get: 0 when muted.
    float effectiveVolume() const { return mute_ ? 0.0f : volume_; }

    // Plays `clip` from its start, cutting off the clip this source was playing (one-shots go on).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // The main clip is playing (not paused, not over). One-shots do not count.
    bool isPlaying() const;
    // Seconds into the main clip.
    double time() const;

    // Plays `oneShot` once over whatever plays, at the source's volume times `volumeScale` (0..1).
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    int oneShotsPlaying();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay() const;
    void ApplyVolume();
    void PruneOneShots();
    struct OneShot {
        Voice voice;
        float scale;
    };
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    Voice main_;
    std::vector<OneShot> oneShots_;
};

// The ears of the scene. Its volume is the master volume of every sound, whichever scene plays it.
class AudioListener final : public Component {
public:
    static float volume() { return Audio::MasterVolume(); }
    static void SetVolume(float v) { Audio::SetMasterVolume(v); }
};

}  // namespace engine
