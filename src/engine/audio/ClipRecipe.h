#pragma once
// A synthesised sound described in content: one or more layered parts, each a waveform with a
// frequency (optionally swept), an attack/decay/sustain/release envelope, a start and a length.
//
//     {"length": 0.25, "volume": 0.8,
//      "layers": [{"wave": "square", "frequency": 880, "sweepTo": 440, "attack": 0.005, "release": 0.1}]}
//
// A recipe without "layers" is one layer whose members sit at the top level.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct ClipEnvelope {
    float attack = 0.005f;  // seconds from silence to full level
    float decay = 0.0f;     // seconds from full level down to sustain
    float sustain = 1.0f;   // level held until the release, 0..1
    float release = 0.02f;  // seconds from sustain to silence at the end of the layer
};

struct ClipLayer {
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;  // Hz; for noise, the rate new random values are drawn (0: every sample)
    float sweepTo = 0.0f;      // Hz reached at the end of the layer (exponential glide); 0: no sweep
    float start = 0.0f;        // seconds into the clip
    float length = 0.0f;       // seconds; 0: to the end of the clip
    float volume = 1.0f;       // 0..1
    ClipEnvelope envelope{};
};

struct ClipRecipe {
    float length = 0.5f;  // seconds, 0 < length <= kMaxLength
    float volume = 1.0f;  // 0..1, applied to the sum of the layers
    uint32_t seed = 1;    // noise layers draw from a generator of their own seeded with this
    std::vector<ClipLayer> layers{};

    static constexpr float kMaxLength = 600.0f;
    static constexpr size_t kMaxLayers = 16;

    // Checks every member; nothing and `error` set ("layers[1].wave: unknown waveform 'sqare'").
    static std::optional<ClipRecipe> Parse(const nlohmann::ordered_json& j, std::string* error);
};

}  // namespace engine
