#pragma once
// How scripts name things: an object path from its scene root ("Canvas/InteractBtn"), a component
// type ("UImanager": the first live, active instance), both ("PlayerHealth@Player"), or what a
// reflected reference field points to ("UImanager.alertImg", "Text@UImanager.alertImg").
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

struct ScriptTarget {
    SceneObject* object = nullptr;
    Component* component = nullptr;  // set when the address names a component
};

class ScriptTargets {
public:
    // Nothing found: object null and `error` set.
    static ScriptTarget Resolve(const std::string& address, std::string* error);
    // The component that holds `field` on the target (the named one, or the first that has it).
    static Component* WithField(const ScriptTarget& t, const std::string& field);
};

}  // namespace engine
