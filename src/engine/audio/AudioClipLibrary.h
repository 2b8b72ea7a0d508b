#pragma once
// The named clips of the game, read once from a clips document under the content folder:
//     {"PickUp": {"wave": "square", "frequency": 660, "sweepTo": 990, "length": 0.12},
//      "Theme":  {"wav": "audio/theme.wav"},
//      "Click":  "audio/click.wav"}
// Recipes are checked when the document is read and rendered on first use; WAV files are decoded on
// first use. A broken entry gives one error line and stays unknown; the others load.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/ClipRecipe.h"

namespace engine {

class AudioClip;

class AudioClipLibrary {
public:
    // Reads `clipsFile` (relative to `contentDir`). A missing or malformed document gives one error
    // line and keeps what was loaded before. WAV paths in it are relative to `contentDir` too.
    bool Load(const std::string& contentDir, const std::string& clipsFile);
    // Adds a clip made in code (replacing an entry of the same name).
    void Add(std::shared_ptr<const AudioClip> clip);

    // The clip, built on first use; null for unknown names or clips that failed to build (one error
    // line per name).
    std::shared_ptr<const AudioClip> Find(std::string_view name);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::optional<ClipRecipe> recipe;
        std::string wavPath;  // full path
        std::shared_ptr<const AudioClip> clip;
        bool built = false;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::string> reportedUnknown_;
};

}  // namespace engine
