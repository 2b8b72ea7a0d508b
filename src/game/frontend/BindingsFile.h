#pragma once
// The player's own key bindings: a JSON file beside the store in the data folder ("bindings.json"),
// holding members of the shipped "input" settings that replace theirs ({"buttons": {"Jump": ["J",
// "GamepadA"]}, "axes": {"Vertical": {...}}}). Applied over content/settings.json at start and after
// every change; a malformed file is reported in one line and the shipped bindings stay.
//
// Actions are button names ("Jump", "Reload") or an axis direction ("Vertical+", "Horizontal-").
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace game {

class BindingsFile {
public:
    using Json = nlohmann::ordered_json;
    static constexpr const char* kFileName = "bindings.json";

    // The file's path, "" when the store has no folder (tests' memory store).
    static std::string Path();
    // The override document ({} when there is none or it is unreadable).
    static Json Read();
    // False (one error line) when the file cannot be written.
    static bool Write(const Json& overrides);
    // Content's input section with the overrides merged in, applied to the input layer.
    static bool Apply();

    // The keys bound to an action in the effective bindings.
    static std::vector<std::string> KeysOf(const std::string& action);
    // Puts `key` in place of the action's first key of the same kind (a pad button for a pad button,
    // else a keyboard key or mouse button; the other kind is kept), writes the file and applies it.
    // "" or why not.
    static std::string Rebind(const std::string& action, const std::string& key);
    // Removes every override and applies the shipped bindings.
    static bool ResetDefaults();

private:
    static Json Effective(const Json& overrides);
};

}  // namespace game
