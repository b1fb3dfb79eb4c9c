#pragma once
// The input of the frame, in one place: pointers (the mouse and each finger), keys by name, the
// wheel. The windowed backend feeds it while polling at the start of a frame; tests feed it between
// frames. Fed events take effect at the start of the next frame, in the order they were fed, so a
// press and a release fed together still show as a press and a release in that frame.
//
// Positions are screen pixels from the bottom-left corner, y up. Key names are SDL's key names:
// "Escape", "Space", "Return", "Left", "Right", "Up", "Down", "A" ... "Z", "0" ... "9", "Left Shift".
// The on-screen sticks and the game's key mapping read this; the UI routes pointers to widgets.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PointerState {
    int id = 0;             // 0: the mouse; 1, 2 ...: fingers in the order they touched
    Vec2 position;          // pixels, bottom-left origin
    Vec2 delta;             // moved since the previous frame
    Vec2 pressPosition;     // where it went down
    bool down = false;      // held at the end of the frame's input
    bool pressed = false;   // went down during this frame
    bool released = false;  // went up during this frame
    bool isTouch = false;
};

struct KeyState {
    std::string name;
    bool down = false, pressed = false, released = false;
};

class InputState {
public:
    static InputState& Current();  // the one input of the program

    // Queries about the frame in progress.
    const std::vector<PointerState>& pointers();  // every pointer down or released this frame, and the mouse
    const PointerState* Pointer(int id);          // null when that pointer is not known this frame
    int touchCount();                             // fingers down or released this frame
    Vec2 mousePosition();
    bool GetMouseButton();      // the primary button is held
    bool GetMouseButtonDown();  // pressed this frame
    bool GetMouseButtonUp();
    bool GetKey(const std::string& name);
    bool GetKeyDown(const std::string& name);
    bool GetKeyUp(const std::string& name);
    bool anyKeyDown();
    Vec2 scrollDelta();  // wheel notches this frame (y up = away from the player)

    // Feeding (the backend while polling, tests between frames).
    void QueuePointerDown(int id, Vec2 position, bool isTouch = false);
    void QueuePointerMove(int id, Vec2 position);
    void QueuePointerUp(int id, Vec2 position);
    void QueueKeyDown(const std::string& name);
    void QueueKeyUp(const std::string& name);
    void QueueScroll(Vec2 notches);
    // Releases every held pointer and key (focus lost), taking effect like any other fed event.
    void QueueReleaseAll();
    // Forgets everything at once, fed events included (a fresh engine in tests).
    void Reset();

    // Applies the fed events when `frame` is a new frame; every query calls it with the engine's
    // frame count, and the backend calls it after polling.
    void Update(int64_t frame);

private:
    struct Event {
        enum class Kind : uint8_t { Down, Move, Up, KeyDown, KeyUp, Scroll, ReleaseAll };
        Kind kind;
        int id = 0;
        Vec2 pos;
        bool touch = false;
        std::string key;
    };
    void Sync();
    PointerState& PointerSlot(int id);
    KeyState& KeySlot(const std::string& name);
    const KeyState* FindKey(const std::string& name);
    std::vector<PointerState> pointers_;
    std::vector<KeyState> keys_;
    std::vector<Event> pending_;
    std::vector<Event> applying_;
    Vec2 scroll_;
    int64_t frame_ = -1;
};

}  // namespace engine
