#pragma once
// A call bound in content: target object, method name, optional argument. Used by buttons, sliders,
// animation events and timeline signals. The first component of the target that has the method
// receives the call (or the named component type, when given).
#include <string>

#include "engine/core/Reflection.h"

namespace engine {

struct Binding {
    Ref<SceneObject> target;
    std::string component;  // optional type name
    std::string method;
    MethodArg arg;
    std::string where;  // content location, for error lines

    // Calls the method; logs one error and returns false when the target or method is missing.
    // A slider passes its value as `overrideArg` when the binding has no argument of its own.
    bool Invoke(const MethodArg* overrideArg = nullptr) const;
};

// Finds and calls a bound method on an object: the first component with the method (or of the given
// type). Converts the argument to the method's parameter kind. Returns "" or an error message.
std::string CallMethod(SceneObject& target, std::string_view componentType, std::string_view method,
                       const MethodArg& arg);

}  // namespace engine
