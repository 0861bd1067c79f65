#pragma once

namespace jf {

// Game clock of the current engine. Inside a fixed step, deltaTime() is the fixed delta and
// time() the fixed time, so physics code reads one clock.
class Time {
public:
    static float deltaTime();
    // The frame's wall-clock seconds, also while the simulation is paused (when deltaTime is 0).
    static float unscaledDeltaTime();
    // Seconds of every frame since the start, paused ones included.
    static double unscaledTime();
    // Whether the simulation is paused now (Engine::setPaused).
    static bool paused();
    static float fixedDeltaTime();
    static float time();
    static double timeAsDouble();
    static float fixedTime();
    static int frameCount();
    static bool inFixedStep();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    // The system's millisecond tick count as the game sees it: the wall clock's count when the run
    // started plus the game time since. A recorded run stores its start count, so a replay draws
    // the same clock-seeded random numbers.
    static long long tickCount();
};

struct TimeState {
    double time = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double unscaledTime = 0.0;
    bool paused = false; // the frame running now (or the last one) is a paused one
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double accumulator = 0.0;
    int frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
    long long startTicks = 0; // milliseconds, set by the engine from the wall clock
};

} // namespace jf
