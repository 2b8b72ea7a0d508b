#pragma once
// A fuse box ("FuseBox"): with its fuse (picked up elsewhere) it restores power: the fuse shows in
// the box, the area's lights come on with a hum, and its levers are powered. Power is remembered.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class FuseBoxHandler : public engine::Component {
public:
    bool HasFuse = false;
    bool HasElectriccity = false;
    std::string FuseNamePrefs;  // shared with its fuse
    std::string ElecticPrefs;   // shared with its levers
    std::vector<engine::Ref<engine::SceneObject>> Lights;
    std::vector<engine::Ref<engine::SceneObject>> Levers;
    engine::Ref<engine::AudioSource> audioPlayer;
    std::string ElectricCity;  // looping hum
    engine::Ref<engine::SceneObject> FuseObject;

    static void Describe(engine::Describer<FuseBoxHandler>& d);
    void InsertFuse();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void TurnOnLights();
};

}  // namespace game
