#pragma once
// The "audio" member of content/settings.json:
//     "audio": {"clips": "audio/clips.json", "sampleRate": 44100, "bufferFrames": 1024,
//               "masterVolume": 1, "maxVoices": 64}
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

struct AudioSettings {
    std::string clipsFile = "audio/clips.json";  // under the content folder; "" for none
    int sampleRate = 44100;                      // Hz asked of the device (8000..192000)
    int bufferFrames = 1024;                     // frames per device callback (64..8192); latency
    float masterVolume = 1.0f;                   // 0..1
    int maxVoices = 64;                          // voices mixed at once (1..512); the oldest is dropped

    // Every member is checked; one bad member gives one error line and the defaults for all.
    static AudioSettings Parse(const nlohmann::ordered_json& section);
};

}  // namespace engine
