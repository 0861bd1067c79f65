/*
 * Checks and records vibration pulses, then passes them to SDL if a device is open. A successful
 * openDevice() holds the haptic subsystem until the destructor; a failed one gives back what it
 * took. Both openDevice() and pulse() set the same flag, so pulses stay quiet about a device
 * already reported missing.
 */
#include "platform/audio/Haptics.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace jf {

Haptics::Haptics(Engine& engine) : engine_(engine) {}

Haptics::~Haptics() {
    if (device_) {
        SDL_HapticClose(static_cast<SDL_Haptic*>(device_));
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

Haptics& Haptics::current() {
    return Engine::current().service<Haptics>();
}

bool Haptics::openDevice() {
    if (device_)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::info(std::string("No vibration: haptics are not available (") + SDL_GetError() + ")");
        reportedMissing_ = true;
        return false;
    }
    SDL_Haptic* haptic = SDL_NumHaptics() > 0 ? SDL_HapticOpen(0) : nullptr;
    if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
    }
    if (!haptic) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        Log::info("No vibration: this device has no haptic motor");
        reportedMissing_ = true;
        return false;
    }
    device_ = haptic;
    return true;
}

void Haptics::pulse(float strength, float seconds) {
    // Non-finite values are turned away before the clamp, which would let NaN through.
    if (!enabled_ || !std::isfinite(strength) || !std::isfinite(seconds) || seconds <= 0.0f)
        return;
    strength = std::clamp(strength, 0.0f, 1.0f);
    // Only the latest pulses are kept: enough for a test, bounded in a long session.
    if (pulses_.size() >= 64)
        pulses_.erase(pulses_.begin());
    // Recorded before the device check, so pulses show up even on machines without a motor.
    pulses_.push_back({engine_.time().time, strength, seconds});
    if (!device_) {
        if (!reportedMissing_) {
            Log::info("No vibration: no haptic device is open, pulses are skipped");
            reportedMissing_ = true;
        }
        return;
    }
    // SDL takes whole milliseconds: 0.25 s becomes 250, and fractions are dropped.
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(device_), strength, static_cast<Uint32>(seconds * 1000.0f));
}

} // namespace jf
