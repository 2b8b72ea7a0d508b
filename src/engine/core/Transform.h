#pragma once
// Local pose relative to the parent, world pose derived on demand (cached until something above
// changes). Children are kept in hierarchy order; the hierarchy owns its objects.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ChildList.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class alignas(64) Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    SceneObject& Object() const { return *owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    void SetLocalPose(const Vec3& position, const Quat& rotation);

    Vec3 Position() const { return Vec3(LocalToWorld()[3]); }
    void SetPosition(const Vec3& p);
    Quat Rotation() const {
        LocalToWorld();
        return worldRotation_;
    }
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);
    void SetPose(const Vec3& position, const Quat& rotation);
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

    void Translate(const Vec3& delta) { SetPosition(Position() + delta); }  // world space
    void Rotate(const Vec3& eulerDegrees);                                  // local space
    void LookAt(const Vec3& worldTarget, const Vec3& up = kUp);

    // Inline while clean: a frame reads poses by the hundred thousand, most of them unchanged.
    const Mat4& LocalToWorld() const { return dirty_ ? Recompose() : world_; }

    Transform* Parent() const { return parent_; }
    // Moves this object under parent (null: to the scene root). keepWorld keeps the world pose.
    void SetParent(Transform* parent, bool keepWorld = true);
    size_t ChildCount() const { return children_.size(); }
    Transform& Child(size_t i) const { return *children_[i]; }
    const ChildList& Children() const { return children_; }
    size_t SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

    // Bumped whenever the world pose of this transform may have changed.
    uint64_t Version() const { return version_; }

    // Change watching, for a layer that mirrors world poses (physics) and wants to visit only what
    // moved. While watched, the first time the world pose may have changed after each drain (this
    // transform or an ancestor moved, rescaled or was reparented) appends it to `changed`, a list
    // the watcher owns. Watching starts queued, so the watcher reads the pose once. One watcher list
    // per transform; null stops watching. `tag` is the watcher's own (what it keeps for this
    // transform), so draining needs no lookup. Unwatched transforms pay one pointer test per change.
    void SetChangeList(std::vector<Transform*>* changed, void* tag = nullptr);
    std::vector<Transform*>* ChangeList() const { return changeList_; }
    void* ChangeTag() const { return changeTag_; }
    // Moves the queued transforms of `changed` into `out` (appended; transforms unwatched or
    // destroyed while queued are left out) and re-arms them: each is
    // queued again on its next change. The watcher must read the pose of each one it gets (any
    // Position()/LocalToWorld() call), since a pose left unread stops changes reaching it.
    static void TakeChanged(std::vector<Transform*>& changed, std::vector<Transform*>& out);

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void Enqueue() {
        if (queuedAt_ == 0) {
            changeList_->push_back(this);
            queuedAt_ = static_cast<uint32_t>(changeList_->size());
        }
    }
    void Dequeue();
    void AddChild(Transform& c) {
        children_.push_back(&c);
        childrenDirty_ = false;
    }

    const Mat4& Recompose() const;  // world pose from the parent's and the local one

    // The fields a change walks (MarkDirty, change watching) come first and share one cache line:
    // a moving hierarchy of hundreds of objects is walked a few times a frame.
    ChildList children_;
    uint64_t version_ = 0;
    std::vector<Transform*>* changeList_ = nullptr;
    uint32_t queuedAt_ = 0;  // 1 + index in *changeList_, 0 when not queued
    mutable bool dirty_ = true;
    // Every child is dirty (set by a change walk that reached them all, cleared when a child's pose
    // is read or a child is added): a walk that finds this one dirty need not look at them.
    mutable bool childrenDirty_ = false;

    Transform* parent_ = nullptr;
    void* changeTag_ = nullptr;
    SceneObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 worldScale_{1.0f};  // product of the local scales up the chain
};

}  // namespace engine
