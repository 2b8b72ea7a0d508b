/*
 * Calls a component method by name on a scene object, converting the argument to the kind the
 * method declares. Binding::Invoke finds the live target, picks between the stored argument and
 * the caller's, and hands over to CallMethod, which searches the components and uses Convert
 * before the call. Failures travel as text from CallMethod, and Invoke logs them with the
 * binding's origin and returns false.
 */
#include "engine/core/Binding.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
// Allows only conversions that keep the meaning clear. A method without a parameter accepts any
// argument and drops it. An int becomes a bool by being non-zero, and a float becomes an int only
// when whole: 3.0 gives 3, while 2.5 is refused. Strings are not converted to or from other kinds,
// and an absent value suits only a method without a parameter.
bool Convert(const MethodArg& in, ArgKind want, MethodArg& out) {
    switch (want) {
        case ArgKind::None:
            out = std::monostate{};
            return true;
        case ArgKind::Bool:
            if (auto* b = std::get_if<bool>(&in)) out = *b;
            else if (auto* i = std::get_if<int>(&in)) out = *i != 0;
            else return false;
            return true;
        case ArgKind::Int:
            if (auto* i = std::get_if<int>(&in)) out = *i;
            else if (auto* f = std::get_if<float>(&in); f && std::floor(*f) == *f) out = static_cast<int>(*f);
            else if (auto* b = std::get_if<bool>(&in)) out = *b ? 1 : 0;
            else return false;
            return true;
        case ArgKind::Float:
            if (auto* f = std::get_if<float>(&in)) out = *f;
            else if (auto* i = std::get_if<int>(&in)) out = static_cast<float>(*i);
            else return false;
            return true;
        case ArgKind::String:
            if (auto* s = std::get_if<std::string>(&in)) out = *s;
            else return false;
            return true;
    }
    return false;
}
}  // namespace

// Returns an empty string on success, otherwise the error text. An empty componentType matches any
// type, and at most one component is called: the first that is not being destroyed and has the
// method.
std::string CallMethod(SceneObject& target, std::string_view componentType, std::string_view method,
                       const MethodArg& arg) {
    for (const auto& c : target.Components()) {
        if (c->IsDestroying()) continue;
        const ComponentType* t = c->Type();
        if (!t || (!componentType.empty() && t->name != componentType)) continue;
        const MethodInfo* m = t->info->FindMethod(method);
        if (!m) continue;
        MethodArg converted;
        // A mismatch ends the search, even if a later component has a method of the same name that
        // would accept the argument.
        if (!Convert(arg, m->arg, converted))
            return fmt::format("method {}.{} takes a different argument", t->name, method);
        // Returning right after the call also means the loop does not continue over a component
        // list the method may have changed.
        m->call(t->self(c.get()), converted);
        return "";
    }
    return componentType.empty()
               ? fmt::format("no component of '{}' has a method '{}'", target.Path(), method)
               : fmt::format("'{}' has no component {} with a method '{}'", target.Path(), componentType,
                             method);
}

bool Binding::Invoke(const MethodArg* overrideArg) const {
    SceneObject* t = target.Get();
    if (!t) {
        Log::Error(fmt::format("{}: the bound target of '{}' is gone", where.empty() ? "binding" : where, method));
        return false;
    }
    // The stored argument wins; the caller's is used only when none is stored. With 5 stored and
    // true passed in, the method gets 5.
    const MethodArg& a = (overrideArg && std::holds_alternative<std::monostate>(arg)) ? *overrideArg : arg;
    const std::string err = CallMethod(*t, component, method, a);
    if (!err.empty()) {
        Log::Error(fmt::format("{}: {}", where.empty() ? "binding" : where, err));
        return false;
    }
    return true;
}

}  // namespace engine
