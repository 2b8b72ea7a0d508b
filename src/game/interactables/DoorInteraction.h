#pragma once
// A door ("Door"): locked until the player holds its key; unlocking plays a close-up of the padlock
// falling off, then the door swings or slides open, and a door marked so completes the episode. Once
// unlocked it opens and closes on each interaction. Only the unlocked state is remembered: the door
// loads closed and unlocked.
//
// A completing door stores its unlocked flag only after the completion has been fired, and opening
// an unlocked completing door in an episode not yet completed completes it, so dying or quitting
// during the close-up never leaves an episode that cannot be finished.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

class DoorInteraction : public engine::Component {
public:
    std::string KeyNamePrefs;  // shared with the door's key
    std::string LockedPrefs;   // 1 once unlocked
    bool isLocked = true;
    bool isOpen = false;
    bool hasKey = false;
    bool NeedMovement = false;
    bool EpisodeCompleteAfterOpen = false;
    engine::Vec3 RotPos{0.0f};
    engine::Vec3 CloseRotPos{0.0f};
    engine::Vec3 MovPos{0.0f};
    engine::Vec3 CloseMovPos{0.0f};
    float TimeToRot = 1.0f;
    engine::Ref<engine::AudioSource> audioPlayer;
    std::string OpenDoorSound;
    std::string LockedDoorSound;
    std::string UnLockDoorSound;
    engine::Ref<engine::SceneObject> Lock;
    engine::Ref<engine::SceneObject> AnimCam;

    static constexpr float kCloseUpSeconds = 2.0f;
    static constexpr float kDropSeconds = 0.4f;

    static void Describe(engine::Describer<DoorInteraction>& d);
    void OpenDoor();
    void OpenCinematicDoor();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    engine::Routine UnlockRoutine();
    void Move(bool open);
    void Play(const std::string& clip);
    bool unlocking_ = false;
};

}  // namespace game
