#pragma once
// Short messages over everything ("Not enough coins!"): shown for about two seconds of real time at
// the bottom of the screen, above every canvas, and written to the log. A new toast replaces the one
// showing.

#include <string>

namespace engine {
class DrawList;
}

namespace engine::ui {

constexpr float kToastSeconds = 2.0f;

void ShowToast(const std::string& text, float seconds = kToastSeconds);
const std::string& LastToast();     // the last text shown, even after it faded ("" before any)
bool ToastVisible();                // still on screen (real time)
const std::string& VisibleToast();  // "" when none shows
void ClearToasts();

void DrawToast(DrawList& out);  // part of BuildFrame

}  // namespace engine::ui
