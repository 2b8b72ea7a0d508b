/*
 * Keeps a JSON document of overrides and lays it over the shipped input section whenever bindings
 * are looked up or applied. Rebind reads the overrides, edits a copy of the action's merged entry,
 * stores that entry back among the overrides, writes them and hands the new merge to the input
 * system. Nothing is cached here: each call reads the file again, so a write has to come before
 * the Apply that should see it.
 */
#include "game/frontend/BindingsFile.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

#include "engine/content/ContentSettings.h"
#include "engine/core/Log.h"
#include "engine/input/InputCodes.h"
#include "engine/input/InputSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteStore.h"

namespace game {

namespace fs = std::filesystem;

namespace {
bool IsPadKey(const std::string& k) { return k.rfind("Gamepad", 0) == 0; }

// "Vertical+" -> {"Vertical", "positive"}; "Jump" -> {"Jump", ""}.
std::pair<std::string, std::string> Split(const std::string& action) {
    if (!action.empty() && (action.back() == '+' || action.back() == '-'))
        return {action.substr(0, action.size() - 1), action.back() == '+' ? "positive" : "negative"};
    return {action, ""};
}
}  // namespace

std::string BindingsFile::Path() {
    const auto* sqlite = dynamic_cast<const engine::SqliteStore*>(&engine::KeyValueStore::Current());
    // Only a SQLite store with a path gives a folder to sit in. With any other store the path is
    // empty, Read gives {} and Write reports success without writing.
    if (!sqlite || sqlite->Path().empty()) return "";
    return (fs::path(sqlite->Path()).parent_path() / kFileName).string();
}

BindingsFile::Json BindingsFile::Read() {
    const std::string path = Path();
    if (path.empty()) return Json::object();
    std::ifstream in(path);
    if (!in) return Json::object();
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text comes back as a discarded value. A valid array or
    // number is refused too, because callers look members up by name.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error(fmt::format("{}: not a JSON object; using the shipped key bindings", path));
        return Json::object();
    }
    return doc;
}

bool BindingsFile::Write(const Json& overrides) {
    const std::string path = Path();
    if (path.empty()) return true;  // nowhere to keep them: this run only
    const std::string temp = path + ".tmp";
    {
        // The inner block flushes and closes the temporary file before it is renamed over the real
        // one.
        std::ofstream out(temp, std::ios::trunc);
        out << overrides.dump(2) << "\n";
        if (!out) {
            engine::Log::Error(fmt::format("cannot write the key bindings to {}", temp));
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);  // whole or not at all
    if (ec) {
        engine::Log::Error(fmt::format("cannot write the key bindings to {}: {}", path, ec.message()));
        return false;
    }
    return true;
}

BindingsFile::Json BindingsFile::Effective(const Json& overrides) {
    // A copy of the section, so merging leaves the shipped settings as they are.
    Json merged = engine::ContentSettings::Section("input");
    if (!merged.is_object()) merged = Json::object();
    for (const char* group : {"axes", "buttons"}) {
        if (!overrides.contains(group) || !overrides[group].is_object()) continue;
        if (!merged.contains(group) || !merged[group].is_object()) merged[group] = Json::object();
        // An override replaces the whole entry of that button or axis, not single keys. Shipped
        // Jump ["Space", "GamepadA"] with an override ["J"] gives ["J"], so an override must list
        // every key it wants to keep.
        for (const auto& [name, value] : overrides[group].items()) merged[group][name] = value;
    }
    return merged;
}

bool BindingsFile::Apply() {
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return false;
    const Json overrides = Read();
    // Without overrides this already is the shipped set, so there is nothing to fall back to and
    // the result is returned directly.
    if (overrides.empty()) return input->ApplySettings(Effective(overrides));
    if (input->ApplySettings(Effective(overrides))) return true;
    engine::Log::Error(fmt::format("{}: the key bindings do not apply; using the shipped ones", Path()));
    // True here means that the shipped keys are in effect, not the player's. The file stays as it
    // was.
    return input->ApplySettings(Effective(Json::object()));
}

std::vector<std::string> BindingsFile::KeysOf(const std::string& action) {
    const Json eff = Effective(Read());
    const auto [name, side] = Split(action);
    const Json* list = nullptr;
    if (side.empty()) {
        if (eff.contains("buttons") && eff["buttons"].contains(name)) list = &eff["buttons"][name];
    } else if (eff.contains("axes") && eff["axes"].contains(name) && eff["axes"][name].contains(side)) {
        list = &eff["axes"][name][side];
    }
    std::vector<std::string> keys;
    if (list && list->is_array())
        for (const Json& k : *list)
            if (k.is_string()) keys.push_back(k.get<std::string>());
    return keys;
}

std::string BindingsFile::Rebind(const std::string& action, const std::string& key) {
    // The key and the action are checked before anything is changed, so a refusal here or just
    // below leaves the file and the live bindings untouched.
    if (!engine::KeyFromName(key)) return "'" + key + "' is not a key";
    Json overrides = Read();
    const Json eff = Effective(overrides);
    const auto [name, side] = Split(action);
    Json* list = nullptr;
    // A full copy of the effective entry, with list pointing into it. For an axis it also carries
    // the other direction and any further members, which would be lost if only one side were
    // stored as the override.
    Json entry;
    if (side.empty()) {
        if (!eff.contains("buttons") || !eff["buttons"].contains(name)) return "no button '" + name + "'";
        entry = eff["buttons"][name];
        list = &entry;
    } else {
        if (!eff.contains("axes") || !eff["axes"].contains(name)) return "no axis '" + name + "'";
        entry = eff["axes"][name];
        if (!entry.contains(side) || !entry[side].is_array()) entry[side] = Json::array();
        list = &entry[side];
    }
    if (!list->is_array()) *list = Json::array();
    // A pad button takes the place of the action's pad button, a key or mouse button that of its key.
    const bool pad = IsPadKey(key);
    bool replaced = false;
    // Only the first key of the same kind is replaced: ["Space", "GamepadA"] with "GamepadB"
    // passes over "Space" and becomes ["Space", "GamepadB"].
    for (Json& k : *list)
        if (k.is_string() && IsPadKey(k.get<std::string>()) == pad) {
            k = key;
            replaced = true;
            break;
        }
    // No key of this kind yet, so the new one goes to the front: ["GamepadA"] with "J" becomes
    // ["J", "GamepadA"].
    if (!replaced) list->insert(list->begin(), key);
    // The same key twice on one action is no use.
    Json unique = Json::array();
    // The first of equal keys stays: ["Space", "J"] rebound to "J" is ["J", "J"] at this point and
    // ends as ["J"].
    for (const Json& k : *list)
        if (std::find(unique.begin(), unique.end(), k) == unique.end()) unique.push_back(k);
    *list = unique;
    const char* group = side.empty() ? "buttons" : "axes";
    if (!overrides.contains(group) || !overrides[group].is_object()) overrides[group] = Json::object();
    overrides[group][name] = entry;
    if (!Write(overrides)) return "the bindings file cannot be written";
    engine::InputSystem* input = engine::InputSystem::Current();
    // With no input system the written file is enough, and a later Apply picks it up.
    if (input && !input->ApplySettings(Effective(overrides))) return "the new binding does not apply";
    return "";
}

bool BindingsFile::ResetDefaults() {
    // Written first because Apply reads the file back. The return value tells of the write only,
    // not of the apply.
    const bool written = Write(Json::object());
    Apply();
    return written;
}

}  // namespace game
