#pragma once
// A scene object: name, tag, layer (0..31), active flag, transform and components. Active in the
// hierarchy means this object and every ancestor are active. Objects built from content are
// "detached" until the world attaches them; only attached objects run component hooks.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class SceneObject final : public RefTarget {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The template this object is the root of an instance of ("" when it is not one).
    const std::string& TemplateName() const { return template_; }
    void SetTemplateName(std::string name) { template_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Takes effect at once: components are created, enabled or disabled before this returns.
    void SetActive(bool active);

    engine::Transform& Transform() { return transform_; }
    const engine::Transform& Transform() const { return transform_; }
    SceneObject* Parent() const { return transform_.Parent() ? &transform_.Parent()->Object() : nullptr; }
    size_t ChildCount() const { return transform_.ChildCount(); }
    SceneObject& Child(size_t i) const { return transform_.Child(i).Object(); }
    // Path of names below this object ("Arm/Hand"); null when absent.
    SceneObject* Find(std::string_view relativePath) const;
    // Names from the scene root, separated by '/'.
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->hooks_ = Component::HooksOf<T>();
        return static_cast<T*>(AddComponent(std::move(c)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    // Builds detached trees (content loading): appends child as the last child of this object.
    SceneObject* AdoptChild(std::unique_ptr<SceneObject> child);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    // Depth-first in hierarchy order, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && attached_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (size_t i = 0; i < ChildCount(); ++i)
            if (T* t = Child(i).GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->Parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    bool IsAttached() const { return attached_; }
    bool IsDestroying() const { return destroying_; }
    bool SurvivesSceneChange() const;

private:
    friend class World;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && attached_ && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (size_t i = 0; i < ChildCount(); ++i) Child(i).CollectInChildren<T>(out, includeInactive);
    }

    // Ordered to fill the room before the cache-line-aligned transform.
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool attached_ = false;
    bool destroying_ = false;
    bool survivor_ = false;  // roots only
    engine::Transform transform_{*this};
    std::string tag_ = "Untagged";
    std::string template_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

template <class T>
T* engine::Component::GetComponent() const {
    return object_->GetComponent<T>();
}
