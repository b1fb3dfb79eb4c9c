/*
 * Starts and silences sounds by creating and destroying voices. Play and PlayOneShot pass the same
 * CanPlay gate, then give a new voice the volume and pitch of that moment. Later volume or mute
 * changes reach live voices through ApplyVolume; a pitch change does not. One-shots that have
 * ended stay listed until PruneOneShots next runs.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr size_t kMaxOneShots = 16;  // per source: a burst of hits beyond this drops its oldest sound
}

void AudioSource::SetVolume(float volume) {
    // NaN is tested first because clamp would let it through.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.1f, 3.0f) : 1.0f;
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    main_.SetVolume(effectiveVolume());
    // The stored scale lets unmuting restore each level: volume 0.5 at scale 0.4 goes 0.2, 0, 0.2.
    for (OneShot& s : oneShots_) s.voice.SetVolume(effectiveVolume() * s.scale);
}

bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled()) return true;
    log::Warn(std::string("audio: ") + (owner() ? gameObject().name() : std::string("a source")) +
              " cannot play while its object is inactive or the source disabled");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay()) return;
    main_ = Voice(clip, effectiveVolume(), pitch_, loop);
}

void AudioSource::Stop() {
    main_.Stop();
    // Destroying the voices is what silences them.
    oneShots_.clear();
}

void AudioSource::Pause() {
    main_.SetPaused(true);
}
void AudioSource::UnPause() {
    main_.SetPaused(false);
}

bool AudioSource::isPlaying() const {
    return main_.active() && !main_.paused();
}

double AudioSource::time() const {
    return main_.position();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot || !CanPlay()) return;
    const float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
    PruneOneShots();
    // New shots go at the back, so the front is the oldest; pruning first keeps ended shots from
    // costing a live one its place.
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back({Voice(oneShot, effectiveVolume() * scale, pitch_, false), scale});
}

int AudioSource::oneShotsPlaying() {
    PruneOneShots();
    return static_cast<int>(oneShots_.size());
}

void AudioSource::PruneOneShots() {
    std::erase_if(oneShots_, [](const OneShot& s) { return !s.voice.active(); });
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
