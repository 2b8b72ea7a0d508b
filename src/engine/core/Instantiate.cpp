/*
 * Builds new object trees, from a template or by cloning a live object, and hands them to the
 * current world. Every path first makes a detached tree, poses it if a pose was given, and
 * attaches it last. Cloning takes two passes that share one table from originals to copies: the
 * first copies objects, components and field values, the second redirects references that point
 * inside the copied tree. The table and the list of made components live only for one clone.
 */
#include "engine/core/Instantiate.h"

#include <unordered_map>

#include "engine/core/Binding.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
using RemapTable = std::unordered_map<const RefTarget*, RefTarget*>;

// Copies one object and recurses into its children, parent first. Each original is entered in map
// with its copy, and each new component is listed in made with its type for the later reference
// pass. Field values are copied as they are, so references still point at the originals when this
// returns.
void CloneTree(const SceneObject& src, SceneObject& dst, RemapTable& map,
               std::vector<std::pair<Component*, const ComponentType*>>& made) {
    map[&src] = &dst;
    dst.SetTag(src.Tag());
    dst.SetTemplateName(src.TemplateName());
    dst.SetLayer(src.Layer());
    dst.SetActive(src.ActiveSelf());
    dst.Transform().SetLocalPose(src.Transform().LocalPosition(), src.Transform().LocalRotation());
    dst.Transform().SetLocalScale(src.Transform().LocalScale());
    for (const auto& c : src.Components()) {
        if (c->IsDestroying()) continue;
        const ComponentType* t = c->Type();
        if (!t) {
            Log::Error("cannot copy an unregistered component on '" + src.Path() + "'");
            continue;
        }
        std::unique_ptr<Component> copy = t->create();
        void* to = t->self(copy.get());
        const void* from = t->self(c.get());
        for (const FieldInfo& f : t->info->fields)
            f.type->copy(f.address(to), f.address(const_cast<void*>(from)));
        // Carried over separately because the enabled flag is held by the Component base, outside
        // the reflected fields copied above.
        copy->SetEnabled(c->Enabled());
        map[c.get()] = copy.get();
        // The raw pointers in map and made stay valid after the move below, which transfers
        // ownership without relocating the component.
        made.emplace_back(copy.get(), t);
        dst.AddComponent(std::move(copy));
    }
    for (size_t i = 0; i < src.ChildCount(); ++i) {
        auto child = std::make_unique<SceneObject>(src.Child(i).Name());
        SceneObject* raw = dst.AdoptChild(std::move(child));
        CloneTree(src.Child(i), *raw, map, made);
    }
}

// Rewrites the references held in one field, walking down through arrays and records: for an array
// of records, each element is visited, then each field of that element. A reference whose target
// is not in map, or is null, is left as it was, which keeps links to objects outside the copy.
void Remap(const TypeDesc& type, void* addr, const RemapTable& map) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            RefTarget* t = type.getRef(addr);
            if (auto it = map.find(t); t && it != map.end()) type.setRef(addr, it->second);
            break;
        }
        case FieldKind::Binding: {
            auto& b = *static_cast<Binding*>(addr);
            if (auto it = map.find(b.target.Get()); b.target.Get() && it != map.end())
                b.target = Ref<SceneObject>(static_cast<SceneObject*>(it->second));
            break;
        }
        case FieldKind::Array:
            for (size_t i = 0, n = type.size(addr); i < n; ++i) Remap(*type.element, type.at(addr, i), map);
            break;
        case FieldKind::Record:
            for (const FieldInfo& f : type.record()->fields) Remap(*f.type, f.address(addr), map);
            break;
        default:
            break;
    }
}
// Sets a detached root's local pose so that under `parent` it lands at the given world pose.
void PlaceUnder(SceneObject& o, const Vec3& position, const Quat& rotation, SceneObject* parent) {
    if (!parent) {
        o.Transform().SetLocalPose(position, rotation);
        return;
    }
    // World pose to the parent's local space: under a parent turned 90 degrees about Y, a wanted
    // world yaw of 120 degrees becomes a local yaw of 30. Scale is not adjusted.
    o.Transform().SetLocalPose(parent->Transform().InverseTransformPoint(position),
                               glm::inverse(parent->Transform().Rotation()) * rotation);
}
}  // namespace

std::unique_ptr<SceneObject> CloneDetached(const SceneObject& original) {
    auto root = std::make_unique<SceneObject>(original.Name());
    RemapTable map;
    std::vector<std::pair<Component*, const ComponentType*>> made;
    CloneTree(original, *root, map, made);
    // This must wait until the whole tree is copied: a component on the first child may refer to
    // the second child, which has no entry in map while the first is being cloned.
    for (auto& [c, t] : made) {
        void* base = t->self(c);
        for (const FieldInfo& f : t->info->fields) Remap(*f.type, f.address(base), map);
    }
    return root;
}

SceneObject* Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                         SceneObject* parent) {
    if (!tmpl) {
        Log::Error("instantiate: the template is empty");
        return nullptr;
    }
    std::string error;
    std::unique_ptr<SceneObject> built = tmpl->Build(error);
    if (!built) {
        Log::Error("instantiate '" + tmpl->Name() + "': " + error);
        return nullptr;
    }
    // The pose is set before attaching, because attaching can run OnCreate and OnEnable, and those
    // hooks may read it.
    PlaceUnder(*built, position, rotation, parent);
    return World::Current().Attach(std::move(built), parent);
}

SceneObject* Instantiate(const TemplateRef& tmpl, SceneObject* parent) {
    if (!tmpl) {
        Log::Error("instantiate: the template is empty");
        return nullptr;
    }
    std::string error;
    std::unique_ptr<SceneObject> built = tmpl->Build(error);
    if (!built) {
        Log::Error("instantiate '" + tmpl->Name() + "': " + error);
        return nullptr;
    }
    // No pose is given here, so the root keeps the local pose that Build gave it.
    return World::Current().Attach(std::move(built), parent);
}

SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         SceneObject* parent) {
    std::unique_ptr<SceneObject> copy = CloneDetached(original);
    PlaceUnder(*copy, position, rotation, parent);
    return World::Current().Attach(std::move(copy), parent);
}

}  // namespace engine
