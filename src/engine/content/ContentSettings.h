#pragma once
// content/settings.json: each runtime layer owns one top-level member ("input", "layers", "ads",
// "audio", "scenes", ...). Read once and kept for the run.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ContentSettings {
public:
    // The member, or an empty object (with one error line when the file is unreadable or broken).
    static const nlohmann::ordered_json& Section(const std::string& name);
    static void Reload();
    // Scene names in build order; the first is where the program starts.
    static std::vector<std::string> Scenes();
    // Layer index by name from the "layers" member (array of names, or object name -> index).
    static std::optional<int> LayerIndex(const std::string& name);
};

}  // namespace engine
