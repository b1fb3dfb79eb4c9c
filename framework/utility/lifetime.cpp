/*
 * Switches objects off after a delay, either by counting physics steps or through a delayed call
 * registered by name in Awake.
 */
#include "framework/utility/lifetime.h"

#include "engine/core/game_object.h"

void DestroyInTime::FixedUpdate() {
    time += 1;
    if (time >= timeToDesactive) {
        time = 0;
        gameObject().SetActive(false);
    }
}

void AutoDestroy::Awake() {
    Method("Hide", [this] { gameObject().SetActive(false); });
}

void AutoDestroy::OnEnable() {
    Invoke("Hide", time);
}

void AutoDestroy::OnDisable() {
    CancelInvoke("Hide");
}
