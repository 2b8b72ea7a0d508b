#pragma once
// An object template (content/templates/NAME.json): builds a fresh, detached copy of its objects.
#include <memory>
#include <string>

namespace engine {

class SceneObject;

class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& Name() const = 0;
    // A detached tree (no hooks have run); null with `error` set when it cannot be built.
    virtual std::unique_ptr<SceneObject> Build(std::string& error) const = 0;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

}  // namespace engine
