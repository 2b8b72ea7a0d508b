#pragma once
// What a script can read and write on a target beside its reflected fields: the pose of an object
// ("position", "localPosition", "rotation": world and local, Euler degrees), "activeSelf", a
// component's "enabled", whatever the layers add per component type ("velocity", "isPlaying",
// "state", "param.NAME"), and everything behind a reference field ("Weapons[2].position").
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/script/FieldPath.h"
#include "engine/script/ScriptTargets.h"

namespace engine {

class ScriptValues {
public:
    using Json = nlohmann::ordered_json;
    // Reads a property of one component; `arg` is what follows "NAME." ("param.Speed" gives "Speed").
    using Reader = std::function<std::optional<Json>(Component& c, const std::string& arg, std::string* error)>;

    // A property of the components of one registered type (and of objects that carry one).
    void AddReadable(const std::string& componentType, const std::string& name, Reader reader);

    // The value of `field` on the target; nothing with `error` set.
    std::optional<Json> Read(const ScriptTarget& target, const std::string& field, std::string* error) const;
    // Writes a reflected field (the component hears of it) or the object's pose; false with `error`.
    bool Write(const ScriptTarget& target, const std::string& field, const Json& value, std::string* error) const;

    // The target a reference slot points to ("path" or "Type@path" when it names a component).
    static ScriptTarget FromReference(const FieldSlot& slot);

private:
    std::optional<Json> ReadBuiltIn(const ScriptTarget& t, const std::string& field, std::string* error) const;
    std::map<std::string, std::map<std::string, Reader>> readables_;  // by property name, then type
};

}  // namespace engine
