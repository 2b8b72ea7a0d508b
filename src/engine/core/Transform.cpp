#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Transform::~Transform() { Dequeue(); }

void Transform::Dequeue() {
    // Leaves a hole rather than shifting the list: many objects may go at once (a level unloading).
    if (queuedAt_ != 0) (*changeList_)[queuedAt_ - 1] = nullptr;
    queuedAt_ = 0;
}

void Transform::SetChangeList(std::vector<Transform*>* changed, void* tag) {
    changeTag_ = changed ? tag : nullptr;
    if (changed == changeList_) return;
    Dequeue();
    changeList_ = changed;
    if (changeList_) Enqueue();
}

void Transform::TakeChanged(std::vector<Transform*>& changed, std::vector<Transform*>& out) {
    constexpr size_t kAhead = 8;  // transforms live apart in memory: fetch a few ahead
    for (size_t i = 0; i < changed.size(); ++i) {
        if (i + kAhead < changed.size() && changed[i + kAhead]) __builtin_prefetch(changed[i + kAhead], 1);
        Transform* t = changed[i];
        if (t) {
            t->queuedAt_ = 0;
            out.push_back(t);
        }
    }
    changed.clear();
}

void Transform::MarkDirty() {
    // Walk down only where a cached pose exists, so repeated moves stay cheap. A dirty transform's
    // descendants are all dirty (reading a pose cleans its ancestors), and a watched one that is
    // dirty has been queued since its watcher last read it, so stopping there misses nobody.
    //
    // Breadth first: the transforms of a hierarchy live apart in memory, and a depth-first walk
    // waits on each one in turn. Here each is fetched when its parent is visited and reached only
    // after the rest of its parent's level, so the loads of a whole level overlap. An entry tagged
    // `skipIfDirty` came from a dirty parent: visited only if it still holds a cached pose.
    struct Entry {
        Transform* t;
        bool skipIfDirty;
    };
    constexpr size_t kQueue = 64;  // a deeper or wider subtree goes on depth first past this
    Entry queue[kQueue];
    size_t head = 0, tail = 0;
    queue[tail++] = {this, false};
    while (head < tail) {
        const Entry e = queue[head++];
        Transform& t = *e.t;
        if (e.skipIfDirty && t.dirty_) continue;
        ++t.version_;
        if (t.changeList_) t.Enqueue();
        const bool wasDirty = t.dirty_;
        t.dirty_ = true;
        const bool skipChildren = wasDirty && t.childrenDirty_;
        t.childrenDirty_ = true;  // by the end of this walk
        if (skipChildren) continue;
        for (Transform* c : t.children_) {
            if (tail < kQueue) {
                __builtin_prefetch(c, 1);
                queue[tail++] = {c, wasDirty};
            } else if (!wasDirty || !c->dirty_) {
                c->MarkDirty();
            }
        }
    }
}

// Setting the pose a transform already has changes nothing, so it marks nothing either: a walk of
// the hierarchy below, and everything watching it, is saved.
void Transform::SetLocalPosition(const Vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    const Quat n = glm::normalize(q);
    if (n == localRotation_) return;
    localRotation_ = n;
    MarkDirty();
}
Vec3 Transform::LocalEulerAngles() const { return ToEulerDegrees(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& d) { SetLocalRotation(EulerDegrees(d)); }
void Transform::SetLocalScale(const Vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPose(const Vec3& p, const Quat& q) {
    const Quat n = glm::normalize(q);
    if (p == localPosition_ && n == localRotation_) return;
    localPosition_ = p;
    localRotation_ = n;
    MarkDirty();
}

const Mat4& Transform::Recompose() const {
    // translate * rotate * scale, composed directly.
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1.0f);
    if (parent_) {
        world_ = parent_->LocalToWorld() * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    if (parent_) parent_->childrenDirty_ = false;
    return world_;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

Vec3 Transform::EulerAngles() const { return ToEulerDegrees(Rotation()); }
void Transform::SetEulerAngles(const Vec3& d) { SetRotation(EulerDegrees(d)); }

void Transform::SetPose(const Vec3& p, const Quat& q) {
    if (!parent_) {
        SetLocalPose(p, q);
        return;
    }
    SetLocalPose(parent_->InverseTransformPoint(p), glm::inverse(parent_->Rotation()) * q);
}

Vec3 Transform::LossyScale() const {
    LocalToWorld();
    return worldScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1.0f));
}

void Transform::Rotate(const Vec3& d) { SetLocalRotation(localRotation_ * EulerDegrees(d)); }

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - Position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, up));
}

size_t Transform::SiblingIndex() const {
    if (!parent_) return 0;
    const ChildList& list = parent_->children_;
    return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    World::ReparentObject(*owner_, parent ? &parent->Object() : nullptr, keepWorld);
}

}  // namespace engine
