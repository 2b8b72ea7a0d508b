/*
 * All draws come from one shared Mersenne Twister with a fixed default seed, so the same seed and
 * the same order of calls repeat the same values.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Generator() {
    static std::mt19937 gen(12345u);
    return gen;
}
}  // namespace

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the - 1; the check above keeps its bounds in
    // order.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Generator());
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // 2^24 evenly spaced steps including both ends.
    const uint32_t r = Generator()() >> 8;
    const float t = static_cast<float>(r) / static_cast<float>((1u << 24) - 1u);
    return min + (max - min) * t;
}

float Random::Value() { return Range(0.0f, 1.0f); }

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        // Draws from the enclosing cube until a point falls inside the sphere, which keeps the
        // spread even but uses a varying number of draws.
        Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

}  // namespace engine
