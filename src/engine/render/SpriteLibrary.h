#pragma once
// Sprites by name from content/sprites (PNG, JPEG, TGA, BMP through stb_image), decoded once per run
// to RGBA8. The name may omit ".png". A sprite that is missing or cannot be decoded logs one error
// line (once per name) and resolves to the placeholder, a magenta image.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4 bytes, top row first
};

class SpriteLibrary {
public:
    static constexpr uint32_t kWhite = 0;        // no sprite: a plain white texel
    static constexpr uint32_t kPlaceholder = 1;  // magenta

    SpriteLibrary();

    // Empty name: kWhite. `where` names the asking object for the error line.
    uint32_t Resolve(const std::string& name, std::string_view where = {});
    const ImageData& Get(uint32_t id) const {
        return entries_[id < entries_.size() ? id : kPlaceholder].image;
    }
    const std::string& NameOf(uint32_t id) const {
        return entries_[id < entries_.size() ? id : kPlaceholder].name;
    }
    size_t Count() const { return entries_.size(); }
    // Unique per library in this process: a renderer's GPU copies belong to one library.
    uint64_t Serial() const { return serial_; }

    // Nothing (and `error` set) when the bytes are not an image we can read.
    static std::optional<ImageData> Decode(std::string_view bytes, std::string* error);

private:
    struct Entry {
        std::string name;
        ImageData image;
    };
    uint32_t Add(std::string name, ImageData image);

    uint64_t serial_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, uint32_t> byName_;
};

}  // namespace engine
