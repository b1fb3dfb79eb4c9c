#pragma once
// The duel's own audio objects follow the carrier's global volume (GameManager::Volume, switched by the
// duel's sound button) rather than "MusicMute": every frame Sound copies it into its source, and SoundMusic
// copies it divided by VolumexD, so a music object can sit below the effects.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class MatchCarrier;

class Sound : public engine::Component {
public:
    engine::Handle<engine::AudioSource> source;  // set on the scene object
    engine::Handle<engine::GameObject>
        Manager;  // the carrier's object "GameManager", found on the first frame
    engine::Handle<MatchCarrier> gManag;

    // Finds the carrier. Without one (a scene started without the first scene) the source keeps its volume.
    void Start() override;
    void Update() override;

protected:
    virtual float VolumeFor(float carrierVolume) const { return carrierVolume; }
};

class SoundMusic final : public Sound {
public:
    float VolumexD = 1;  // set on the scene object: the carrier's volume is divided by it

protected:
    // A divisor of 0 or less would make the volume infinite or negative: the carrier's volume is used as it
    // is.
    float VolumeFor(float carrierVolume) const override;
};
