/*
 * Passes an agent's requests and state queries on to the navigation system it is registered with,
 * and keeps the agent's tuning values usable. Tuning comes in through the reflected fields, which
 * are checked on enabling, or through the setters, which refuse or clamp bad values at once.
 * Destinations and warps must pass three tests in order (enabled, finite, system found) before the
 * system sees them. Without a system the state queries return resting values.
 */
#include "engine/nav/NavAgent.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavSystem.h"

namespace engine {

NavAgent::~NavAgent() {
    // A registered agent is taken out of the system before its fields go away.
    if (system_) system_->Unregister(*this);
}

void NavAgent::Describe(Describer<NavAgent>& d) {
    d.Field("speed", &NavAgent::speed_)
        .Field("angularSpeed", &NavAgent::angularSpeed_)
        .Field("acceleration", &NavAgent::acceleration_)
        .Field("stoppingDistance", &NavAgent::stoppingDistance_)
        .Field("radius", &NavAgent::radius_)
        .Field("height", &NavAgent::height_)
        .Field("isStopped", &NavAgent::isStopped_)
        .Field("updatePosition", &NavAgent::updatePosition_)
        .Field("updateRotation", &NavAgent::updateRotation_);
    d.Method("ResetPath", &NavAgent::ResetPath);
}

namespace {
// Content may write anything into the reflected fields: unusable values fall back with one line.
void Check(const SceneObject& o, const char* name, float& value, float fallback, bool positive) {
    // Zero passes unless positive is set: speed 0 is kept, while radius 0 becomes 0.5. NaN and
    // infinity fail in both cases.
    if (std::isfinite(value) && value >= 0 && (!positive || value > 0)) return;
    Log::Error(
        fmt::format("NavAgent on '{}': {} = {} is not usable; using {}", o.Name(), name, value, fallback));
    value = fallback;
}

bool Usable(const NavAgent& a, const char* what, float value, bool positive) {
    // Unlike Check, this lets negative numbers through when positive is false, and the setters
    // then clamp them without a log line. SetSpeed(-2) stores 0, while SetRadius(-2) logs and
    // keeps the old radius.
    if (std::isfinite(value) && (!positive || value > 0)) return true;
    Log::Error(fmt::format("NavAgent on '{}': {} {} ignored", a.Object().Name(), what, value));
    return false;
}
}  // namespace

void NavAgent::OnEnable() {
    const SceneObject& o = Object();
    Check(o, "speed", speed_, 3.5f, false);
    Check(o, "angularSpeed", angularSpeed_, 120.0f, false);
    Check(o, "acceleration", acceleration_, 8.0f, false);
    Check(o, "stoppingDistance", stoppingDistance_, 0.0f, false);
    Check(o, "radius", radius_, 0.5f, true);
    Check(o, "height", height_, 2.0f, true);
    // Comes last so that the system is handed checked values. The result is ignored because
    // SetDestination and Warp try to join again.
    Join();
}

void NavAgent::OnDisable() {
    if (system_) system_->Unregister(*this);
}

// Callers use system_ straight after a true result, so they rely on Register having set it.
bool NavAgent::Join() {
    if (system_) return true;
    NavSystem* s = NavSystem::Find();
    if (!s) {
        // The flag keeps repeated destination or warp calls from logging the same warning each
        // time.
        if (!warnedNoSystem_)
            Log::Warning(fmt::format(
                "NavAgent on '{}': no navigation system is running; it stays where it is", Object().Name()));
        warnedNoSystem_ = true;
        return false;
    }
    s->Register(*this);
    return true;
}

bool NavAgent::SetDestination(const Vec3& target) {
    if (!IsActiveAndEnabled()) return false;
    if (!IsFinite(target)) {
        Log::Error(fmt::format("NavAgent on '{}': destination ({}, {}, {}) is not finite; ignored",
                               Object().Name(), target.x, target.y, target.z));
        return false;
    }
    if (!Join()) return false;
    return system_->RequestDestination(*this, target);
}

Vec3 NavAgent::Destination() const {
    // The flag decides, not the value: a zero destination_ is also a valid target.
    return hasDestination_ ? destination_ : NextPosition();
}

void NavAgent::ResetPath() {
    if (system_) system_->ResetPath(*this);
}

bool NavAgent::Warp(const Vec3& position) {
    if (!IsActiveAndEnabled()) return false;
    if (!IsFinite(position)) {
        Log::Error(fmt::format("NavAgent on '{}': warp to ({}, {}, {}) is not finite; ignored",
                               Object().Name(), position.x, position.y, position.z));
        return false;
    }
    if (!Join()) return false;
    return system_->Warp(*this, position);
}

void NavAgent::SetSpeed(float v) {
    if (Usable(*this, "speed", v, false)) speed_ = std::max(0.0f, v);
}
void NavAgent::SetAngularSpeed(float v) {
    if (Usable(*this, "angular speed", v, false)) angularSpeed_ = std::max(0.0f, v);
}
void NavAgent::SetAcceleration(float v) {
    if (Usable(*this, "acceleration", v, false)) acceleration_ = std::max(0.0f, v);
}
void NavAgent::SetStoppingDistance(float v) {
    if (Usable(*this, "stopping distance", v, false)) stoppingDistance_ = std::max(0.0f, v);
}
void NavAgent::SetRadius(float v) {
    if (Usable(*this, "radius", v, true)) radius_ = v;
}
void NavAgent::SetHeight(float v) {
    if (Usable(*this, "height", v, true)) height_ = v;
}

bool NavAgent::HasPath() const {
    return system_ && system_->HasPath(*this);
}
bool NavAgent::PathPending() const {
    return system_ && system_->PathPending(*this);
}
float NavAgent::RemainingDistance() const {
    // Zero is also the answer without a system, so it does not prove on its own that the agent
    // arrived.
    return system_ ? system_->RemainingDistance(*this) : 0.0f;
}
Vec3 NavAgent::Velocity() const {
    return system_ ? system_->Velocity(*this) : Vec3(0.0f);
}
Vec3 NavAgent::DesiredVelocity() const {
    return system_ ? system_->DesiredVelocity(*this) : Vec3(0.0f);
}
Vec3 NavAgent::NextPosition() const {
    // An agent that is registered but not placed in the crowd reports its object's own position.
    return system_ && crowdIndex_ >= 0 ? system_->NextPosition(*this) : Transform().Position();
}

}  // namespace engine
