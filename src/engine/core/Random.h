#pragma once
// The one random generator of the run; seeded by --seed in headless runs so runs repeat exactly.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    static void Seed(uint32_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both bounds inclusive.
    static float Range(float min, float max);
    static float Value();  // 0..1 inclusive
    static Vec3 InsideUnitSphere();
    static Vec2 InsideUnitCircle();
};

}  // namespace engine
