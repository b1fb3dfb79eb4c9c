#pragma once
// The older sound switch: AudioControl lives for the whole run and offers sound operations that do nothing;
// buttongSoundControl is its on/off button, which only swaps its picture and the flag. The screens' real
// sound goes through SoundManager.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Sprite;
}

class AudioControl : public engine::Component {
public:
    static inline engine::Handle<AudioControl> Instance;
    static inline bool enbaleSound = true;

    // Becomes Instance and survives scene loads. A later copy (its scene loaded again) takes over Instance
    // and removes the earlier one, so reloads do not pile up persistent objects.
    void Awake() override;

    void OpenSound(const std::string& /*name*/) {}
    void StopSound(const std::string& /*name*/) {}
    void StopAllSound() {}
};

class buttongSoundControl : public engine::Component {
public:
    const engine::Sprite* sprOn = nullptr;
    const engine::Sprite* sprOff = nullptr;

    // Shows sprOn while sound is enabled, else sprOff, on the image of its own object.
    void OnEnable() override;
    // Toggles AudioControl::enbaleSound; switching off also asks AudioControl to stop every sound.
    void ClickSound();

private:
    void ShowState();
};
