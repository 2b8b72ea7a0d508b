/*
 * Serves top-level members of settings.json from one cached document. Section is the common entry:
 * it goes through Doc, which reads the file on first use, after Reload, or when the content root
 * has changed. Scenes and LayerIndex interpret their own members on top of it and treat a missing
 * or wrongly typed member as having no entries.
 */
#include "engine/content/ContentSettings.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
struct Cache {
    bool loaded = false;
    std::string root;
    Json doc = Json::object();
};
Cache& TheCache() {
    static Cache c;
    return c;
}

// `loaded` is set before reading, so a missing or broken file is logged once and then served as an
// empty object instead of being retried on each call. The document is replaced in place, so
// references obtained from Section do not survive a re-read.
const Json& Doc() {
    Cache& c = TheCache();
    if (c.loaded && c.root == ContentRoot::Get()) return c.doc;
    c.loaded = true;
    c.root = ContentRoot::Get();
    c.doc = Json::object();
    std::string err;
    auto text = ContentRoot::ReadFile("settings.json", &err);
    if (!text) {
        Log::Error("settings.json: " + err);
        return c.doc;
    }
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Error("settings.json: not a valid JSON object; using defaults");
        return c.doc;
    }
    c.doc = std::move(parsed);
    return c.doc;
}
}  // namespace

// The member is returned with whatever JSON type it has, so callers check for array or object
// themselves.
const Json& ContentSettings::Section(const std::string& name) {
    static const Json empty = Json::object();
    const Json& d = Doc();
    auto it = d.find(name);
    return it == d.end() ? empty : *it;
}

// Only marks the cache stale; the file is read again at the next lookup.
void ContentSettings::Reload() { TheCache().loaded = false; }

std::vector<std::string> ContentSettings::Scenes() {
    std::vector<std::string> out;
    const Json& s = Section("scenes");
    if (s.is_array())
        for (const auto& n : s)
            if (n.is_string()) out.push_back(n.get<std::string>());
    return out;
}

// Settings are searched before the built-in names. In an array the position is the index, so
// ["Default", "Water"] gives 1 for "Water", and entries from position 32 on are ignored. An object
// works in both directions: {"Enemy": 8} and {"8": "Enemy"} both give 8 for "Enemy".
std::optional<int> ContentSettings::LayerIndex(const std::string& name) {
    const Json& l = Section("layers");
    if (l.is_array()) {
        for (size_t i = 0; i < l.size() && i < 32; ++i)
            if (l[i].is_string() && l[i].get<std::string>() == name) return static_cast<int>(i);
    } else if (l.is_object()) {
        auto it = l.find(name);
        if (it != l.end() && it->is_number_integer()) return it->get<int>();
        for (auto& [k, v] : l.items())
            if (v.is_string() && v.get<std::string>() == name) {
                // stoi throws when the key does not start with a number; such an entry is skipped
                // and the search goes on.
                try {
                    return std::stoi(k);
                } catch (...) {
                }
            }
    }
    static const char* builtIn[] = {"Default", "TransparentFX", "IgnoreRaycast"};
    for (int i = 0; i < 3; ++i)
        if (name == builtIn[i]) return i;
    return std::nullopt;
}

}  // namespace engine
