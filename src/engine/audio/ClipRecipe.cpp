#include "engine/audio/ClipRecipe.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool ReadNumber(const Json& j, const char* key, float lo, float hi, float& out, const std::string& where,
                std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return Fail(error, where + key + ": expected a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        return Fail(error, where + key + ": " + it->dump() + " is outside " + Json(lo).dump() + ".." +
                               Json(hi).dump());
    out = static_cast<float>(v);
    return true;
}

bool ReadWave(const Json& j, Waveform& out, const std::string& where, std::string* error) {
    auto it = j.find("wave");
    if (it == j.end()) return true;
    if (!it->is_string()) return Fail(error, where + "wave: expected a name");
    const std::string name = it->get<std::string>();
    static const std::pair<const char*, Waveform> kNames[] = {{"sine", Waveform::Sine},
                                                              {"square", Waveform::Square},
                                                              {"triangle", Waveform::Triangle},
                                                              {"saw", Waveform::Saw},
                                                              {"noise", Waveform::Noise}};
    for (const auto& [n, w] : kNames)
        if (name == n) {
            out = w;
            return true;
        }
    return Fail(error, where + "wave: unknown waveform '" + name + "' (sine, square, triangle, saw, noise)");
}

const char* const kLayerKeys[] = {"wave",   "frequency", "sweepTo", "start",   "length",
                                  "volume", "attack",    "decay",   "sustain", "release"};

bool IsLayerKey(const std::string& k) {
    for (const char* n : kLayerKeys)
        if (k == n) return true;
    return false;
}

bool ReadLayer(const Json& j, ClipLayer& layer, const std::string& where, std::string* error) {
    constexpr float kMaxHz = 20000.0f;
    return ReadWave(j, layer.wave, where, error) &&
           ReadNumber(j, "frequency", 0.0f, kMaxHz, layer.frequency, where, error) &&
           ReadNumber(j, "sweepTo", 0.0f, kMaxHz, layer.sweepTo, where, error) &&
           ReadNumber(j, "start", 0.0f, ClipRecipe::kMaxLength, layer.start, where, error) &&
           ReadNumber(j, "length", 0.0f, ClipRecipe::kMaxLength, layer.length, where, error) &&
           ReadNumber(j, "volume", 0.0f, 1.0f, layer.volume, where, error) &&
           ReadNumber(j, "attack", 0.0f, ClipRecipe::kMaxLength, layer.envelope.attack, where, error) &&
           ReadNumber(j, "decay", 0.0f, ClipRecipe::kMaxLength, layer.envelope.decay, where, error) &&
           ReadNumber(j, "sustain", 0.0f, 1.0f, layer.envelope.sustain, where, error) &&
           ReadNumber(j, "release", 0.0f, ClipRecipe::kMaxLength, layer.envelope.release, where, error);
}

}  // namespace

std::optional<ClipRecipe> ClipRecipe::Parse(const Json& j, std::string* error) {
    if (!j.is_object()) {
        Fail(error, "a recipe is a JSON object");
        return std::nullopt;
    }
    ClipRecipe r;
    const bool layered = j.contains("layers");
    for (const auto& [key, value] : j.items()) {
        const bool known = key == "length" || key == "volume" || key == "seed" || key == "layers" ||
                           (!layered && IsLayerKey(key));
        if (!known) {
            Fail(error, layered && IsLayerKey(key) ? key + ": belongs inside a layer when \"layers\" is given"
                                                   : key + ": unknown member");
            return std::nullopt;
        }
    }
    if (!ReadNumber(j, "length", 0.0f, kMaxLength, r.length, "", error)) return std::nullopt;
    if (r.length <= 0.0f) {
        Fail(error, "length: must be more than 0 seconds");
        return std::nullopt;
    }
    if (!ReadNumber(j, "volume", 0.0f, 1.0f, r.volume, "", error)) return std::nullopt;
    if (auto it = j.find("seed"); it != j.end()) {
        if (!it->is_number_unsigned()) {
            Fail(error, "seed: expected a whole number >= 0");
            return std::nullopt;
        }
        r.seed = static_cast<uint32_t>(it->get<uint64_t>());
    }
    if (!layered) {
        ClipLayer layer;
        if (!ReadLayer(j, layer, "", error)) return std::nullopt;
        layer.volume = 1.0f;  // the top-level volume is the recipe's, applied once
        r.layers.push_back(layer);
        return r;
    }
    const Json& layers = j["layers"];
    if (!layers.is_array() || layers.empty() || layers.size() > kMaxLayers) {
        Fail(error, "layers: expected an array of 1 to " + std::to_string(kMaxLayers) + " layers");
        return std::nullopt;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string where = "layers[" + std::to_string(i) + "].";
        if (!layers[i].is_object()) {
            Fail(error, "layers[" + std::to_string(i) + "]: expected an object");
            return std::nullopt;
        }
        for (const auto& [key, value] : layers[i].items())
            if (!IsLayerKey(key)) {
                Fail(error, where + key + ": unknown member");
                return std::nullopt;
            }
        ClipLayer layer;
        if (!ReadLayer(layers[i], layer, where, error)) return std::nullopt;
        r.layers.push_back(layer);
    }
    return r;
}

}  // namespace engine
