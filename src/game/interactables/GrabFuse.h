#pragma once
// A fuse pickup ("Fuse"): readies its fuse box, shows the fuse panel with time stopped and is gone
// for good. A fuse taken in an earlier run readies the box again when the level loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class GrabFuse : public engine::Component {
public:
    std::string FuseNamePrefs;  // shared with its fuse box
    engine::Ref<engine::SceneObject> RespectiveFuseBox;

    static void Describe(engine::Describer<GrabFuse>& d);
    void Grab();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void ReadyBox();
    float FuseScore = 30.0f;
};

}  // namespace game
