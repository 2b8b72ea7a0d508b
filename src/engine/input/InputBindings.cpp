/*
 * Builds the default bindings and reads changes to them from a JSON section. Parse copies a base,
 * and ReadLayer, ReadAxis, ReadPad and ReadKeys each handle one level of the section, returning an
 * empty string or a message that starts with the member's path. The first message discards the
 * copy, so a caller gets a complete set or none. Names the section leaves out keep the base's
 * binding, while an axis or button it names is replaced as a whole.
 */
#include "engine/input/InputBindings.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// Axis values are listed as positive keys, negative keys, pad axes with their scale, stick curve,
// per-second flag, mouse axis and mouse scale. The Weapon loop relies on Num1 to Num9 being
// consecutive in Key.
InputBindings InputBindings::Defaults() {
    InputBindings b;
    auto& c = b.controls;
    c.axes["Horizontal"] = {{Key::D, Key::Right}, {Key::A, Key::Left}, {{PadAxis::LeftX, 1.0f}}};
    // Stick y grows downwards, so -1 makes pushing the stick up count as positive, like W.
    c.axes["Vertical"] = {{Key::W, Key::Up}, {Key::S, Key::Down}, {{PadAxis::LeftY, -1.0f}}};
    // Look: 0.1 axis units per pixel of mouse motion; a stick at full tilt gives 90 units per second.
    c.axes["Mouse X"] = {{}, {}, {{PadAxis::RightX, 90.0f}}, 2.0f, true, MouseAxis::X, 0.1f};
    // Mouse y also grows downwards: moving 10 pixels up is -10, times -0.1 gives 1.
    c.axes["Mouse Y"] = {{}, {}, {{PadAxis::RightY, -90.0f}}, 2.0f, true, MouseAxis::Y, -0.1f};
    c.axes["Mouse ScrollWheel"] = {{}, {}, {}, 1.0f, false, MouseAxis::Wheel, 1.0f};
    c.buttons["Jump"] = {Key::Space, Key::GamepadA};
    c.buttons["Fire1"] = {Key::MouseRight, Key::GamepadLeftShoulder};
    // The run key: code asks for it by its key name; the gamepad's left stick click counts too.
    c.buttons["LeftShift"] = {Key::LeftShift, Key::GamepadLeftStick};
    c.buttons["Interact"] = {Key::E, Key::GamepadX};
    c.buttons["Reload"] = {Key::R, Key::GamepadY};
    c.buttons["Crouch"] = {Key::C, Key::GamepadB};
    // Weapon slots by number key (slot = N - 1), and the next / previous owned weapon.
    for (int n = 1; n <= 9; ++n)
        c.buttons["Weapon" + std::to_string(n)] = {static_cast<Key>(static_cast<int>(Key::Num1) + n - 1)};
    c.buttons["NextWeapon"] = {Key::GamepadDPadRight};
    c.buttons["PreviousWeapon"] = {Key::GamepadDPadLeft};
    c.buttons["Heal"] = {Key::H, Key::GamepadDPadUp};
    c.buttons["Pause"] = {Key::Escape, Key::GamepadStart};
    c.buttons["Zoom"] = {Key::Z, Key::GamepadRightShoulder};
    c.buttons["Guns"] = {Key::G, Key::GamepadDPadDown};
    c.buttons["Journal"] = {Key::J, Key::GamepadBack};
    // Shares keys with Jump and Pause; one key may drive several buttons.
    c.buttons["Skip"] = {Key::Space, Key::Escape, Key::GamepadA, Key::GamepadStart};
    b.toggles = {"Crouch", "Fire1"};
    // The same keys as axis and as button, so either kind of read works. This Jump is in the fire
    // layer and separate from the controls' Jump on Space.
    b.fire.axes["Jump"] = {{Key::MouseLeft, Key::GamepadRightTrigger}, {}, {}};
    b.fire.buttons["Jump"] = {Key::MouseLeft, Key::GamepadRightTrigger};
    return b;
}

namespace {
// Each reader returns "" or the problem, prefixed with the member's path.
std::string ReadKeys(const Json& v, const std::string& where, std::vector<Key>& out) {
    // An empty array is allowed and leaves the binding without keys, which is how a section can
    // switch a button off.
    if (!v.is_array()) return fmt::format("{}: expected an array of key names", where);
    out.clear();
    for (const Json& k : v) {
        if (!k.is_string()) return fmt::format("{}: expected key names, got {}", where, k.type_name());
        auto key = KeyFromName(k.get<std::string>());
        if (!key) return fmt::format("{}: unknown key '{}'", where, k.get<std::string>());
        out.push_back(*key);
    }
    return "";
}

// A missing member is no error and leaves out untouched, so the caller puts the default there
// first.
std::string ReadScale(const Json& axis, const char* member, const std::string& where, float& out) {
    auto it = axis.find(member);
    if (it == axis.end()) return "";
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        return fmt::format("{}.{}: expected a number", where, member);
    out = it->get<float>();
    return "";
}

std::string ReadPad(const Json& v, const std::string& where, float scale, AxisBinding& out) {
    std::vector<const Json*> names;
    if (v.is_string()) {
        // A single name is handled as a list of one.
        names.push_back(&v);
    } else if (v.is_array()) {
        for (const Json& n : v) names.push_back(&n);
    } else {
        return fmt::format("{}: expected a pad axis name or an array of them", where);
    }
    out.pads.clear();
    for (const Json* n : names) {
        if (!n->is_string()) return fmt::format("{}: expected pad axis names", where);
        std::string name = n->get<std::string>();
        float sign = 1.0f;
        // A leading minus flips the direction: "-LeftY" with scale 2 is stored as LeftY with -2.
        if (!name.empty() && name[0] == '-') {
            sign = -1.0f;
            name.erase(0, 1);
        }
        auto axis = PadAxisFromName(name);
        if (!axis) return fmt::format("{}: unknown pad axis '{}'", where, name);
        out.pads.push_back({*axis, sign * scale});
    }
    return "";
}

std::string ReadAxis(const Json& v, const std::string& where, AxisBinding& out) {
    if (!v.is_object()) return fmt::format("{}: expected an object", where);
    // Starts from an empty binding and not from the base's axis: a section that gives only
    // "positive" for Horizontal loses the default negative keys and stick.
    out = AxisBinding{};
    // Unknown names are refused, so a misspelt member gives a message instead of being ignored.
    for (const auto& [name, member] : v.items())
        if (name != "positive" && name != "negative" && name != "gamepad" && name != "gamepadScale" &&
            name != "gamepadCurve" && name != "gamepadPerSecond" && name != "mouse" && name != "mouseScale")
            return fmt::format("{}: unknown member '{}'", where, name);
    std::string err;
    if (auto it = v.find("positive"); it != v.end() && !(err = ReadKeys(*it, where + ".positive", out.positive)).empty())
        return err;
    if (auto it = v.find("negative"); it != v.end() && !(err = ReadKeys(*it, where + ".negative", out.negative)).empty())
        return err;
    // Read before "gamepad", because ReadPad multiplies the scale into each pad entry.
    float padScale = 1.0f;
    if (!(err = ReadScale(v, "gamepadScale", where, padScale)).empty()) return err;
    if (!(err = ReadScale(v, "gamepadCurve", where, out.padCurve)).empty()) return err;
    if (!(out.padCurve >= 1.0f && out.padCurve <= 5.0f)) return fmt::format("{}.gamepadCurve: expected 1..5", where);
    if (auto it = v.find("gamepadPerSecond"); it != v.end()) {
        if (!it->is_boolean()) return fmt::format("{}.gamepadPerSecond: expected true or false", where);
        out.padPerSecond = it->get<bool>();
    }
    if (auto it = v.find("gamepad"); it != v.end() && !(err = ReadPad(*it, where + ".gamepad", padScale, out)).empty())
        return err;
    float mouseScale = 0.1f;
    if (!(err = ReadScale(v, "mouseScale", where, mouseScale)).empty()) return err;
    if (auto it = v.find("mouse"); it != v.end()) {
        if (!it->is_string()) return fmt::format("{}.mouse: expected \"X\", \"Y\" or \"Wheel\"", where);
        std::string m = it->get<std::string>();
        // The sign goes into the scale: "-Y" with mouseScale 0.1 is stored as Y with -0.1.
        if (!m.empty() && m[0] == '-') {
            mouseScale = -mouseScale;
            m.erase(0, 1);
        }
        if (m == "X") out.mouse = MouseAxis::X;
        else if (m == "Y") out.mouse = MouseAxis::Y;
        else if (m == "Wheel") out.mouse = MouseAxis::Wheel;
        else return fmt::format("{}.mouse: expected \"X\", \"Y\" or \"Wheel\", got \"{}\"", where, m);
    }
    out.mouseScale = mouseScale;
    return "";
}

// Used for the controls and for the nested fire layer. allowFire is true only for the outer one,
// whose extra members are accepted here by name and read in Parse; a "fire" inside "fire" is
// refused.
std::string ReadLayer(const Json& v, const std::string& where, LayerBindings& layer, bool allowFire) {
    if (!v.is_object()) return fmt::format("{}: expected an object", where);
    for (const auto& [name, member] : v.items()) {
        const std::string at = where + "." + name;
        if (name == "axes") {
            if (!member.is_object()) return fmt::format("{}: expected an object of axes", at);
            for (const auto& [axis, def] : member.items()) {
                AxisBinding b;
                if (std::string err = ReadAxis(def, at + "." + axis, b); !err.empty()) return err;
                layer.axes[axis] = std::move(b);
            }
        } else if (name == "buttons") {
            if (!member.is_object()) return fmt::format("{}: expected an object of buttons", at);
            for (const auto& [button, keys] : member.items()) {
                std::vector<Key> k;
                if (std::string err = ReadKeys(keys, at + "." + button, k); !err.empty()) return err;
                layer.buttons[button] = std::move(k);
            }
        } else if (!(allowFire && (name == "fire" || name == "deadZone" || name == "leftStickDeadZone" ||
                                   name == "rightStickDeadZone" || name == "toggle"))) {
            return fmt::format("{}: unknown member '{}'", where, name);
        }
    }
    return "";
}
}  // namespace

// Changes go to a copy, so base stays as it was; error may be null when only the result matters.
std::optional<InputBindings> InputBindings::Parse(const Json& section, const InputBindings& base, std::string* error) {
    InputBindings out = base;
    std::string err;
    if (!section.is_object()) {
        err = "input: expected an object";
    } else {
        err = ReadLayer(section, "input", out.controls, true);
        if (err.empty())
            if (auto it = section.find("fire"); it != section.end()) err = ReadLayer(*it, "input.fire", out.fire, false);
        // Accepts 0 up to but not including 1 and does nothing once an error is set, which keeps
        // the first message.
        auto zone = [&](const char* member, float* a, float* b) {
            if (!err.empty()) return;
            auto it = section.find(member);
            if (it == section.end()) return;
            if (!it->is_number() || !(it->get<double>() >= 0.0 && it->get<double>() < 1.0)) {
                err = fmt::format("input.{}: expected a number in 0..1", member);
                return;
            }
            *a = it->get<float>();
            if (b) *b = *a;
        };
        // The shared value goes first so that the single sticks can override it: deadZone 0.2 with
        // rightStickDeadZone 0.1 gives left 0.2, right 0.1.
        zone("deadZone", &out.leftDeadZone, &out.rightDeadZone);
        zone("leftStickDeadZone", &out.leftDeadZone, nullptr);
        zone("rightStickDeadZone", &out.rightDeadZone, nullptr);
        if (auto it = section.find("toggle"); err.empty() && it != section.end()) {
            if (!it->is_array()) err = "input.toggle: expected an array of button names";
            // The array replaces the whole set: an empty one leaves no button as a toggle, and
            // repeated names collapse. Names are not compared with the bound buttons.
            std::set<std::string, std::less<>> toggles;
            for (const Json& n : *it)
                if (err.empty() && !n.is_string()) err = "input.toggle: expected button names";
                else if (err.empty()) toggles.insert(n.get<std::string>());
            if (err.empty()) out.toggles = std::move(toggles);
        }
    }
    if (!err.empty()) {
        if (error) *error = err;
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
