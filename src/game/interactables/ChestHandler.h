#pragma once
// A chest ("Chest") locked by a three-dial lock pad. Interacting with a locked chest opens the
// lock-pad panel for it (it becomes the hub's current chest); the right code drops the padlock in a
// close-up and opens the lid, which exposes what lies inside. Opening is remembered and saved; an
// opened chest loads open.
//
// Every locked chest adds its Leave to the panel's leave button, but only the current chest acts on
// a click, so one click leaves once.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

class ChestHandler : public engine::Component {
public:
    std::string KeyNamePrefs;
    std::string LockedPrefs;  // 1 once open
    std::string LockNumber;   // the three-digit code
    std::string currentNumber;
    bool isLocked = true;
    engine::Vec3 RotPos{0.0f};
    engine::Vec3 HandleRotPos{0.0f};
    float TimeToRot = 1.0f;
    engine::Ref<engine::AudioSource> audioPlayer;
    std::string OpenDoorSound;
    std::string LockedDoorSound;
    std::string UnLockDoorSound;
    engine::Ref<engine::SceneObject> UpperPart;
    engine::Ref<engine::SceneObject> Handle;
    engine::Ref<engine::SceneObject> Lock;
    engine::Ref<engine::SceneObject> AnimCam;

    static constexpr float kCloseUpSeconds = 0.8f;
    static constexpr float kDropSeconds = 0.4f;

    static void Describe(engine::Describer<ChestHandler>& d);
    void OpenDoor();
    void Unlock();
    void LockVibration();
    void Leave();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void AttemptToUnlock();
    void OpenLid();
    bool IsCurrent() const;
    engine::Routine UnlockRoutine();
};

}  // namespace game
