#pragma once
// Small helpers that the parts of UIGamePlayManager (screens/gameplay/ui_gameplay_*.cpp) share; nothing
// else uses them.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "screens/screen_support.h"

namespace ui_gameplay {

inline void SetActive(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

inline void SetText(const engine::Handle<engine::ui::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// The "ui_interaction" click of the duel scene's buttons, by where the button sits.
inline void LogGamePlayClick(const std::string& location) {
    screens::LogUIInteraction("game_play", "click", location);
}

}  // namespace ui_gameplay
