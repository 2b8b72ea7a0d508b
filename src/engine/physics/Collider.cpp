/*
 * Connects a collider component to its entry in the physics world. Enabling adds it, disabling or
 * destroying removes it, and proxy_ is the link in between, which the world can reach as a friend.
 * Setters change a field and then call Refresh, while the queries answer from the proxy and fall
 * back to a neutral result without one.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics_internal::PhysicsWorld;

using physics_internal::CurrentWorld;

Collider::~Collider() {
    // Normally removed by OnDisable; this covers a world torn down around a live component.
    if (proxy_)
        if (PhysicsWorld* w = CurrentWorld()) w->RemoveCollider(*this);
    proxy_ = nullptr;
}

void Collider::Describe(Describer<Collider>& d) {
    d.Field("isTrigger", &Collider::isTrigger_);
    d.Field("center", &Collider::center_);
}

void Collider::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    Refresh();
}

void Collider::SetCenter(const Vec3& c) {
    center_ = c;
    Refresh();
}

// Needs only a proxy, not InWorld, so a collider that has a proxy but no leaf is still passed on
// for re-reading.
void Collider::Refresh() {
    if (proxy_)
        if (PhysicsWorld* w = CurrentWorld()) w->RefreshCollider(*this);
}

RigidBody* Collider::AttachedRigidBody() const {
    if (proxy_ && proxy_->body) return proxy_->body->component;
    return nullptr;
}

// A proxy alone is not enough: without a leaf the collider counts as outside.
bool Collider::InWorld() const { return proxy_ && proxy_->leaf; }

Bounds Collider::GetBounds() const {
    if (!InWorld()) return {};
    PhysicsWorld* w = CurrentWorld();
    return w ? w->ProxyBounds(*proxy_) : Bounds{};
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    if (!InWorld()) return point;
    PhysicsWorld* w = CurrentWorld();
    return w ? w->ClosestPoint(*proxy_, point) : point;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = CurrentWorld()) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = CurrentWorld()) w->RemoveCollider(*this);
}

}  // namespace engine
