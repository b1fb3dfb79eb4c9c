#pragma once
// The slow-motion clock: SlowMotion() drops the time scale to `slowdownFactor`, which then climbs back to 1
// over `slowdownLength` seconds of real time (from 0.05 with the defaults: 1.9 s).

#include "framework/singleton.h"

class TimerManager final : public Singleton<TimerManager> {
public:
    static constexpr const char* kTypeName = "TimerManager";

    bool isSlowMotion = false;
    float slowdownFactor = 0.05f;
    float slowdownLength = 2;  // seconds of real time from 0 to full speed

    void SlowMotion();
    void Update() override;
};
