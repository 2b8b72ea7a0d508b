#include "engine/nav/NavSystem.h"

#include <DetourCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/internal/CrowdInternal.h"
#include "engine/nav/internal/DetourInternal.h"
#ifdef NN_NAV_WITH_PHYSICS
#include "engine/nav/internal/SceneGeometry.h"
#endif

namespace engine {

using nav_internal::Ptr;
using nav_internal::ToVec3;

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A slid path end this close (metres, horizontally) to the goal counts as having reached it.
constexpr float kSlideReach = 0.01f;
constexpr int kMaxStraightPath = 2048;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNoCap = 1e30f;
// Metres past the stopping distance still counted as arrived.
constexpr float kArrivalSlack = 0.01f;
// Fraction of an agent's distance to its destination by which the end of its path may be slid
// before a new search is made (beyond the crowd's shortcut range).
constexpr float kMaxDrift = 0.1f;

float Distance2D(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool InFlight(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags &&
           a.obstacleAvoidanceType == b.obstacleAvoidanceType;
}

float Sane(float v, float fallback) {
    return std::isfinite(v) && v >= 0 ? v : fallback;
}

// The crowd's view of an agent. Neighbours and walls within 8 radii steer it; shortcuts along its
// path are looked for within 30 radii. A held agent samples no avoidance velocities.
dtCrowdAgentParams MakeParams(const NavSettings& s, bool hold, float radius, float height, float accel,
                              float speed) {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(radius, 0.01f, s.crowd.maxAgentRadius);
    p.height = std::max(height, 0.01f);
    p.maxAcceleration = accel;
    p.maxSpeed = hold ? 0.0f : speed;
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = hold ? nav_internal::kHoldFlags : nav_internal::kSteeringFlags;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(s.crowd.avoidanceQuality, 0, 3));
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

}  // namespace

NavSystem::NavSystem(NavSettings settings) : settings_(std::move(settings)) {
#ifdef NN_NAV_WITH_PHYSICS
    geometrySource_ = [mask = settings_.geometryMask] { return nav_internal::CollectSceneGeometry(mask); };
#endif
}

NavSystem::~NavSystem() {
    for (NavAgent* a : slots_) {
        if (!a) continue;
        a->system_ = nullptr;
        a->slot_ = -1;
        a->crowdIndex_ = -1;
    }
    crowd_.reset();
    mesh_.reset();
}

NavSystem* NavSystem::Find() {
    return Runtime::Exists() ? Runtime::Current().Find<NavSystem>() : nullptr;
}

// ---- Navmesh ---------------------------------------------------------------------------------------

void NavSystem::SceneUnloading() {
    if (settings_.buildAtSceneLoad) SetNavMesh(nullptr);
}

void NavSystem::SceneLoaded() {
    if (settings_.buildAtSceneLoad) BuildFromScene();
    // Agents switched on while no navigation system was registered.
    for (NavAgent* a : Runtime::Current().GetWorld().FindObjectsOfType<NavAgent>())
        if (a->IsActiveAndEnabled() && !a->system_) Register(*a);
}

bool NavSystem::BuildFromScene() {
    NavGeometry g = geometrySource_ ? geometrySource_() : NavGeometry{};
    if (g.Empty()) {
        SetNavMesh(nullptr);
        return false;
    }
    return Build(g);
}

bool NavSystem::Build(const NavGeometry& geometry) {
    std::unique_ptr<NavMeshData> mesh = NavMeshBuilder::Build(geometry, settings_.build);
    const bool ok = mesh != nullptr;
    SetNavMesh(std::move(mesh));
    return ok;
}

void NavSystem::SetNavMesh(std::unique_ptr<NavMeshData> mesh) {
    for (NavAgent* a : slots_)
        if (a) a->crowdIndex_ = -1;
    crowd_.reset();
    crowdToSlot_.clear();
    mesh_ = std::move(mesh);
    ++meshSerial_;
    if (!mesh_) return;
    int registered = 0;
    for (NavAgent* a : slots_) registered += a ? 1 : 0;
    int capacity = std::max(1, settings_.crowd.maxAgents);
    while (capacity < registered) capacity *= 2;
    CreateCrowd(capacity);
    for (NavAgent* a : slots_)
        if (a) Place(*a, a->Transform().Position(), true);
}

void NavSystem::CreateCrowd(int capacity) {
    auto c = std::make_unique<nav_internal::CrowdImpl>();
    c->crowd = dtAllocCrowd();
    c->capacity = capacity;
    if (!c->crowd || !c->crowd->init(capacity, settings_.crowd.maxAgentRadius, mesh_->Impl().mesh)) {
        Log::Error(fmt::format(
            "navigation: could not set up a crowd of {} agents; agents stay where they are", capacity));
        return;
    }
    nav_internal::SetAvoidanceTable(*c->crowd);
    dtQueryFilter* f = c->crowd->getEditableFilter(0);
    f->setIncludeFlags(nav_internal::kWalkFlag);
    f->setExcludeFlags(0);
    crowd_ = std::move(c);
    crowdToSlot_.assign(static_cast<size_t>(capacity), -1);
}

// ---- Agents joining and leaving ----------------------------------------------------------------------

void NavSystem::Register(NavAgent& a) {
    if (a.system_) return;
    int slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[static_cast<size_t>(slot)] = &a;
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.push_back(&a);
    }
    a.system_ = this;
    a.slot_ = slot;
    a.crowdIndex_ = -1;
    a.hasDestination_ = a.hasApplied_ = false;
    a.queued_ = a.deferred_ = a.forceReplan_ = a.failed_ = a.arrived_ = false;
    a.speedCap_ = kNoCap;
    a.placeSerial_ = 0;
    a.reportedSerial_ = 0;
    if (crowd_) Place(a, a.Transform().Position(), true);
}

void NavSystem::Unregister(NavAgent& a) {
    if (a.system_ != this) return;
    RemoveFromCrowd(a);
    slots_[static_cast<size_t>(a.slot_)] = nullptr;
    freeSlots_.push_back(a.slot_);
    a.system_ = nullptr;
    a.slot_ = -1;
    a.queued_ = a.deferred_ = false;
    a.hasDestination_ = a.hasApplied_ = false;
}

bool NavSystem::Place(NavAgent& a, const Vec3& position, bool warnIfOff) {
    if (!crowd_) return false;
    engine::Transform& t = a.Transform();
    a.placeSerial_ = meshSerial_;
    a.placeVersion_ = t.Version();
    // One line per agent and navmesh, however often a moving agent is retried.
    const bool report = warnIfOff && a.reportedSerial_ != meshSerial_;
    if (!IsFinite(position)) {
        if (report)
            Log::Error(fmt::format("NavAgent on '{}': its position is not finite; it stays off the navmesh",
                                   a.Object().Name()));
        a.reportedSerial_ = meshSerial_;
        return false;
    }
    const nav_internal::MeshImpl& m = mesh_->Impl();
    dtPolyRef ref = 0;
    Vec3 nearest = position;
    m.query->findNearestPoly(Ptr(position), Ptr(mesh_->QueryExtents()), &m.filter, &ref, Ptr(nearest));
    if (!ref) {
        if (report)
            Log::Warning(fmt::format("NavAgent on '{}': no navmesh near ({}, {}, {}); it stays where it is",
                                     a.Object().Name(), position.x, position.y, position.z));
        if (warnIfOff) a.reportedSerial_ = meshSerial_;
        return false;
    }
    const bool hold = a.isStopped_ || !(a.speed_ > 0);
    dtCrowdAgentParams p = MakeParams(settings_, hold, Sane(a.radius_, 0.5f), Sane(a.height_, 2.0f),
                                      Sane(a.acceleration_, 8.0f), Sane(a.speed_, 0.0f));
    int idx = crowd_->crowd->addAgent(Ptr(nearest), &p);
    if (idx < 0) {
        // Full: a crowd twice the size, every agent re-added where it stands.
        std::vector<std::pair<NavAgent*, Vec3>> placed;
        for (NavAgent* o : slots_) {
            if (!o || o->crowdIndex_ < 0) continue;
            placed.emplace_back(o, ToVec3(crowd_->crowd->getAgent(o->crowdIndex_)->npos));
            o->crowdIndex_ = -1;
        }
        const int capacity = crowd_->capacity * 2;
        crowd_.reset();
        CreateCrowd(capacity);
        if (!crowd_) return false;
        for (auto& [o, pos] : placed) {
            o->forceReplan_ = true;
            Place(*o, pos, false);
        }
        idx = crowd_->crowd->addAgent(Ptr(nearest), &p);
        if (idx < 0) return false;
    }
    a.crowdIndex_ = idx;
    crowdToSlot_[static_cast<size_t>(idx)] = a.slot_;
    if (a.updatePosition_) t.SetPosition(nearest);
    a.lastWritten_ = nearest;
    a.lastVersion_ = t.Version();
    a.arrived_ = false;
    a.speedCap_ = kNoCap;
    if (a.hasDestination_) {
        a.forceReplan_ = true;
        a.deferred_ = false;
        Enqueue(a);
    }
    return true;
}

void NavSystem::RemoveFromCrowd(NavAgent& a) {
    if (a.crowdIndex_ < 0) return;
    if (crowd_) {
        crowd_->crowd->removeAgent(a.crowdIndex_);
        crowdToSlot_[static_cast<size_t>(a.crowdIndex_)] = -1;
    }
    a.crowdIndex_ = -1;
}

// ---- Destinations ------------------------------------------------------------------------------------

void NavSystem::Enqueue(NavAgent& a) {
    if (a.queued_) return;
    a.queued_ = true;
    queue_.push_back(a.slot_);
}

bool NavSystem::RequestDestination(NavAgent& a, const Vec3& target) {
    if (a.crowdIndex_ < 0 || !crowd_) return false;
    a.destination_ = target;
    a.hasDestination_ = true;
    if (a.queued_ || a.deferred_) return true;  // the newest destination is used when its turn comes
    if (a.hasApplied_ && !a.failed_ && !a.forceReplan_) {
        const Vec3 pos = ToVec3(crowd_->crowd->getAgent(a.crowdIndex_)->npos);
        const float tolerance = std::max(settings_.crowd.retargetMinDistance,
                                         settings_.crowd.retargetFraction * glm::distance(pos, target));
        if (glm::distance(target, a.applied_) <= tolerance) return true;
    }
    Enqueue(a);
    return true;
}

void NavSystem::ResetPath(NavAgent& a) {
    a.hasDestination_ = a.hasApplied_ = false;
    a.queued_ = a.deferred_ = a.forceReplan_ = a.failed_ = a.arrived_ = false;
    a.speedCap_ = kNoCap;
    if (a.crowdIndex_ >= 0 && crowd_) crowd_->crowd->resetMoveTarget(a.crowdIndex_);
}

bool NavSystem::Warp(NavAgent& a, const Vec3& position) {
    if (!crowd_) return false;
    const nav_internal::MeshImpl& m = mesh_->Impl();
    dtPolyRef ref = 0;
    Vec3 nearest = position;
    m.query->findNearestPoly(Ptr(position), Ptr(mesh_->QueryExtents()), &m.filter, &ref, Ptr(nearest));
    if (!ref) return false;
    RemoveFromCrowd(a);
    return Place(a, nearest, false);
}

void NavSystem::ProcessRetargets() {
    int budget = settings_.crowd.retargetsPerStep;
    for (size_t n = queue_.size(); n > 0 && budget > 0 && !queue_.empty(); --n) {
        const int slot = queue_.front();
        queue_.pop_front();
        NavAgent* a = slots_[static_cast<size_t>(slot)];
        if (!a || !a->queued_) continue;  // left, or an older entry of the slot
        a->queued_ = false;
        if (a->crowdIndex_ < 0 || !a->hasDestination_) continue;
        if (!a->forceReplan_ && !a->failed_ && a->hasApplied_ && a->destination_ == a->applied_) continue;
        if (!a->forceReplan_ && InFlight(*crowd_->crowd->getAgent(a->crowdIndex_))) {
            a->deferred_ = true;  // re-queued once the crowd has planned the previous one
            continue;
        }
        --budget;
        Apply(*a);
    }
}

// Hands the agent's destination to the crowd: slides the end of a valid path when the new goal can
// be reached over the surface from the old one (no search), otherwise asks for a new path, which
// DetourCrowd plans over the following updates (a few agents per update).
void NavSystem::Apply(NavAgent& a) {
    dtCrowd& crowd = *crowd_->crowd;
    dtCrowdAgent* ag = crowd.getEditableAgent(a.crowdIndex_);
    const nav_internal::MeshImpl& m = mesh_->Impl();
    const dtQueryFilter* filter = crowd.getFilter(0);
    const Vec3 dest = a.destination_;
    a.failed_ = false;
    a.applied_ = dest;
    a.hasApplied_ = true;

    // Sliding appends the ground between the old and the new end to the path, so the path runs by
    // way of where the destination used to be. Near the agent the crowd's visibility shortcuts
    // straighten that out; beyond their range a fresh search is made once the end has drifted by
    // kMaxDrift of the distance.
    const Vec3 end = ToVec3(ag->corridor.getTarget());
    const float distance = glm::distance(ToVec3(ag->npos), dest);
    const float shift = Distance2D(end, dest);
    const bool slide =
        distance <= ag->params.pathOptimizationRange || a.slid_ + shift <= kMaxDrift * distance;
    if (slide && !a.forceReplan_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        ag->corridor.getPathCount() > 0) {
        const Vec3 goal(dest.x, end.y, dest.z);
        if (ag->corridor.moveTargetPosition(Ptr(goal), m.query, filter)) {
            const Vec3 moved = ToVec3(ag->corridor.getTarget());
            bool reached = Distance2D(moved, dest) <= kSlideReach;
            if (!reached) {
                // A goal off the navmesh is reached when the slide ends at its nearest navmesh point.
                dtPolyRef ref = 0;
                Vec3 nearest = dest;
                m.query->findNearestPoly(Ptr(dest), Ptr(mesh_->QueryExtents()), filter, &ref, Ptr(nearest));
                reached = ref && Distance2D(moved, nearest) <= kSlideReach;
            }
            if (reached) {
                a.slid_ += shift;
                ag->targetRef = ag->corridor.getLastPoly();
                dtVcopy(ag->targetPos, ag->corridor.getTarget());
                SyncParams(a);
                return;
            }
        }
    }
    a.forceReplan_ = false;
    a.slid_ = 0;
    dtPolyRef ref = 0;
    Vec3 nearest = dest;
    m.query->findNearestPoly(Ptr(dest), Ptr(mesh_->QueryExtents()), filter, &ref, Ptr(nearest));
    if (!ref) {
        crowd.resetMoveTarget(a.crowdIndex_);
        a.failed_ = true;
    } else {
        crowd.requestMoveTarget(a.crowdIndex_, ref, Ptr(nearest));
    }
    SyncParams(a);
}

// ---- The step --------------------------------------------------------------------------------------

void NavSystem::SyncParams(NavAgent& a) {
    const bool hold = a.isStopped_ || !(a.speed_ > 0) || a.arrived_;
    const dtCrowdAgentParams p =
        MakeParams(settings_, hold, Sane(a.radius_, 0.5f), Sane(a.height_, 2.0f), Sane(a.acceleration_, 8.0f),
                   std::min(Sane(a.speed_, 0.0f), a.speedCap_));
    if (!SameParams(p, crowd_->crowd->getAgent(a.crowdIndex_)->params))
        crowd_->crowd->updateAgentParameters(a.crowdIndex_, &p);
}

void NavSystem::Step(float dt) {
    timings_ = {};
    if (!crowd_ || !(dt > 0)) return;
    const auto t0 = Clock::now();

    // Agents waiting for a navmesh under them, and agents moved by game code since the last step.
    for (size_t i = 0; i < slots_.size(); ++i) {
        NavAgent* a = slots_[i];
        if (!a) continue;
        engine::Transform& t = a->Transform();
        if (a->crowdIndex_ < 0) {
            if (a->placeSerial_ != meshSerial_ || a->placeVersion_ != t.Version())
                Place(*a, t.Position(), true);
            continue;
        }
        if (a->updatePosition_ && t.Version() != a->lastVersion_) {
            const Vec3 p = t.Position();
            if (glm::distance(p, a->lastWritten_) > 1e-3f) {
                if (!Warp(*a, p)) RemoveFromCrowd(*a);  // moved off the navmesh: waits until moved back
                if (a->crowdIndex_ < 0) continue;
            }
            a->lastVersion_ = t.Version();
        }
        SyncParams(*a);
    }
    const auto t1 = Clock::now();

    ProcessRetargets();
    const auto t2 = Clock::now();

    crowd_->crowd->update(dt, nullptr);
    const auto t3 = Clock::now();

    for (NavAgent* a : slots_)
        if (a && a->crowdIndex_ >= 0) WriteBack(*a, dt);
    const auto t4 = Clock::now();

    timings_.sync = Ms(t0, t1) + Ms(t3, t4);
    timings_.retarget = Ms(t1, t2);
    timings_.crowd = Ms(t2, t3);
}

void NavSystem::WriteBack(NavAgent& a, float dt) {
    const dtCrowdAgent& ag = *crowd_->crowd->getAgent(a.crowdIndex_);
    const Vec3 pos = ToVec3(ag.npos);
    engine::Transform& t = a.Transform();
    if (!IsFinite(pos)) {
        // Never expected from Detour; keep the object where it was rather than spreading NaN.
        Log::Error(fmt::format(
            "NavAgent on '{}': the crowd produced a non-finite position; the agent is placed again",
            a.Object().Name()));
        RemoveFromCrowd(a);
        Place(a, a.lastWritten_, false);
        return;
    }
    const Vec3 flat(ag.vel[0], 0.0f, ag.vel[2]);
    const bool turn = a.updateRotation_ && glm::dot(flat, flat) > 1e-4f && std::isfinite(a.angularSpeed_);
    if (turn) {
        // A root's world rotation is its local one: no matrix rebuild for reading it.
        const Quat current = t.Parent() ? t.Rotation() : t.LocalRotation();
        const Quat rot = RotateTowards(current, LookRotation(flat), std::max(0.0f, a.angularSpeed_) * dt);
        if (a.updatePosition_)
            t.SetPose(pos, rot);
        else
            t.SetRotation(rot);
    } else if (a.updatePosition_) {
        t.SetPosition(pos);
    }
    a.lastWritten_ = pos;
    a.lastVersion_ = t.Version();

    if (a.deferred_ && !InFlight(ag)) {
        a.deferred_ = false;
        Enqueue(a);
    }
    // Arrival: brake so as to halt at the stopping distance (speed capped at sqrt(2 a d) for the
    // distance d still to go), then hold still there.
    a.arrived_ = false;
    a.speedCap_ = kNoCap;
    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float stop = Sane(a.stoppingDistance_, 0.0f);
        const float accel = Sane(a.acceleration_, 8.0f);
        const float speed = Sane(a.speed_, 0.0f);
        const float braking = accel > 0 ? speed * speed / (2.0f * accel) : 0.0f;
        const float left = PathDistance(a, stop + braking + 0.1f) - stop;
        if (left <= kArrivalSlack)
            a.arrived_ = true;
        else if (accel > 0 && left < braking)
            a.speedCap_ = std::sqrt(2.0f * accel * left);
    }
}

// Metres along the agent's path. Exact when the end is among the crowd's next corners; otherwise
// the straight path of the whole corridor is walked, unless the corners alone already exceed
// `exactBelow` (enough for a stopping test).
float NavSystem::PathDistance(const NavAgent& a, float exactBelow) const {
    const dtCrowdAgent& ag = *crowd_->crowd->getAgent(a.crowdIndex_);
    const Vec3 pos = ToVec3(ag.npos);
    if (ag.ncorners == 0) return glm::distance(pos, ToVec3(ag.corridor.getTarget()));
    float sum = 0;
    Vec3 prev = pos;
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vec3 c = ToVec3(&ag.cornerVerts[i * 3]);
        sum += glm::distance(prev, c);
        prev = c;
    }
    if ((ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) || sum > exactBelow) return sum;
    std::vector<float>& pts = scratch_;
    pts.resize(kMaxStraightPath * 3);
    int n = 0;
    mesh_->Impl().query->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                          ag.corridor.getPathCount(), pts.data(), nullptr, nullptr, &n,
                                          kMaxStraightPath);
    if (n == 0) return sum;
    float total = 0;
    for (int i = 1; i < n; ++i) total += glm::distance(ToVec3(&pts[(i - 1) * 3]), ToVec3(&pts[i * 3]));
    return total;
}

// ---- Agent state -----------------------------------------------------------------------------------

int NavSystem::AgentsOnNavMesh() const {
    int n = 0;
    for (const NavAgent* a : slots_) n += a && a->crowdIndex_ >= 0 ? 1 : 0;
    return n;
}

bool NavSystem::HasPath(const NavAgent& a) const {
    if (a.crowdIndex_ < 0 || !crowd_) return false;
    const unsigned char s = crowd_->crowd->getAgent(a.crowdIndex_)->targetState;
    return s == DT_CROWDAGENT_TARGET_VALID || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavSystem::PathPending(const NavAgent& a) const {
    if (a.crowdIndex_ < 0 || !crowd_) return false;
    return a.queued_ || a.deferred_ || InFlight(*crowd_->crowd->getAgent(a.crowdIndex_));
}

float NavSystem::RemainingDistance(const NavAgent& a) const {
    if (a.crowdIndex_ < 0 || !crowd_ || !a.hasDestination_) return 0.0f;
    if (a.failed_ || !HasPath(a)) return kInfinity;
    return PathDistance(a, kInfinity);
}

Vec3 NavSystem::Velocity(const NavAgent& a) const {
    if (a.crowdIndex_ < 0 || !crowd_) return Vec3(0.0f);
    return ToVec3(crowd_->crowd->getAgent(a.crowdIndex_)->vel);
}

Vec3 NavSystem::DesiredVelocity(const NavAgent& a) const {
    if (a.crowdIndex_ < 0 || !crowd_) return Vec3(0.0f);
    return ToVec3(crowd_->crowd->getAgent(a.crowdIndex_)->dvel);
}

Vec3 NavSystem::NextPosition(const NavAgent& a) const {
    if (a.crowdIndex_ < 0 || !crowd_) return a.lastWritten_;
    return ToVec3(crowd_->crowd->getAgent(a.crowdIndex_)->npos);
}

}  // namespace engine
