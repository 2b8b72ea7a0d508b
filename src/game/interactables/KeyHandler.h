#pragma once
// A key pickup ("Key"): hands the key to the doors it opens, may start the episode's wave or show its
// end point, shows the key panel with time stopped and is gone for good. A key taken in an earlier
// run starts the wave or shows the end point again when the level loads; its doors read the shared
// flag themselves.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class KeyHandler : public engine::Component {
public:
    bool ActiveSpecialEvent = false;
    bool ActiveEndPoint = false;
    std::string KeyNamePrefs;  // shared with the doors it opens
    std::vector<engine::Ref<engine::SceneObject>> RespectiveDoors;
    int KeyNo = 0;

    static void Describe(engine::Describer<KeyHandler>& d);
    void GrabKey();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void ApplyEvents();
    float KeyScore = 25.0f;
};

}  // namespace game
