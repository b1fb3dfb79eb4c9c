#include "framework/sound/sound.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "framework/match_carrier.h"

void Sound::Start() {
    // The surviving carrier, not a lookup of the object "GameManager": in a scene that brings its own copy
    // the name finds that copy, which destroys itself at the end of the frame and would leave us deaf.
    gManag = MatchCarrier::current;
    Manager = gManag ? &gManag->gameObject() : nullptr;
    if (!gManag)
        engine::log::Warn("Sound on " + gameObject().name() +
                          ": no \"GameManager\" to follow; its volume stays put");
}

void Sound::Update() {
    MatchCarrier* carrier = gManag.Get();
    engine::AudioSource* s = source.Get();
    if (carrier && s) s->SetVolume(VolumeFor(carrier->GlobalVolume()));
}

float SoundMusic::VolumeFor(float carrierVolume) const {
    if (!(VolumexD > 0) || !std::isfinite(VolumexD)) return carrierVolume;
    return carrierVolume / VolumexD;
}
