/*
 * Simulates particles on the CPU for one component. Each frame OnFrame passes the frame time to
 * Simulate, which ages and moves the living particles, removes the expired ones and then emits new
 * ones through Emit. Two flags drive it: emitting_ says whether new particles are due, while
 * playing_ also covers the time the last ones need to die out after a one-shot cycle.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;  // world units per second squared
constexpr int kHardCap = 10000;    // particles per system, whatever content says
}  // namespace

void ParticleSystem::Describe(Describer<ParticleSystem>& d) {
    d.Field("looping", &ParticleSystem::looping);
    d.Field("playOnEnable", &ParticleSystem::playOnEnable);
    d.Field("duration", &ParticleSystem::duration);
    d.Field("rate", &ParticleSystem::rate);
    d.Field("burst", &ParticleSystem::burst);
    d.Field("lifetime", &ParticleSystem::lifetime);
    d.Field("speed", &ParticleSystem::speed);
    d.Field("size", &ParticleSystem::size);
    d.Field("color", &ParticleSystem::color);
    d.Field("fadeOut", &ParticleSystem::fadeOut);
    d.Field("gravity", &ParticleSystem::gravity);
    d.Field("coneAngle", &ParticleSystem::coneAngle);
    d.Field("maxParticles", &ParticleSystem::maxParticles);
    d.Method("Play", &ParticleSystem::Play);
    d.Method("Stop", &ParticleSystem::Stop);
    d.Method("Clear", &ParticleSystem::Clear);
}

// Calling this while already emitting changes nothing: the cycle goes on and no extra burst is
// fired.
void ParticleSystem::Play() {
    if (!seeded_) {
        // Seeding from the handle's index gives systems with different indices different
        // sequences. It happens once, so a restart continues the sequence.
        random_.seed(GetHandle().index * 2654435761u + 1u);
        seeded_ = true;
    }
    const bool restart = !emitting_;
    playing_ = emitting_ = true;
    if (restart) {
        cycleTime_ = 0;
        owed_ = 0;
        Emit(std::max(0, burst));
    }
}

// Living particles stay and Simulate still ages and moves them; Clear removes them at once.
void ParticleSystem::Stop() {
    playing_ = emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

// Adds up to count particles at the object's current position. Those beyond the cap are dropped,
// not postponed.
void ParticleSystem::Emit(int count) {
    const int cap = std::clamp(maxParticles, 0, kHardCap);
    count = std::min(count, cap - static_cast<int>(particles_.size()));
    if (count <= 0 || !std::isfinite(lifetime) || lifetime <= 0) return;
    const engine::Transform& t = Transform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float maxAngle = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    const float cosMax = std::cos(maxAngle);
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around +z of half-angle maxAngle.
        const float z = 1.0f - unit(random_) * (1.0f - cosMax);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float phi = unit(random_) * 6.2831853f;
        const Vec3 local{r * std::cos(phi), r * std::sin(phi), z};
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * (std::isfinite(speed) ? speed : 0.0f);
        p.life = lifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written this way round so that NaN is rejected as well as zero and negative times.
    if (!(dt > 0)) return;
    const float g = (std::isfinite(gravity) ? gravity : 0.0f) * kGravity;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= g * dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so expired particles free room under the cap in the same
    // frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (emitting_) {
        const float cycle = std::isfinite(duration) && duration > 1e-3f ? duration : 1e-3f;
        float remaining = dt;
        // Walk cycle boundaries inside this frame so a burst lands at each cycle start.
        while (remaining > 0 && emitting_) {
            const float step = std::min(remaining, cycle - cycleTime_);
            // Carries the fraction between frames, so low rates still emit. At rate 10 a step of
            // 0.25 owes 2.5: two are emitted now and 0.5 is kept.
            owed_ += step * std::max(0.0f, std::isfinite(rate) ? rate : 0.0f);
            const int n = static_cast<int>(owed_);
            owed_ -= static_cast<float>(n);
            Emit(n);
            cycleTime_ += step;
            remaining -= step;
            // The small tolerance keeps float rounding from leaving a tiny leftover step before
            // the cycle ends.
            if (cycleTime_ >= cycle - 1e-6f) {
                if (looping) {
                    cycleTime_ = 0;
                    Emit(std::max(0, burst));
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnFrame() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Track(this);
    if (playOnEnable) Play();
}

// Unlike Stop, this also discards the living particles.
void ParticleSystem::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Untrack(this);
    playing_ = emitting_ = false;
    particles_.clear();
}

}  // namespace engine
