/*
 * Turns sprite names into small ids and decoded pixels. The constructor fills the two reserved
 * entries; after that Resolve answers from `byName_`, or on a miss builds the file name, reads it,
 * has Decode check and unpack it, and stores the result through Add. A failed name goes into the
 * same map, so the disk is tried once per name. Entries are not removed, so an id stays a valid
 * index into `entries_`.
 */
#include "engine/render/SpriteLibrary.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <cstring>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/render/LibrarySerial.h"

namespace engine {

namespace {
constexpr size_t kMaxSpriteBytes = 32u << 20;
constexpr int kMaxSide = 8192;

ImageData Solid(uint8_t r, uint8_t g, uint8_t b) {
    ImageData img;
    img.width = img.height = 2;
    img.rgba.resize(16);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    return img;
}
}  // namespace

SpriteLibrary::SpriteLibrary() : serial_(detail::NextLibrarySerial()) {
    // Add gives out the current entry count as the id, so white must come first to be kWhite (0)
    // and magenta second to be kPlaceholder (1).
    Add("", Solid(255, 255, 255));
    Add("placeholder", Solid(255, 0, 255));
}

uint32_t SpriteLibrary::Add(std::string name, ImageData image) {
    const uint32_t id = static_cast<uint32_t>(entries_.size());
    // The map copies `name` before the next line moves it away.
    byName_[name] = id;
    entries_.push_back({std::move(name), std::move(image)});
    return id;
}

std::optional<ImageData> SpriteLibrary::Decode(std::string_view bytes, std::string* error) {
    // The size cap also keeps the casts to int below in range.
    if (bytes.empty() || bytes.size() > kMaxSpriteBytes) {
        if (error) *error = bytes.empty() ? "empty file" : "file larger than 32 MiB";
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // Reads only the header, so an oversized image is refused before its pixels are allocated.
    if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > kMaxSide || h > kMaxSide) {
        if (error)
            *error = w > kMaxSide || h > kMaxSide ? "image larger than 8192 pixels on a side"
                                                  : "not an image we can read";
        return std::nullopt;
    }
    // The last argument asks for four channels whatever the file holds, hence the factor 4 below;
    // `channels` reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return std::nullopt;
    }
    ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return img;
}

uint32_t SpriteLibrary::Resolve(const std::string& name, std::string_view where) {
    if (name.empty()) return kWhite;
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    const std::string at = where.empty() ? std::string() : fmt::format(" (on {})", where);
    auto failed = [&](const std::string& why) {
        Log::Error(fmt::format("sprite \"{}\"{}: {}; drawing a magenta placeholder", name, at, why));
        // The next Resolve of this name finds the placeholder in the map and returns early.
        byName_[name] = kPlaceholder;
        return kPlaceholder;
    };
    // Only a dot from the last slash on counts: "v1.2/icon" becomes "sprites/v1.2/icon.png", while
    // "ui/icon.tga" stays as it is.
    const bool hasExtension =
        name.find('.', name.rfind('/') == std::string::npos ? 0 : name.rfind('/')) != std::string::npos;
    const std::string file = "sprites/" + (hasExtension ? name : name + ".png");
    if (!ContentRoot::IsSafeName(file)) return failed("not a valid content file name");
    std::string readError;
    const std::optional<std::string> bytes = ContentRoot::ReadFile(file, &readError);
    if (!bytes) return failed(readError);
    std::string decodeError;
    std::optional<ImageData> img = Decode(*bytes, &decodeError);
    if (!img) return failed(fmt::format("{}: {}", ContentRoot::Path(file), decodeError));
    return Add(name, std::move(*img));
}

}  // namespace engine
