/*
 * Implements the object side of the hierarchy: teardown, lookup by path or type name, and joining
 * detached trees. Parent and child links live in the transforms, so walks go through them, while
 * activation and adding components are passed to World, which can run hooks.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children are owned by the hierarchy; delete them before our components go.
    std::vector<engine::Transform*> kids(transform_.children_.begin(), transform_.children_.end());
    // Both directions of the link are cut before any delete, so a dying child finds no way back
    // into this half-destroyed parent. The loop runs over the copy.
    transform_.children_.clear();
    for (engine::Transform* k : kids) {
        k->parent_ = nullptr;
        delete &k->Object();
    }
    components_.clear();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer " + std::to_string(layer) + " of '" + Path() + "' is outside 0..31");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // Runs after layer_ is set, so the components read the new value. Child objects keep their own
    // layers.
    for (const auto& c : components_) c->OnLayerChanged();
}

void SceneObject::SetActive(bool active) { World::SetObjectActive(*this, active); }

// An empty path gives this object, and the first live child with a matching name wins.
// "Arm/../Leg" needs Arm to exist, steps back here, then looks for Leg.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // The last part has no slash: npos + 1 would wrap to 0 and leave the path unchanged, so
        // the loop would never end.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->Parent();
            if (!cur) return nullptr;
            continue;
        }
        const SceneObject* next = nullptr;
        for (size_t i = 0; i < cur->ChildCount(); ++i)
            if (cur->Child(i).name_ == part && !cur->Child(i).destroying_) {
                next = &cur->Child(i);
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
    std::string p = name_;
    for (const SceneObject* o = Parent(); o; o = o->Parent()) p = o->name_ + "/" + p;
    return p;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    return World::AddComponentTo(*this, std::move(component));
}

SceneObject* SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    // Ownership passes from the unique_ptr to the hierarchy; the parent's destructor deletes the
    // child.
    SceneObject* c = child.release();
    c->transform_.parent_ = &transform_;
    transform_.AddChild(c->transform_);
    c->transform_.MarkDirty();
    c->activeInHierarchy_ = c->activeSelf_ && activeInHierarchy_;
    return c;
}

// Matches the exact type name, so unlike the GetComponent template it does not find a type through
// its base class.
Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->destroying_ && c->TypeName() == typeName) return c.get();
    return nullptr;
}

bool SceneObject::SurvivesSceneChange() const {
    const SceneObject* root = this;
    while (root->Parent()) root = root->Parent();
    // Only the root's flag counts; one set further down has no effect here.
    return root->survivor_;
}

}  // namespace engine
