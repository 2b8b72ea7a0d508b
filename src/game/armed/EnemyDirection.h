#pragma once
// An on-screen marker for the object it sits on (an enemy or an objective): an image with the
// distance in metres below it, kept inside the screen edges, hidden while the object is behind the
// camera, and retired for good once the player has come within MaxDist. The marker lives on the
// direction canvas and goes away with its object (hidden while the object is inactive, destroyed
// with it).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

class EnemyDirection : public engine::Component {
public:
    engine::TemplateRef WayPointPrefab;
    engine::Ref<engine::SceneObject> WayPoint;  // the marker
    engine::Ref<engine::Text> Distance;
    engine::Ref<engine::SceneObject> Player;
    engine::Ref<engine::SceneObject> Cam;
    float MaxDist = 5.0f;
    engine::Vec3 offSet{0.0f, 1.0f, 0.0f};
    bool IsIndicatorOffTheScreen = false;  // retired
    bool ObjectClose = false;              // reached: the marker stops updating

    static void Describe(engine::Describer<EnemyDirection>& d);
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Where the marker was placed last, in screen pixels (y up) and depth.
    engine::Vec3 ScreenPoint() const { return placed_; }

private:
    void Show(bool on);
    engine::Vec3 placed_{0.0f};
};

}  // namespace game
