#pragma once

#include "platform/core/Engine.h"

#include <string>
#include <vector>

namespace jf {

// Short vibration pulses (death, checkpoint, finish) through SDL's haptic API, which reaches a
// phone's vibrator. Where the device has no haptic motor, the first pulse logs one line and every
// pulse is skipped. Pulses are also recorded with their game time, so tests can see them.
class Haptics : public EngineService {
public:
    struct Pulse {
        double time = 0.0;     // game seconds
        float strength = 0.0f; // 0..1
        float seconds = 0.0f;
    };

    explicit Haptics(Engine& engine);
    ~Haptics() override;

    static Haptics& current();

    // Opens the first haptic device SDL offers; false (and one log line) when there is none.
    bool openDevice();
    bool hasDevice() const { return device_ != nullptr; }

    // Vibration switch of the settings: while off, pulses are neither played nor recorded.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void pulse(float strength, float seconds);
    const std::vector<Pulse>& pulses() const { return pulses_; }

private:
    Engine& engine_;
    void* device_ = nullptr; // SDL_Haptic
    bool enabled_ = true;
    bool reportedMissing_ = false;
    std::vector<Pulse> pulses_;
};

} // namespace jf
