#pragma once
// Object layers 0..31 and their names. Names come from the "layers" member of content/settings.json
// (an array of up to 32 strings, index = layer, "" for unnamed), read once per PhysicsSystem; a
// broken or missing member falls back to the built-in table with one error line. Masks are uint32
// bitmasks: bit n set = layer n included.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerNames {
public:
    static constexpr int kCount = 32;
    LayerNames();  // the built-in table
    // Reads the "layers" member of a settings file; on any problem logs one error line and keeps
    // the built-in table. Returns false in that case.
    bool LoadSettings(const std::string& path);
    // Parses the text of a whole settings document (for tests and the content loader).
    bool LoadSettingsText(std::string_view json, std::string_view where);

    int NameToLayer(std::string_view name) const;  // -1 when no layer has that name
    const std::string& LayerToName(int layer) const;  // "" for unnamed or out-of-range layers

private:
    std::array<std::string, kCount> names_;
};

class Layers {
public:
    static constexpr uint32_t kAll = 0xFFFFFFFFu;
    // Built-in layer numbers (the names in content/settings.json must keep them).
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 7;
    static constexpr int kHead = 11, kTorso = 12, kLeftArm = 13, kRightArm = 14, kLeftLeg = 15, kRightLeg = 16;
    // Every layer except IgnoreRaycast: the default mask of ray and sweep queries.
    static constexpr uint32_t kDefaultRaycast = kAll & ~(1u << kIgnoreRaycast);

    // Through the running PhysicsSystem's table, or the built-in one when none is registered.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Mask of the named layers; an unknown name logs an error line and adds nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
};

}  // namespace engine
