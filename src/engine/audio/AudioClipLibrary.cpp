/*
 * Turns a JSON document of named sounds into entries whose clips are built lazily. Load checks
 * each member and stores either a parsed recipe or a WAV path, while Add stores a clip that is
 * already made. Find builds an entry's clip on the first request and hands out the same shared
 * pointer afterwards. No lock is taken here, so callers must keep calls from overlapping.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
// Content-relative file names only: no absolute paths, no "..", no backslashes or control characters.
bool IsSafeRelativePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.size() > 512) return false;
    for (char c : p)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\') return false;
    size_t start = 0;
    // The bound includes start == size so that a trailing slash yields an empty last part: "a/"
    // splits into "a" and "", and is refused. After the last part start is size + 1, which ends
    // the loop.
    while (start <= p.size()) {
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string_view part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

bool AudioClipLibrary::Load(const std::string& contentDir, const std::string& clipsFile) {
    const std::string path = contentDir.empty() ? clipsFile : contentDir + "/" + clipsFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("audio: cannot read the clips document '" + path + "'");
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("audio: " + path + ": not a JSON object of clips; no clips loaded from it");
        return false;
    }
    for (const auto& [name, value] : doc.items()) {
        const std::string where = "audio: " + path + ": clip '" + name + "': ";
        Entry e;
        std::string wav;
        if (value.is_string()) {
            wav = value.get<std::string>();
        } else if (value.is_object() && value.contains("wav")) {
            if (value.size() != 1 || !value["wav"].is_string()) {
                Log::Error(where + "a WAV entry is {\"wav\": \"file.wav\"} and nothing else");
                continue;
            }
            wav = value["wav"].get<std::string>();
        } else {
            std::string error;
            e.recipe = ClipRecipe::Parse(value, &error);
            if (!e.recipe) {
                Log::Error(where + error);
                continue;
            }
        }
        // Without a recipe, one of the two WAV forms has filled wav; an empty name is refused by
        // the path check.
        if (!e.recipe) {
            if (!IsSafeRelativePath(wav)) {
                Log::Error(where + "'" + wav + "' is not a file name under the content folder");
                continue;
            }
            e.wavPath = contentDir.empty() ? wav : contentDir + "/" + wav;
        }
        // Only entries that passed their checks get here, so a bad one leaves an earlier entry of
        // the same name in place. A good one replaces it whole, unbuilt.
        entries_[name] = std::move(e);
    }
    return true;
}

void AudioClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    Entry e;
    // Copied rather than moved, because the name is still read through clip below.
    e.clip = clip;
    e.built = true;
    entries_[clip->Name()] = std::move(e);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Find(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), name) == reportedUnknown_.end()) {
            reportedUnknown_.emplace_back(name);
            Log::Error("audio: unknown clip '" + std::string(name) + "'");
        }
        return nullptr;
    }
    Entry& e = it->second;
    if (!e.built) {
        e.built = true;  // a failed build is reported once, not at every play
        e.clip = e.recipe ? AudioClip::FromRecipe(it->first, *e.recipe)
                          : AudioClip::FromWavFile(it->first, e.wavPath);
    }
    return e.clip;
}

// Looks the name up without building anything, so a name whose build failed still counts.
bool AudioClipLibrary::Has(std::string_view name) const {
    return entries_.find(name) != entries_.end();
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [n, e] : entries_) out.push_back(n);
    return out;
}

}  // namespace engine
