#pragma once
// A ribbon behind a moving object: a point is added when the object has moved `minVertexDistance`
// since the last one (checked after animation, so the frame's movement is in), and each point lives
// `time` seconds of scaled time. The ribbon runs from the oldest point to the object's position.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/TrackedList.h"

namespace engine {

class TrailRenderer : public Component {
public:
    float time = 0.5f;    // seconds a point lives, > 0
    float width = 0.05f;  // world units
    Color color{1, 1, 1, 1};
    float minVertexDistance = 0.1f;  // world units
    bool emitting = true;
    int maxPoints = 256;

    static void Describe(Describer<TrailRenderer>& d);

    // Adds a point now (world space), whatever the distance moved.
    void AddPosition(const Vec3& world);
    void Clear() { points_.clear(); }

    struct Point {
        Vec3 position{0.0f};
        double born = 0;  // scaled seconds since start
    };
    const std::vector<Point>& Points() const { return points_; }
    // Drops the points older than `time` at scaled time `now`.
    void Expire(double now);

    void OnEnable() override;
    void OnDisable() override;
    void OnAfterAnimation() override;
    TrackedSlot& RenderSlot() { return slot_; }  // the render system's bookkeeping

private:
    TrackedSlot slot_;
    std::vector<Point> points_;
};

}  // namespace engine
