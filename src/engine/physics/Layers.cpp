/*
 * Keeps the table of layer names and translates between names, numbers and masks. A LayerNames
 * starts with the built-in names and is replaced as a whole by a settings document that passes
 * every check. The static Layers functions look up through the current PhysicsSystem's table, or
 * through a shared built-in one when there is no system, so the same name can map differently
 * before and after a system exists.
 */
#include "engine/physics/Layers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
// Must agree with content/settings.json and the constants in Layers.
constexpr const char* kBuiltIn[LayerNames::kCount] = {
    "Default", "Player", "Enemy", "Ground", "Obstacle", "Weapon", "Interactable", "IgnoreRaycast",
    "Vehicle", "Trigger", "Effects", "Head", "Torso", "LeftArm", "RightArm", "LeftLeg",
    "RightLeg", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};

// Built on the first call and then shared, so lookups without a system do not fill a new table
// each time.
const LayerNames& BuiltInTable() {
    static const LayerNames table;
    return table;
}

const LayerNames& ActiveTable() {
    if (PhysicsSystem* s = PhysicsSystem::Current()) return s->LayerTable();
    return BuiltInTable();
}
}  // namespace

LayerNames::LayerNames() {
    for (int i = 0; i < kCount; ++i) names_[static_cast<size_t>(i)] = kBuiltIn[i];
}

bool LayerNames::LoadSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("layers: cannot open '" + path + "'; using the built-in layer names");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadSettingsText(text.str(), path);
}

// Each failure returns before names_ is assigned, so the table keeps what it held before the call.
// The same text can therefore be loaded into a table without risk of a half-read result.
bool LayerNames::LoadSettingsText(std::string_view json, std::string_view where) {
    const std::string at(where);
    // The last argument turns off exceptions: malformed text comes back as a discarded value,
    // tested on the next line.
    const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("layers: '" + at + "' is not a JSON object; using the built-in layer names");
        return false;
    }
    const auto it = doc.find("layers");
    if (it == doc.end()) {
        Log::Error("layers: '" + at + "' has no \"layers\" member; using the built-in layer names");
        return false;
    }
    // The size limit also keeps the index into names within its 32 slots in the loop below.
    if (!it->is_array() || it->size() > static_cast<size_t>(kCount)) {
        Log::Error("layers: '" + at + "' member \"layers\" must be an array of at most 32 names; using the built-in layer names");
        return false;
    }
    // Filled apart from names_ and moved in at the end. Slots past the end of a shorter array stay
    // empty, so they become unnamed rather than keeping a built-in name.
    std::array<std::string, kCount> names;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& v = (*it)[i];
        if (!v.is_string()) {
            Log::Error("layers: '" + at + "' layers[" + std::to_string(i) +
                       "] is not a string; using the built-in layer names");
            return false;
        }
        names[i] = v.get<std::string>();
        // Compares with the earlier names only, which finds each pair once. Empty names may
        // repeat, since several layers can be unnamed.
        for (size_t j = 0; j < i; ++j)
            if (!names[i].empty() && names[j] == names[i]) {
                Log::Error("layers: '" + at + "' names layer " + std::to_string(j) + " and layer " +
                           std::to_string(i) + " both \"" + names[i] + "\"; using the built-in layer names");
                return false;
            }
    }
    names_ = std::move(names);
    return true;
}

int LayerNames::NameToLayer(std::string_view name) const {
    // Unnamed layers store an empty string, so without this test an empty name would return the
    // first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerNames::LayerToName(int layer) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return names_[static_cast<size_t>(layer)];
}

int Layers::NameToLayer(std::string_view name) { return ActiveTable().NameToLayer(name); }

// Returns a copy, so the result does not depend on the lifetime of the table.
std::string Layers::LayerToName(int layer) { return ActiveTable().LayerToName(layer); }

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    const LayerNames& table = ActiveTable();
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = table.NameToLayer(n);
        if (layer < 0) {
            Log::Error("layers: no layer is named \"" + std::string(n) + "\"");
            continue;
        }
        // The layer is within 0..31 here, so the shift is defined. With the built-in names,
        // "Player" (1) and "Ground" (3) give 2 | 8 = 10.
        mask |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
