#pragma once
// A lever ("Lever") powered by a fuse box. Without power it wiggles and says so; with power it runs
// the drain: gates open and the water sinks, watched through the lever's own cameras, then the
// area's lights come on one by one. The drained state is remembered and put back at once on a later
// load. A drained (or draining) lever cannot be pulled again.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

class LeverHandler : public engine::Component {
public:
    static constexpr float kHandleSeconds = 1.0f;
    static constexpr float kGatesSeconds = 4.0f;  // from the start of the drain
    static constexpr float kWaterSeconds = 6.0f;
    static constexpr float kLightStep = 0.3f;

    bool HasElectriccity = false;
    std::string ElecticPrefs;                // the powering fuse box's flag
    std::string WaterPrefs;                  // 1 once drained
    engine::Ref<engine::SceneObject> Lever;  // the handle
    engine::Vec3 RotPos{0.0f};
    engine::Vec3 Originalrot{0.0f};
    engine::Ref<engine::SceneObject> WaterObject;                  // with a SimpleObjectMover
    engine::Ref<engine::SceneObject> WaterFall;                    // may be empty
    std::vector<engine::Ref<engine::SceneObject>> WaterFallDoors;  // each with a SimpleObjectMover
    engine::Ref<engine::AudioSource> audioPlayer;
    std::string LeverError;
    std::vector<engine::Ref<engine::SceneObject>> Cams;
    std::vector<engine::Ref<engine::SceneObject>> Lights;
    int currentCam = 0;

    static void Describe(engine::Describer<LeverHandler>& d);
    void InteractLever();
    void WaterSystem();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    engine::Routine Drain();
    void ShowOnlyCam(int index);
    bool busy_ = false;  // draining
    bool drained_ = false;
};

}  // namespace game
