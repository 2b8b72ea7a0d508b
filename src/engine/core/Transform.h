#pragma once
// Local pose relative to the parent, world pose derived on demand (cached until something above
// changes). Children are kept in hierarchy order; the hierarchy owns its objects.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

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

    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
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

    const Mat4& LocalToWorld() const;

    Transform* Parent() const { return parent_; }
    // Moves this object under parent (null: to the scene root). keepWorld keeps the world pose.
    void SetParent(Transform* parent, bool keepWorld = true);
    size_t ChildCount() const { return children_.size(); }
    Transform& Child(size_t i) const { return *children_[i]; }
    const std::vector<Transform*>& Children() const { return children_; }
    size_t SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

    // Bumped whenever the world pose of this transform may have changed.
    uint64_t Version() const { return version_; }

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
    uint64_t version_ = 0;
};

}  // namespace engine
