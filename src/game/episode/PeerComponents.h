#pragma once
// Calls into components of subsystems that sit above this one (chests and lock pads, panel
// handlers, the advertising manager) by their registered type names, through reflection, so this
// folder never includes their headers. A component or method that is not there (that subsystem is not
// built, or the scene has no such object) is skipped quietly: the caller decides whether that is
// an error.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace game {

class PeerComponents {
public:
    // The component of that registered type on the object, or null.
    static engine::Component* On(const engine::SceneObject* object, std::string_view type);
    // The first live component of that type on an active object in the world, or null.
    static engine::Component* Find(std::string_view type);
    // Calls the method when the component has it; false when it does not.
    static bool Call(engine::Component* component, std::string_view method,
                     const engine::MethodArg& arg = {});
    // Calls the method on the object's component of that type, if both exist.
    static bool Call(const engine::SceneObject* object, std::string_view type, std::string_view method,
                     const engine::MethodArg& arg = {});

    // Reflected fields of a component by name; nothing when missing or of another kind.
    static std::optional<std::string> GetString(engine::Component& c, std::string_view field);
    static bool SetString(engine::Component& c, std::string_view field, const std::string& value);
    static engine::SceneObject* GetObject(engine::Component& c, std::string_view field);
    static std::optional<int> GetInt(engine::Component& c, std::string_view field);
    static bool SetInt(engine::Component& c, std::string_view field, int value);
    static std::optional<float> GetFloat(engine::Component& c, std::string_view field);
    static bool SetFloat(engine::Component& c, std::string_view field, float value);
    static std::optional<bool> GetBool(engine::Component& c, std::string_view field);
    static bool SetBool(engine::Component& c, std::string_view field, bool value);
    // A reference field (object or component) pointed at `target`; false when the field is missing
    // or does not take that kind of target.
    static bool SetRef(engine::Component& c, std::string_view field, engine::RefTarget* target);
    // The entries of an array-of-objects field, null where unset; empty when there is no such field.
    static std::vector<engine::SceneObject*> GetObjects(engine::Component& c, std::string_view field);
};

}  // namespace game
