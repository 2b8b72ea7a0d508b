#pragma once
// Camera-facing billboard particles, simulated in world space on the CPU in scaled time (OnFrame).
// A cycle lasts `duration` seconds: `burst` particles at its start, then `rate` per second. A looping
// system starts the next cycle; a non-looping one stops emitting and stops playing once its last
// particle has died. Turning looping off lets the current cycle finish. Stop() ends emission at
// once; live particles fade out. Deactivating the object clears the particles.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/TrackedList.h"

namespace engine {

class ParticleSystem : public Component {
public:
    bool looping = true;
    bool playOnEnable = true;
    float duration = 1;  // seconds per cycle, > 0
    float rate = 10;     // particles per second
    int burst = 0;       // particles at the start of each cycle
    float lifetime = 1;  // seconds
    float speed = 2;     // world units per second at emission
    float size = 0.2f;   // world units
    Color color{1, 1, 1, 1};
    bool fadeOut = true;   // alpha falls to 0 over a particle's life
    float gravity = 0;     // multiple of 9.81 world units per second squared, downwards
    float coneAngle = 25;  // degrees around the object's forward; 180: every direction
    int maxParticles = 500;

    static void Describe(Describer<ParticleSystem>& d);

    void Play();
    void Stop();
    void Clear();
    // True from Play until Stop, or until a finished non-looping cycle's last particle died.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    size_t ParticleCount() const { return particles_.size(); }

    struct Particle {
        Vec3 position{0.0f}, velocity{0.0f};
        float age = 0, life = 1;
    };
    const std::vector<Particle>& Particles() const { return particles_; }
    // Advances the simulation by dt seconds (OnFrame does this with the frame's scaled time).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    TrackedSlot& RenderSlot() { return slot_; }  // the render system's bookkeeping

private:
    void Emit(int count);

    TrackedSlot slot_;
    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false;
    float cycleTime_ = 0;      // seconds into the current cycle
    float owed_ = 0;           // fractional particles carried to the next frame
    std::minstd_rand random_;  // its own generator: effects never disturb the game's random sequence
    bool seeded_ = false;
};

}  // namespace engine
