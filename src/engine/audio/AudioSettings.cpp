/*
 * Reads the audio section of the settings into an AudioSettings, all or nothing. Parse starts from
 * the defaults, overwrites the members that are present and stops checking at the first error.
 * That error is logged and the defaults are returned.
 */
#include "engine/audio/AudioSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

// An absent key counts as success and leaves out at its default. A value written as 44100.0 is
// refused, because JSON stores it as a float.
bool ReadInt(const Json& j, const char* key, int lo, int hi, int& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Compared as long long before narrowing to int, so 3000000000 is reported as out of range
    // instead of wrapping.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
        error =
            std::string(key) + " must be a whole number in " + std::to_string(lo) + ".." + std::to_string(hi);
        return false;
    }
    out = it->get<int>();
    return true;
}
}  // namespace

AudioSettings AudioSettings::Parse(const Json& section) {
    AudioSettings s;
    // A null section is no error: the defaults apply without a log line.
    if (section.is_null()) return s;
    std::string error;
    if (!section.is_object()) {
        error = "expected an object";
    } else {
        for (const auto& [key, value] : section.items())
            if (key != "clips" && key != "sampleRate" && key != "bufferFrames" && key != "masterVolume" &&
                key != "maxVoices") {
                error = "unknown member '" + key + "'";
                break;
            }
        if (error.empty()) {
            if (auto it = section.find("clips"); it != section.end()) {
                if (it->is_string())
                    s.clipsFile = it->get<std::string>();
                else
                    error = "clips must be a file name";
            }
        }
        // The && chain stops at the first failure, so error names that member and later ones are
        // not read.
        if (error.empty() && ReadInt(section, "sampleRate", 8000, 192000, s.sampleRate, error) &&
            ReadInt(section, "bufferFrames", 64, 8192, s.bufferFrames, error) &&
            ReadInt(section, "maxVoices", 1, 512, s.maxVoices, error)) {
            if (auto it = section.find("masterVolume"); it != section.end()) {
                if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0 &&
                    it->get<double>() <= 1)
                    s.masterVolume = it->get<float>();
                else
                    error = "masterVolume must be a number in 0..1";
            }
        }
    }
    if (!error.empty()) {
        Log::Error("settings.json audio: " + error + "; using the default audio settings");
        // Returns a fresh object, because s may already hold members accepted before the bad one.
        return AudioSettings{};
    }
    return s;
}

}  // namespace engine
