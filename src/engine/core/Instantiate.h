#pragma once
// Copies of templates and of live objects. A copy is attached at once: its components are created
// and enabled before the call returns, and get their first frame in the next frame.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Null (with an error line) when the template is empty or cannot be built.
SceneObject* Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                         SceneObject* parent = nullptr);
SceneObject* Instantiate(const TemplateRef& tmpl, SceneObject* parent = nullptr);
// A copy of a live object: reflected fields are copied; references into the copied hierarchy point
// to the copy, references outside it stay.
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         SceneObject* parent = nullptr);
std::unique_ptr<SceneObject> CloneDetached(const SceneObject& original);

}  // namespace engine
