/*
 * Keeps one AudioControl alive across scene loads and lets a button flip the shared sound flag,
 * which is static and so outlasts any single button or control.
 */
#include "framework/sound/audio_control.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"

void AudioControl::Awake() {
    if (AudioControl* earlier = Instance.Get(); earlier && earlier != this) {
        engine::GameObject& go = earlier->gameObject();
        // Its object goes too when it carries nothing else; otherwise only the component.
        if (go.components().size() == 1 && go.transform().childCount() == 0)
            engine::Destroy(&go);
        else
            engine::Destroy(earlier);
        engine::log::Info("AudioControl: a second copy replaces the first");
    }
    Instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void buttongSoundControl::OnEnable() {
    ShowState();
}

// The flag is flipped first, so ShowState draws the new state. With no live AudioControl the
// toggle still works and the stop request is skipped.
void buttongSoundControl::ClickSound() {
    AudioControl::enbaleSound = !AudioControl::enbaleSound;
    ShowState();
    if (!AudioControl::enbaleSound)
        if (AudioControl* control = AudioControl::Instance.Get()) control->StopAllSound();
}

void buttongSoundControl::ShowState() {
    if (auto* image = gameObject().GetComponent<engine::ui::Image>())
        image->sprite = AudioControl::enbaleSound ? sprOn : sprOff;
}
