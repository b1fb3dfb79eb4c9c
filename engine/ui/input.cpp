/*
 * Turns fed input events into the state of the current frame. The Queue methods only append to
 * pending_; Update applies them in order, once per frame number, and the queries reach it through
 * Sync, so the first query of a frame brings the state up to date. Pressed, released, delta and
 * scroll describe one frame, while down lasts until a release. Nothing is locked, so feeding and
 * querying belong on one thread.
 */
#include "engine/ui/input.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {

InputState& InputState::Current() {
    static InputState s;
    return s;
}

void InputState::Sync() {
    Update(Time::frameCount());
}

// Adds the pointer when the id is new. The reference lasts only until pointers_ next changes size,
// so Update looks the slot up again for each event.
PointerState& InputState::PointerSlot(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    PointerState p;
    p.id = id;
    pointers_.push_back(p);
    return pointers_.back();
}

KeyState& InputState::KeySlot(const std::string& name) {
    for (auto& k : keys_)
        if (k.name == name) return k;
    keys_.push_back({name});
    return keys_.back();
}

const KeyState* InputState::FindKey(const std::string& name) {
    Sync();
    for (auto& k : keys_)
        if (k.name == name) return &k;
    return nullptr;
}

void InputState::Update(int64_t frame) {
    // Any other number counts as a new frame. Events fed after the first call of a frame wait in
    // pending_ until the next.
    if (frame == frame_) return;
    frame_ = frame;
    // What happened last frame is over; fingers that lifted are gone.
    std::erase_if(pointers_, [](const PointerState& p) { return p.id != 0 && !p.down && !p.pressed; });
    for (auto& p : pointers_) {
        p.pressed = p.released = false;
        p.delta = {};
    }
    for (auto& k : keys_) k.pressed = k.released = false;
    scroll_ = {};
    // Swap through a second buffer: both keep their capacity, so steady input allocates nothing.
    applying_.swap(pending_);
    pending_.clear();
    for (const Event& e : applying_) {
        switch (e.kind) {
            case Event::Kind::Down: {
                PointerState& p = PointerSlot(e.id);
                // Adds up over the frame's events: x going 10, 14, 11 gives 4 - 3 = 1.
                p.delta += e.pos - p.position;
                p.position = e.pos;
                p.pressPosition = e.pos;
                // A repeated down while held is no new press.
                if (!p.down) p.pressed = true;
                p.down = true;
                p.isTouch = e.touch;
                break;
            }
            case Event::Kind::Move: {
                PointerState& p = PointerSlot(e.id);
                p.delta += e.pos - p.position;
                p.position = e.pos;
                break;
            }
            case Event::Kind::Up: {
                PointerState& p = PointerSlot(e.id);
                p.delta += e.pos - p.position;
                p.position = e.pos;
                // An up without a down gives no release. pressed stays set, so a tap within one
                // frame ends with pressed and released true and down false.
                if (p.down) p.released = true;
                p.down = false;
                break;
            }
            case Event::Kind::KeyDown: {
                KeyState& k = KeySlot(e.key);
                // Further downs while the key is held, as key repeat sends, are no new press.
                if (!k.down) k.pressed = true;
                k.down = true;
                break;
            }
            case Event::Kind::KeyUp: {
                KeyState& k = KeySlot(e.key);
                if (k.down) k.released = true;
                k.down = false;
                break;
            }
            case Event::Kind::Scroll:
                scroll_ += e.pos;
                break;
            case Event::Kind::ReleaseAll:
                // Reaches what is held at this point of the queue, so a down fed after it presses
                // again in the same frame.
                for (auto& p : pointers_)
                    if (p.down) {
                        p.down = false;
                        p.released = true;
                    }
                for (auto& k : keys_)
                    if (k.down) {
                        k.down = false;
                        k.released = true;
                    }
                break;
        }
    }
    applying_.clear();
    // The mouse is always there, so hovering works before any click.
    PointerSlot(0);
}

const std::vector<PointerState>& InputState::pointers() {
    Sync();
    return pointers_;
}

const PointerState* InputState::Pointer(int id) {
    Sync();
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// Counting released fingers too lets a tap that began and ended in this frame show up.
int InputState::touchCount() {
    Sync();
    int n = 0;
    for (auto& p : pointers_)
        if (p.isTouch && (p.down || p.released)) ++n;
    return n;
}

Vec2 InputState::mousePosition() {
    const PointerState* p = Pointer(0);
    return p ? p->position : Vec2{};
}
bool InputState::GetMouseButton() {
    const PointerState* p = Pointer(0);
    return p && p->down;
}
bool InputState::GetMouseButtonDown() {
    const PointerState* p = Pointer(0);
    return p && p->pressed;
}
bool InputState::GetMouseButtonUp() {
    const PointerState* p = Pointer(0);
    return p && p->released;
}

// A key that has had no event yet has no entry and reads as not held.
bool InputState::GetKey(const std::string& name) {
    const KeyState* k = FindKey(name);
    return k && k->down;
}
bool InputState::GetKeyDown(const std::string& name) {
    const KeyState* k = FindKey(name);
    return k && k->pressed;
}
bool InputState::GetKeyUp(const std::string& name) {
    const KeyState* k = FindKey(name);
    return k && k->released;
}
bool InputState::anyKeyDown() {
    Sync();
    // Keys held since an earlier frame and pointer presses do not count.
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.pressed; });
}

Vec2 InputState::scrollDelta() {
    Sync();
    return scroll_;
}

void InputState::QueuePointerDown(int id, Vec2 position, bool isTouch) {
    pending_.push_back({Event::Kind::Down, id, position, isTouch, {}});
}
void InputState::QueuePointerMove(int id, Vec2 position) {
    pending_.push_back({Event::Kind::Move, id, position, false, {}});
}
void InputState::QueuePointerUp(int id, Vec2 position) {
    pending_.push_back({Event::Kind::Up, id, position, false, {}});
}
void InputState::QueueKeyDown(const std::string& name) {
    pending_.push_back({Event::Kind::KeyDown, 0, {}, false, name});
}
void InputState::QueueKeyUp(const std::string& name) {
    pending_.push_back({Event::Kind::KeyUp, 0, {}, false, name});
}
void InputState::QueueScroll(Vec2 notches) {
    // The notches travel in pos, which Update adds to scroll_.
    pending_.push_back({Event::Kind::Scroll, 0, notches, false, {}});
}
void InputState::QueueReleaseAll() {
    pending_.push_back({Event::Kind::ReleaseAll, 0, {}, false, {}});
}

void InputState::Reset() {
    pointers_.clear();
    keys_.clear();
    pending_.clear();
    applying_.clear();
    scroll_ = {};
    // Lets the next Update run even when the frame number is the one already applied.
    frame_ = -1;
}

}  // namespace engine
