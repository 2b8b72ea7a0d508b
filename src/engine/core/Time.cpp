/*
 * Reads and sets one process-wide clock, which the frame loop advances through Mutable.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

Time::Clock& Time::Mutable() {
    static Clock c;
    return c;
}

float Time::DeltaTime() {
    const Clock& c = Mutable();
    return c.inPhysics ? kFixedStep : c.delta;
}
float Time::UnscaledDeltaTime() { return Mutable().unscaledDelta; }
float Time::TimeScale() { return Mutable().scale; }
void Time::SetTimeScale(float scale) {
    // Infinity and NaN give 1, and -2 gives 0. Without the finite test, NaN would come out of max
    // as 0 and stop scaled time.
    Mutable().scale = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
    ++Mutable().scaleWrites;
}
uint64_t Time::TimeScaleWrites() { return Mutable().scaleWrites; }
double Time::SinceStart() { return Mutable().scaled; }
double Time::RealTime() { return Mutable().real; }
uint64_t Time::FrameCount() { return Mutable().frames; }
bool Time::InPhysicsStep() { return Mutable().inPhysics; }

}  // namespace engine
