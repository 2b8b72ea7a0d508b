#pragma once
// Clocks of the frame loop. Scaled time follows the time scale (0 stops it); unscaled and real time
// do not. In headless runs every frame advances by a fixed frame time, so "real" time is the
// unscaled game clock and runs repeat exactly.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedStep = 0.02f;  // seconds, scaled time, per physics step

    // Seconds of scaled time this frame; the fixed step while physics steps run.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime() { return kFixedStep; }
    static float TimeScale();
    static void SetTimeScale(float scale);  // clamped to >= 0
    // Counts every SetTimeScale: whoever stopped the clock for a while can tell whether anyone else
    // set it meanwhile (and then leaves it as they left it).
    static uint64_t TimeScaleWrites();
    static double SinceStart();             // scaled seconds since the run started
    static double RealTime();               // unscaled seconds since the run started
    static uint64_t FrameCount();
    static bool InPhysicsStep();

    // The frame loop's side; not for game code.
    struct Clock {
        float delta = 0, unscaledDelta = 0, scale = 1;
        double scaled = 0, real = 0;
        uint64_t frames = 0;
        uint64_t scaleWrites = 0;
        bool inPhysics = false;
    };
    static Clock& Mutable();
};

}  // namespace engine
