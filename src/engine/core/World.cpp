/*
 * Keeps the hierarchy of scene objects and drives their components from creation to deletion. An
 * attached tree is linked, gets its active flags and only then has its hooks run; a component that
 * goes live joins one list for each hook in its mask, and the frame phases walk those lists.
 * Disabling takes it out at once, while destroy requests wait in a queue for FlushDestroys. Hooks
 * may call back into the world, so flags are set before the hook they guard, and walking_ holds
 * back list compaction during walks and deletions.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
World* gWorld = nullptr;

void PreOrder(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (size_t i = 0; i < o.ChildCount(); ++i) PreOrder(o.Child(i), out);
}
}  // namespace

World::World() {
    if (!gWorld) gWorld = this;
}

World::~World() {
    // gWorld is still set here, so hooks that run during the teardown can use Current().
    DestroyAll();
    if (gWorld == this) gWorld = nullptr;
}

World& World::Current() {
    assert(gWorld && "no world: create an engine::Runtime first");
    return *gWorld;
}
bool World::HasCurrent() { return gWorld != nullptr; }

// ---------------------------------------------------------------------------------------------
// Attaching and creating

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    return Attach(std::make_unique<SceneObject>(std::move(name)), parent);
}

void World::Link(SceneObject& o, SceneObject* parent) {
    if (parent) {
        o.transform_.parent_ = &parent->transform_;
        parent->transform_.AddChild(o.transform_);
    } else {
        roots_.push_back(&o);
    }
    o.transform_.MarkDirty();
}

void World::SetAttached(SceneObject& o) {
    o.attached_ = true;
    for (size_t i = 0; i < o.ChildCount(); ++i) SetAttached(o.Child(i));
}

SceneObject* World::Attach(std::unique_ptr<SceneObject> root, SceneObject* parent) {
    std::vector<std::unique_ptr<SceneObject>> one;
    one.push_back(std::move(root));
    SceneObject* o = one.front().get();
    if (parent) {
        SceneObject* raw = one.front().release();
        Link(*raw, parent);
        SetAttached(*raw);
        std::vector<SceneObject*> changed;
        // The list is dropped because ActivateTree visits the whole tree and checks the flags
        // itself. Below an inactive parent they come out false, so no hook runs yet.
        UpdateHierarchyFlags(*raw, parent->activeInHierarchy_, changed);
        ActivateTree(*raw);
        return raw;
    }
    AttachRoots(std::move(one));
    return o;
}

std::vector<SceneObject*> World::AttachRoots(std::vector<std::unique_ptr<SceneObject>> roots) {
    std::vector<SceneObject*> raw;
    for (auto& r : roots) {
        SceneObject* o = r.release();
        Link(*o, nullptr);
        SetAttached(*o);
        std::vector<SceneObject*> changed;
        UpdateHierarchyFlags(*o, true, changed);
        raw.push_back(o);
    }
    // A second loop, so that a hook on the first root can already find the last one by path.
    for (SceneObject* o : raw) ActivateTree(*o);
    return raw;
}

// An object is active only if it and its ancestors are switched on. changed gets just the objects
// whose result flipped: switching off a parent whose child has activeSelf_ false lists the parent
// but not the child, which was inactive before.
void World::UpdateHierarchyFlags(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed) {
    const bool now = parentActive && o.activeSelf_;
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        changed.push_back(&o);
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) UpdateHierarchyFlags(o.Child(i), now, changed);
}

void World::ActivateTree(SceneObject& root) {
    std::vector<SceneObject*> order;
    PreOrder(root, order);
    // Refs, because a hook may delete objects further down the list.
    std::vector<Ref<SceneObject>> refs(order.begin(), order.end());
    for (auto& r : refs) {
        SceneObject* o = r.Get();
        if (!o || !o->activeInHierarchy_ || o->destroying_) continue;
        // By index with the size read again each time, because a hook may add components and grow
        // the vector. Meeting such a newcomer twice does nothing, as CreateAndEnable checks its
        // flags.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->destroying_) CreateAndEnable(*c);
            if (!o->activeInHierarchy_) break;  // a hook deactivated it
        }
    }
}

// OnCreate runs once per component, even a disabled one, the first time its object is both
// attached and active; OnEnable also needs enabled_.
void World::CreateAndEnable(Component& c) {
    SceneObject& o = *c.object_;
    if (!o.attached_ || !o.activeInHierarchy_) return;
    if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
    }
    // Tested after OnCreate, which may have disabled the component, deactivated its object or made
    // it live through a nested call.
    if (c.enabled_ && !c.live_ && !c.destroying_ && o.activeInHierarchy_) {
        c.live_ = true;
        AddLive(c);
        c.OnEnable();
        // started_ is not reset on disable, so enabling again brings no second OnFirstFrame.
        // firstPending_ keeps one component from being queued twice.
        if (!c.started_ && !c.firstPending_) {
            c.firstPending_ = true;
            firstPending_.emplace_back(&c);
        }
    }
}

// live_ pairs each OnEnable with one OnDisable. It is cleared and the lists are updated before the
// hook, so a nested call returns at once.
void World::Disable(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    RemoveLive(c);
    c.OnDisable();
}

void World::AddLive(Component& c) {
    ++liveCount_;
    for (int h = 0; h < Component::kHookCount; ++h) {
        // Bit h of the mask stands for list h: a mask of 5 (binary 101) joins lists 0 and 2. The
        // stored index lets RemoveLive go straight to the slot.
        if (!(c.hooks_ & (1u << h))) continue;
        HookList& l = hookLists_[h];
        c.hookIndex_[h] = static_cast<int32_t>(l.items.size());
        l.items.push_back(&c);
    }
}

void World::RemoveLive(Component& c) {
    --liveCount_;
    for (int h = 0; h < Component::kHookCount; ++h) {
        if (c.hookIndex_[h] < 0) continue;
        HookList& l = hookLists_[h];
        // A null hole instead of an erase, so the indices held by other components stay right and
        // a walk under way just skips the slot.
        l.items[static_cast<size_t>(c.hookIndex_[h])] = nullptr;
        c.hookIndex_[h] = -1;
        ++l.holes;
    }
    CompactLive();
}

void World::CompactLive() {
    if (walking_ > 0) return;
    for (int h = 0; h < Component::kHookCount; ++h) {
        HookList& l = hookLists_[h];
        // Compaction waits until a quarter of the list is holes or there are 64 of them: with 100
        // entries, 24 holes stay (96 < 100) and 25 are closed.
        if (l.holes == 0 || (l.holes * 4 < l.items.size() && l.holes < 64)) continue;
        size_t w = 0;
        for (Component* c : l.items)
            if (c) {
                // Entries slide down in order, and the new index is stored because RemoveLive
                // would otherwise clear some other component's slot.
                c->hookIndex_[h] = static_cast<int32_t>(w);
                l.items[w++] = c;
            }
        l.items.resize(w);
        l.holes = 0;
    }
}

Component* World::AddComponentTo(SceneObject& o, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = &o;
    o.components_.push_back(std::move(c));
    if (o.attached_ && o.activeInHierarchy_ && HasCurrent()) Current().CreateAndEnable(*raw);
    return raw;
}

// ---------------------------------------------------------------------------------------------
// Activation and enabling: at once, parents before children

void World::SetObjectActive(SceneObject& o, bool active) {
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    const bool parentActive = o.Parent() ? o.Parent()->activeInHierarchy_ : true;
    std::vector<SceneObject*> changed;
    if (!o.attached_ || !HasCurrent()) {
        // Detached trees only track the flag; their hooks run when attached.
        o.activeInHierarchy_ = parentActive && active;
        return;
    }
    World& w = Current();
    w.UpdateHierarchyFlags(o, parentActive, changed);
    if (active) {
        w.ActivateTree(o);
        return;
    }
    // These are only the objects that were active until now, parents first. Refs, because
    // OnDisable may delete some of them.
    std::vector<Ref<SceneObject>> refs(changed.begin(), changed.end());
    for (auto& r : refs) {
        SceneObject* x = r.Get();
        if (!x) continue;
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            w.Disable(*c);
            RoutineScheduler::Current().StopOwnedBy(*c);
        }
    }
}

// Unlike deactivating the object, this does not itself stop the component's routines. On an
// inactive object only enabled_ changes, and CreateAndEnable picks it up on activation.
void World::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.object_ || !c.object_->attached_ || !HasCurrent()) return;
    if (enabled)
        Current().CreateAndEnable(c);
    else
        Current().Disable(c);
}

void World::ReparentObject(SceneObject& o, SceneObject* parent, bool keepWorld) {
    // World values are read before unlinking, because afterwards they would be worked out from the
    // new parent.
    const Vec3 pos = o.transform_.Position();
    const Quat rot = o.transform_.Rotation();
    const Vec3 scale = o.transform_.LossyScale();
    if (parent && parent->attached_ != o.attached_) {
        Log::Error("cannot move '" + o.Name() + "' between a built template and the running scene");
        return;
    }
    // Unlink from the old place.
    if (Transform* old = o.transform_.parent_) {
        old->children_.erase(&o.transform_);
        o.transform_.parent_ = nullptr;
    } else if (o.attached_ && HasCurrent()) {
        auto& r = Current().roots_;
        r.erase(std::remove(r.begin(), r.end(), &o), r.end());
    }
    if (parent) {
        o.transform_.parent_ = &parent->transform_;
        parent->transform_.AddChild(o.transform_);
    } else if (o.attached_ && HasCurrent()) {
        Current().roots_.push_back(&o);
    }
    o.transform_.MarkDirty();
    if (keepWorld) {
        o.transform_.SetPose(pos, rot);
        // Local scale is world scale divided by the parent's: 6 under a parent of 2 becomes 3. An
        // axis where the parent's scale is 0 keeps the world value to avoid dividing by zero.
        const Vec3 ps = parent ? parent->transform_.LossyScale() : Vec3(1.0f);
        o.transform_.SetLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                        ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    std::vector<SceneObject*> changed;
    const bool wasActive = o.activeInHierarchy_;
    Current().UpdateHierarchyFlags(o, parent ? parent->activeInHierarchy_ : true, changed);
    // Moving between two active parents changes no flag, so no hook runs and components keep their
    // state.
    if (!o.attached_ || changed.empty()) return;
    if (!wasActive) {
        Current().ActivateTree(o);
    } else {
        for (SceneObject* x : changed)
            for (auto& c : x->components_) {
                Current().Disable(*c);
                RoutineScheduler::Current().StopOwnedBy(*c);
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Destruction: at the end of the frame

void World::Destroy(SceneObject* object, float delay) {
    if (!object) return;
    // A negative delay counts as 0, so the request is due at the next flush.
    destroys_.push_back({Ref<SceneObject>(object), {}, Time::SinceStart() + std::max(0.0f, delay)});
}

void World::Destroy(Component* component, float delay) {
    if (!component) return;
    destroys_.push_back({{}, Ref<Component>(component), Time::SinceStart() + std::max(0.0f, delay)});
}

// The limit of 16 rounds keeps hooks that go on requesting destroys from holding up the frame
// forever; what is left waits for the next call.
void World::FlushDestroys() {
    // Hooks may ask for more destroys; those due now run in this same flush.
    for (int round = 0; round < 16; ++round) {
        const double now = Time::SinceStart();
        std::vector<PendingDestroy> due;
        // Requests not yet due go to the front and stay; the due ones are moved out, in request
        // order, before any hook runs, because hooks may push to destroys_.
        auto split = std::stable_partition(destroys_.begin(), destroys_.end(),
                                           [now](const PendingDestroy& d) { return d.at > now + 1e-9; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(destroys_.end()));
        destroys_.erase(split, destroys_.end());
        if (due.empty()) break;
        for (auto& d : due) {
            if (SceneObject* o = d.object.Get()) DestroyNow(o);
            if (Component* c = d.component.Get()) DestroyComponentNow(*c);
        }
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.object.Get() && !d.component.Get(); });
}

// Three passes over the tree: mark it all as dying, disable everything, then send OnDestroy. So
// ForEachObject skips the tree from the first hook on, and OnDisable has gone out across the tree
// before the first OnDestroy. Components that were not created get no OnDestroy.
void World::DestroyTreeHooks(SceneObject& o) {
    std::vector<SceneObject*> order;
    PreOrder(o, order);
    for (SceneObject* x : order) x->destroying_ = true;
    for (SceneObject* x : order)
        for (size_t i = 0; i < x->components_.size(); ++i) Disable(*x->components_[i]);
    for (SceneObject* x : order)
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i].get();
            c->destroying_ = true;
            RoutineScheduler::Current().StopOwnedBy(*c);
            if (c->created_) c->OnDestroy();
        }
}

void World::Unlink(SceneObject& o) {
    if (Transform* p = o.transform_.parent_) {
        p->children_.erase(&o.transform_);
        o.transform_.parent_ = nullptr;
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    }
}

void World::DestroyNow(SceneObject* object) {
    if (!object || object->destroying_) return;
    // Hooks come first, while the object is still linked and can reach its parent; unlinking
    // before the delete leaves no stale pointer in the parent or in roots_.
    DestroyTreeHooks(*object);
    Unlink(*object);
    ++walking_;  // no compaction while deleting: indices are cleared by Disable already
    delete object;
    --walking_;
    CompactLive();
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroying_ && !c.object_) return;
    c.destroying_ = true;
    Disable(c);
    RoutineScheduler::Current().StopOwnedBy(c);
    if (c.created_) c.OnDestroy();
    auto& v = c.object_->components_;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &c; });
    // The erase frees the component, so c must not be used after it.
    if (it != v.end()) v.erase(it);
}

// Climbs to the root because DestroySceneObjects looks at the flag on roots only; marking a child
// keeps its whole tree.
void World::MarkSurvivor(SceneObject* o) {
    if (!o) return;
    while (o->Parent()) o = o->Parent();
    o->survivor_ = true;
}

void World::DestroySceneObjects() {
    // Collected first because DestroyNow edits roots_, and as Refs because one root's hooks may
    // destroy another.
    std::vector<Ref<SceneObject>> doomed;
    for (SceneObject* r : roots_)
        if (!r->survivor_) doomed.emplace_back(r);
    for (auto& d : doomed)
        if (SceneObject* o = d.Get()) DestroyNow(o);
}

void World::DestroyAll() {
    while (!roots_.empty()) DestroyNow(roots_.back());
    destroys_.clear();
    firstPending_.clear();
}

// ---------------------------------------------------------------------------------------------
// Frame phases

template <int Hook, class F>
void World::Walk(F&& f) {
    // A counter, so that nested walks work: entries keep their indices until the outermost walk
    // ends.
    ++walking_;
    // By index: components that go live during the walk are appended and wait for the next one.
    std::vector<Component*>& items = hookLists_[Hook].items;
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = items[i];
        // Null is a hole left by a removal. A component that has not had OnFirstFrame yet is
        // passed over, so that hook comes before its per-phase ones.
        if (c && c->started_) f(*c);
    }
    --walking_;
    CompactLive();
}

void World::RunFirstFrames() {
    std::vector<Ref<Component>> pending;
    // Swapped out so that components enabled by these hooks land in a fresh list and wait for the
    // next call.
    pending.swap(firstPending_);
    for (auto& r : pending) {
        Component* c = r.Get();
        if (!c) continue;
        // Cleared even if the component was disabled meanwhile, so that enabling it again can
        // queue it.
        c->firstPending_ = false;
        if (c->live_ && !c->started_ && !c->destroying_) {
            c->started_ = true;
            c->OnFirstFrame();
        }
    }
}

// countr_zero turns the single-bit hook flag into its list index, matching AddLive: flag 4 gives
// list 2.
void World::RunPhysicsStep() {
    Walk<std::countr_zero(unsigned{Component::kHookPhysicsStep})>([](Component& c) { c.OnPhysicsStep(); });
}
void World::RunFrame() {
    Walk<std::countr_zero(unsigned{Component::kHookFrame})>([](Component& c) { c.OnFrame(); });
}
void World::RunAfterAnimation() {
    Walk<std::countr_zero(unsigned{Component::kHookAfterAnimation})>([](Component& c) { c.OnAfterAnimation(); });
}

// ---------------------------------------------------------------------------------------------
// Lookups

void World::ForEachObject(const std::function<bool(SceneObject&)>& visit) const {
    std::function<bool(SceneObject&)> rec = [&](SceneObject& o) {
        // A dying object is skipped with its children; true lets the search go on with its
        // siblings.
        if (o.destroying_) return true;
        if (!visit(o)) return false;
        for (size_t i = 0; i < o.ChildCount(); ++i)
            if (!rec(o.Child(i))) return false;
        return true;
    };
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!rec(*roots_[i])) return;
}

SceneObject* World::FindPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // For "/A/B/C" the head is "A" and the rest "B/C". Roots may share a name, so a failed search
    // in one goes on to the next.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneObject* r : roots_) {
        if (r->destroying_ || r->Name() != head) continue;
        if (SceneObject* found = r->Find(rest)) return found;
    }
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (o.ActiveInHierarchy() && o.CompareTag(tag)) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    ForEachObject([&](SceneObject& o) {
        if (o.ActiveInHierarchy() && o.CompareTag(tag)) out.push_back(&o);
        return true;
    });
    return out;
}

// ---------------------------------------------------------------------------------------------
// Physics contacts

template <class F>
static void ForCreated(SceneObject& o, F&& f) {
    // Disabled components get contacts too, as enabled_ is not tested. The object's state is read
    // again after each call, because a handler may deactivate it.
    if (!o.IsAttached() || !o.ActiveInHierarchy() || o.IsDestroying()) return;
    for (size_t i = 0; i < o.Components().size(); ++i) {
        Component* c = o.Components()[i].get();
        if (!c->IsDestroying()) f(*c);
        if (!o.ActiveInHierarchy()) return;
    }
}

// Contacts go to components directly, without the hook lists, so they can arrive before
// OnFirstFrame.
void World::DeliverTriggerEnter(SceneObject& o, Collider& other) {
    ForCreated(o, [&](Component& c) { c.OnTriggerEnter(other); });
}
void World::DeliverTriggerExit(SceneObject& o, Collider& other) {
    ForCreated(o, [&](Component& c) { c.OnTriggerExit(other); });
}
void World::DeliverCollisionEnter(SceneObject& o, const Collision& col) {
    ForCreated(o, [&](Component& c) { c.OnCollisionEnter(col); });
}
void World::DeliverControllerHit(SceneObject& o, const ControllerHit& h) {
    ForCreated(o, [&](Component& c) { c.OnControllerHit(h); });
}

}  // namespace engine
