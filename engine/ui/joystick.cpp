#include "engine/ui/joystick.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"

namespace engine {

namespace {
// Every stick in existence: fighters look theirs up when they start, and a wave of them starting at once
// must not search every component of the scene each.
std::vector<Joystick*>& LiveSticks() {
    static std::vector<Joystick*> all;
    return all;
}
}  // namespace

Joystick::Joystick() {
    LiveSticks().push_back(this);
}
Joystick::~Joystick() {
    std::erase(LiveSticks(), this);
}

Joystick* Joystick::Find(Side side) {
    Engine& e = Engine::Current();
    const Scene* active = &e.ActiveScene();
    const Scene* persistent = &e.PersistentScene();
    Joystick* found = nullptr;
    int count = 0;
    for (Joystick* j : LiveSticks()) {
        if (j->side != side || j->IsDestroyed() || !j->owner()) continue;
        const GameObject& o = j->gameObject();
        if (o.IsDestroyed() || !o.activeInHierarchy()) continue;
        if (&o.scene() != active && &o.scene() != persistent) continue;
        found = j;
        ++count;
    }
    if (count <= 1) return found;
    // Several on one side: the scenes' own order decides.
    for (Joystick* j : FindObjectsOfType<Joystick>())
        if (j->side == side) return j;
    return nullptr;
}

void Joystick::UseDefaultKeys() {
    if (side == Side::Left) {
        keyUp = "Up", keyDown = "Down", keyLeft = "Left", keyRight = "Right";
    } else {
        keyUp = "I", keyDown = "K", keyLeft = "J", keyRight = "L";
    }
}

void Joystick::SetOverride(Vec2 direction, bool touching) {
    overridden_ = true;
    overrideDir_ = direction;
    overrideTouch_ = touching;
    direction_ = raw_ = direction;
    touching_ = touching;
}

void Joystick::OnDisable() {
    pointer_ = -1;
    direction_ = raw_ = {};
    touching_ = false;
    lastFrame_ = -1;
}

void Joystick::Update() {
    Read();
    // The knob follows the finger so the player sees the push.
    if (GameObject* k = knob.Get()) k->transform().SetLocalPosition(Vec3(raw_ * radius, 0));
}

void Joystick::Read() const {
    if (lastFrame_ == Time::frameCount()) return;
    lastFrame_ = Time::frameCount();
    if (overridden_) {
        direction_ = raw_ = overrideDir_;
        touching_ = overrideTouch_;
        return;
    }
    // A hidden stick (the rating prompt hides both) takes no finger and no key: its fighter must stand.
    if (!isActiveAndEnabled()) {
        pointer_ = -1;
        direction_ = raw_ = {};
        touching_ = false;
        return;
    }
    InputState& in = InputState::Current();
    float half = Screen::width() * 0.5f;
    auto onMySide = [&](Vec2 p) { return side == Side::Left ? p.x < half : p.x >= half; };

    const PointerState* held = pointer_ >= 0 ? in.Pointer(pointer_) : nullptr;
    if (held && (!held->down || held->released)) held = nullptr;
    if (!held) {
        pointer_ = -1;
        for (const PointerState& p : in.pointers())
            // A finger that lands on a button or a panel belongs to the UI, not to the stick.
            if (p.pressed && p.down && onMySide(p.pressPosition) &&
                !ui::RaycastTop(Engine::Current(), p.pressPosition)) {
                pointer_ = p.id;
                origin_ = p.pressPosition;
                held = &p;
                break;
            }
    }
    Vec2 dir;
    bool touching = false;
    if (held) {
        touching = true;
        dir = (held->position - origin_) / (radius > 1 ? radius : 1);
    }
    Vec2 keys;
    if (!keyUp.empty()) {
        if (in.GetKey(keyUp)) keys.y += 1;
        if (in.GetKey(keyDown)) keys.y -= 1;
        if (in.GetKey(keyLeft)) keys.x -= 1;
        if (in.GetKey(keyRight)) keys.x += 1;
        bool anyKey = in.GetKey(keyUp) || in.GetKey(keyDown) || in.GetKey(keyLeft) || in.GetKey(keyRight);
        if (anyKey) {
            touching = true;
            dir = keys;
        }
    }
    if (dir.SqrMagnitude() > 1) dir = dir.Normalized();
    raw_ = dir;
    direction_ = dir.Magnitude() < deadZone ? Vec2{} : dir;
    touching_ = touching;
}

}  // namespace engine
