/*
 * Keeps the trail as a list of timestamped positions, oldest first. After animation each frame,
 * old points are expired and, while emitting, the object's position may be appended. Appending at
 * the back lets both expiry and the length cap cut from the front.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void TrailRenderer::Describe(Describer<TrailRenderer>& d) {
    d.Field("time", &TrailRenderer::time);
    d.Field("width", &TrailRenderer::width);
    d.Field("color", &TrailRenderer::color);
    d.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    d.Field("emitting", &TrailRenderer::emitting);
    d.Field("maxPoints", &TrailRenderer::maxPoints);
    d.Method("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::AddPosition(const Vec3& world) {
    points_.push_back({world, Time::SinceStart()});
    // At least two points are kept: `maxPoints` 0 acts as 2.
    const size_t cap = static_cast<size_t>(std::clamp(maxPoints, 2, 4096));
    if (points_.size() > cap)
        points_.erase(points_.begin(), points_.begin() + static_cast<long>(points_.size() - cap));
}

void TrailRenderer::Expire(double now) {
    // With `time` at or below zero no age is under `life`, so the whole list goes.
    const double life = time > 0 ? time : 0.0;
    const auto firstAlive =
        std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born < life; });
    points_.erase(points_.begin(), firstAlive);
}

void TrailRenderer::OnAfterAnimation() {
    // Expiry comes before the `emitting` test so that a stopped trail still fades out.
    Expire(Time::SinceStart());
    if (!emitting) return;
    const Vec3 here = Transform().Position();
    const float minDistance = std::max(0.0f, minVertexDistance);
    if (points_.empty() || glm::distance(points_.back().position, here) >= minDistance) AddPosition(here);
}

void TrailRenderer::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Track(this);
}
void TrailRenderer::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Untrack(this);
}

}  // namespace engine
