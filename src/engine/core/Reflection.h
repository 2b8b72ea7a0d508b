#pragma once
// Reflection of content fields and bindable methods. A type lists them once:
//
//     void PlayerHealth::Describe(Describer<PlayerHealth>& d) {
//         d.Field("MaxHealth", &PlayerHealth::MaxHealth);
//         d.Method("UpdateHealth", &PlayerHealth::UpdateHealth);
//     }
//
// Records (plain structs such as the game record) use the same Describe. The content loader, button
// bindings, animation events, timeline signals, scripts, the developer overlay and the game-record
// JSON layer all read fields through these descriptions. Headers carry no JSON library.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Component;
class SceneObject;
class ObjectTemplate;
struct Binding;
struct RecordInfo;

enum class FieldKind {
    Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Enum,
    ObjectRef, ComponentRef, Record, Array, Binding, Template, Asset
};

struct TypeDesc {
    FieldKind kind;
    std::string name;                    // for messages: "float", "Ref<AIHealth>", "Levels[]"
    const RecordInfo* (*record)() = nullptr;  // Record, Asset
    const TypeDesc* element = nullptr;   // Array
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
    RefTarget* (*getRef)(const void*) = nullptr;     // ObjectRef, ComponentRef
    bool (*setRef)(void*, RefTarget*) = nullptr;     // false when the target has the wrong type
    Component* (*findOn)(const SceneObject&) = nullptr;  // ComponentRef: the wanted type on an object
    const std::vector<std::string>* enumNames = nullptr;  // Enum: names by value, may be empty
    long long (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, long long) = nullptr;
    std::shared_ptr<void> (*makeAsset)() = nullptr;  // Asset: a fresh record
    std::shared_ptr<void> (*getAsset)(const void*) = nullptr;
    void (*setAsset)(void*, std::shared_ptr<void>) = nullptr;
    void (*copy)(void* dst, const void* src) = nullptr;  // whole-value copy, set for every kind
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type;
    std::function<void*(void*)> address;  // from the object that owns the field
};

using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void*, const MethodArg&)> call;  // the argument is already converted to `arg`
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

// Names of an enumeration's values for content ("Door" instead of 1); optional.
template <class E>
struct EnumNames {
    static const std::vector<std::string>* Get() { return nullptr; }
};
#define NN_ENUM_NAMES(E, ...)                                            \
    template <>                                                          \
    struct engine::EnumNames<E> {                                        \
        static const std::vector<std::string>* Get() {                   \
            static const std::vector<std::string> names{__VA_ARGS__};    \
            return &names;                                               \
        }                                                                \
    }

template <class T>
class Describer;

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};
template <class T>
concept Describable = requires(Describer<T>& d) { T::Describe(d); };
}  // namespace detail

template <class T>
const RecordInfo* RecordOf();

template <class T>
const TypeDesc* TypeOf();

namespace detail {
template <class T>
TypeDesc MakeTypeDesc() {
    if constexpr (std::is_same_v<T, bool>) {
        return {FieldKind::Bool, "bool"};
    } else if constexpr (std::is_same_v<T, int>) {
        return {FieldKind::Int, "int"};
    } else if constexpr (std::is_same_v<T, float>) {
        return {FieldKind::Float, "float"};
    } else if constexpr (std::is_same_v<T, std::string>) {
        return {FieldKind::String, "string"};
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return {FieldKind::Vec2, "vector2"};
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return {FieldKind::Vec3, "vector3"};
    } else if constexpr (std::is_same_v<T, Vec4>) {
        return {FieldKind::Vec4, "vector4"};
    } else if constexpr (std::is_same_v<T, Quat>) {
        return {FieldKind::Quat, "rotation"};
    } else if constexpr (std::is_enum_v<T>) {
        TypeDesc d{FieldKind::Enum, "enum"};
        d.enumNames = EnumNames<T>::Get();
        d.getEnum = [](const void* p) { return static_cast<long long>(*static_cast<const T*>(p)); };
        d.setEnum = [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(v); };
        return d;
    } else if constexpr (std::is_same_v<T, Binding>) {
        return {FieldKind::Binding, "binding"};
    } else if constexpr (std::is_same_v<T, std::shared_ptr<const ObjectTemplate>>) {
        return {FieldKind::Template, "template"};
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        TypeDesc d{std::is_same_v<Target, SceneObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef,
                   "reference"};
        d.getRef = [](const void* p) -> RefTarget* { return static_cast<const T*>(p)->Get(); };
        d.setRef = [](void* p, RefTarget* t) {
            if (!t) {
                static_cast<T*>(p)->Reset();
                return true;
            }
            auto* typed = dynamic_cast<Target*>(t);
            if (!typed) return false;
            *static_cast<T*>(p) = T(typed);
            return true;
        };
        if constexpr (!std::is_same_v<Target, SceneObject>)
            d.findOn = [](const SceneObject& o) -> Component* { return o.template GetComponent<Target>(); };
        return d;
    } else if constexpr (IsShared<T>::value) {
        using Target = typename IsShared<T>::Target;
        static_assert(Describable<Target>, "an asset field must hold a described record");
        TypeDesc d{FieldKind::Asset, "asset"};
        d.record = &RecordOf<Target>;
        d.makeAsset = []() -> std::shared_ptr<void> { return std::make_shared<Target>(); };
        d.getAsset = [](const void* p) -> std::shared_ptr<void> { return *static_cast<const T*>(p); };
        d.setAsset = [](void* p, std::shared_ptr<void> v) {
            *static_cast<T*>(p) = std::static_pointer_cast<Target>(v);
        };
        return d;
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        TypeDesc d{FieldKind::Array, "array"};
        d.element = TypeOf<E>();
        d.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        d.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        d.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
        return d;
    } else if constexpr (Describable<T>) {
        TypeDesc d{FieldKind::Record, "record"};
        d.record = &RecordOf<T>;
        return d;
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
}

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
    else static_assert(sizeof(D) == 0, "a bindable method takes at most one bool, int, float or string");
}

template <class A>
std::remove_cvref_t<A> ArgFrom(const MethodArg& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return std::get<bool>(a);
    else if constexpr (std::is_enum_v<D>) return static_cast<D>(std::get<int>(a));
    else if constexpr (std::is_same_v<D, int>) return std::get<int>(a);
    else if constexpr (std::is_same_v<D, float>) return std::get<float>(a);
    else return std::get<std::string>(a);
}
}  // namespace detail

template <class T>
const TypeDesc* TypeOf() {
    static const TypeDesc desc = [] {
        TypeDesc d = detail::MakeTypeDesc<T>();
        d.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
        return d;
    }();
    return &desc;
}

template <class T>
class Describer {
public:
    explicit Describer(RecordInfo& info) : info_(info) {}

    template <class M>
    Describer& Field(std::string name, M T::*member) {
        info_.fields.push_back({std::move(name), TypeOf<M>(),
                                [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }});
        return *this;
    }

    template <class R, class C>
    Describer& Method(std::string name, R (C::*fn)()) {
        info_.methods.push_back({std::move(name), ArgKind::None,
                                 [fn](void* o, const MethodArg&) { (static_cast<T*>(o)->*fn)(); }});
        return *this;
    }
    template <class R, class C, class A>
    Describer& Method(std::string name, R (C::*fn)(A)) {
        info_.methods.push_back({std::move(name), detail::ArgKindOf<A>(), [fn](void* o, const MethodArg& a) {
                                     (static_cast<T*>(o)->*fn)(detail::ArgFrom<A>(a));
                                 }});
        return *this;
    }
    // Any callable taking (T&) or (T&, arg).
    Describer& Action(std::string name, std::function<void(T&)> fn) {
        info_.methods.push_back(
            {std::move(name), ArgKind::None, [fn](void* o, const MethodArg&) { fn(*static_cast<T*>(o)); }});
        return *this;
    }

    // Adds the fields and methods of a described base class.
    template <class B>
    Describer& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        const RecordInfo* base = RecordOf<B>();
        for (const FieldInfo& f : base->fields) {
            auto addr = f.address;
            info_.fields.push_back({f.name, f.type, [addr](void* o) -> void* {
                                        return addr(static_cast<B*>(static_cast<T*>(o)));
                                    }});
        }
        for (const MethodInfo& m : base->methods) {
            auto call = m.call;
            info_.methods.push_back({m.name, m.arg, [call](void* o, const MethodArg& a) {
                                         call(static_cast<B*>(static_cast<T*>(o)), a);
                                     }});
        }
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class T>
const RecordInfo* RecordOf() {
    static const RecordInfo info = [] {
        RecordInfo r;
        if constexpr (detail::Describable<T>) {
            Describer<T> d(r);
            T::Describe(d);
        }
        return r;
    }();
    return &info;
}

}  // namespace engine
