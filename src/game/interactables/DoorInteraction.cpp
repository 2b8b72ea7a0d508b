/*
 * Runs a door that is refused, unlocked or toggled through one entry point, OpenDoor. The progress
 * flag under LockedPrefs outranks isLocked, so a door with that flag skips the key check and the
 * close-up. The first use with the key starts UnlockRoutine, which works across several frames and
 * ends with the door open. While it runs, unlocking_ turns further calls away. Later calls flip
 * isOpen and tween the door towards the matching pose.
 */
#include "game/interactables/DoorInteraction.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tweens.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/interactables/ProgressFlags.h"
#include "game/state/GameManager.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::SceneObject>& ref, bool on) {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(on);
}
void SetLockAnimation(const engine::Ref<engine::SceneObject>& lock, bool on) {
    engine::SceneObject* o = lock.Get();
    // A missing padlock and a padlock without an animation controller both end up as a null anim,
    // so either is passed over quietly.
    if (auto* anim = o ? o->GetComponent<engine::AnimationController>() : nullptr) anim->SetEnabled(on);
}
void Controls(bool on) {
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) gp->SetControls(on);
}
void PlayerCamera(bool on) {
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) SetActive(gp->PlayerCam, on);
}
// Compares the selected episode with the completed count: with EpisodeCompleted at 2, episode 2
// gives true and episode 1 gives false. Without a game manager or its data the answer is false, so
// no completion is fired.
bool EpisodeNotYetCompleted() {
    GameManager* gm = GameManager::instance();
    return gm && gm->GData && gm->EpisodeSelected >= gm->GData->EpisodeCompleted;
}
}  // namespace

void DoorInteraction::Describe(engine::Describer<DoorInteraction>& d) {
    d.Field("KeyNamePrefs", &DoorInteraction::KeyNamePrefs);
    d.Field("LockedPrefs", &DoorInteraction::LockedPrefs);
    d.Field("isLocked", &DoorInteraction::isLocked);
    d.Field("isOpen", &DoorInteraction::isOpen);
    d.Field("hasKey", &DoorInteraction::hasKey);
    d.Field("NeedMovement", &DoorInteraction::NeedMovement);
    d.Field("EpisodeCompleteAfterOpen", &DoorInteraction::EpisodeCompleteAfterOpen);
    d.Field("RotPos", &DoorInteraction::RotPos);
    d.Field("CloseRotPos", &DoorInteraction::CloseRotPos);
    d.Field("MovPos", &DoorInteraction::MovPos);
    d.Field("CloseMovPos", &DoorInteraction::CloseMovPos);
    d.Field("TimeToRot", &DoorInteraction::TimeToRot);
    d.Field("audioPlayer", &DoorInteraction::audioPlayer);
    d.Field("OpenDoorSound", &DoorInteraction::OpenDoorSound);
    d.Field("LockedDoorSound", &DoorInteraction::LockedDoorSound);
    d.Field("UnLockDoorSound", &DoorInteraction::UnLockDoorSound);
    d.Field("Lock", &DoorInteraction::Lock);
    d.Field("AnimCam", &DoorInteraction::AnimCam);
    d.Method("OpenDoor", &DoorInteraction::OpenDoor);
    d.Method("OpenCinematicDoor", &DoorInteraction::OpenCinematicDoor);
}

void DoorInteraction::OnCreate() {
    // A locked door without its padlock or close-up camera still unlocks, without that part.
    if (isLocked && !Lock)
        ProgressFlags::ContentError(*this, "a locked door with no Lock; the padlock part is skipped");
    if (isLocked && !AnimCam)
        ProgressFlags::ContentError(*this, "a locked door with no AnimCam; the close-up is skipped");
    if (KeyNamePrefs.empty() || LockedPrefs.empty())
        ProgressFlags::ContentError(*this, "KeyNamePrefs and LockedPrefs must both be set");
}

void DoorInteraction::OnFirstFrame() {
    audioPlayer = GetComponent<engine::AudioSource>();
    // A door without a padlock object keeps isLocked here, yet it still opens freely because
    // OpenDoor tests the stored flag before isLocked.
    if (ProgressFlags::Holds(LockedPrefs) && Lock) {
        isLocked = false;
        SetActive(Lock, false);
    }
    // The key counts only while the lock's own value is still 0; after unlocking it has no further
    // use.
    if (ProgressFlags::Holds(KeyNamePrefs) && ProgressFlags::Value(LockedPrefs) == 0) hasKey = true;
}

void DoorInteraction::Play(const std::string& clip) {
    if (engine::AudioSource* a = audioPlayer.Get(); a && !clip.empty())
        a->PlayOneShot(std::string_view(clip));
}

// TimeToRot is the duration of the slide as well as of the swing. The target is a fixed local
// pose, not an offset, so repeated calls do not add up.
void DoorInteraction::Move(bool open) {
    engine::Transform& t = Transform();
    if (NeedMovement)
        engine::Tweens::LocalMove(t, open ? MovPos : CloseMovPos, TimeToRot);
    else
        engine::Tweens::LocalRotate(t, open ? RotPos : CloseRotPos, TimeToRot);
}

void DoorInteraction::OpenDoor() {
    if (unlocking_) return;  // the close-up is playing
    if (ProgressFlags::Holds(LockedPrefs)) {
        isLocked = false;
    } else if (isLocked) {
        // Both conditions must hold to go on: the key is in hand and nothing has been stored for
        // the lock. Otherwise the door shakes, plays its locked sound and stays as it was.
        if (!hasKey || ProgressFlags::Value(LockedPrefs) != 0) {
            engine::Tweens::ShakeRotation(Transform(), 0.5f, 0.5f, 3, 90.0f, true);
            Play(LockedDoorSound);
            if (UImanager* ui = UImanager::Instance()) ui->ShowAlert("Need Key to unlock it.");
            return;
        }
        // Set before the routine starts, because the stored flag below may already mark the door
        // unlocked during the close-up; without this guard a second interaction would toggle the
        // door early.
        unlocking_ = true;
        StartRoutine(UnlockRoutine());
        ProgressFlags::Store(KeyNamePrefs);
        // An ordinary door is recorded as unlocked right away, so ending the run during the
        // close-up does not cost the player the unlock.
        if (!EpisodeCompleteAfterOpen) ProgressFlags::Store(LockedPrefs);
        return;
    }
    const bool opening = !isOpen;
    Move(opening);
    isOpen = opening;
    if (!NeedMovement && EpisodeCompleteAfterOpen) {
        // Closing the door also reaches this point, which is why the completion below asks for
        // opening as well.
        engine::Log::Info("Episode Complete.....");
        // Unlocked in a run that ended before the completion was recorded: complete it now.
        if (opening && EpisodeNotYetCompleted()) {
            Controls(false);
            UImanager::EpisodeCompleteEvent().Invoke();
        }
    }
    Play(OpenDoorSound);
}

void DoorInteraction::OpenCinematicDoor() {
    // The flag has to be stored before the call: OpenDoor then takes its unlocked path, with
    // neither key nor close-up.
    ProgressFlags::Store(LockedPrefs);
    OpenDoor();
}

// Plays the unlock in timed steps. With the default constants the padlock drops at 2.0 s and the
// door starts to move at 2.4 s; a TimeToRot of 1 ends the movement at about 3.4 s.
engine::Routine DoorInteraction::UnlockRoutine() {
    SetActive(AnimCam, true);
    PlayerCamera(false);
    Controls(false);
    Play(UnLockDoorSound);
    SetLockAnimation(Lock, true);
    co_await engine::Wait(kCloseUpSeconds);
    SetLockAnimation(Lock, false);
    // The rigid body makes the padlock fall, after its animation has been switched off so the two
    // do not both drive it. The check avoids adding a second body.
    if (engine::SceneObject* lock = Lock.Get(); lock && !lock->GetComponent<engine::RigidBody>())
        lock->AddComponent<engine::RigidBody>();
    SetActive(AnimCam, false);
    PlayerCamera(true);
    co_await engine::Wait(kDropSeconds);
    Move(true);
    // Keeps the state in step with the pose, so that the next interaction closes the door.
    isOpen = true;
    Play(OpenDoorSound);
    isLocked = false;
    SetActive(Lock, false);
    unlocking_ = false;
    if (EpisodeCompleteAfterOpen) {
        engine::Log::Info("Episode Complete.....");
        // Controls are not handed back on this path; only an ordinary door returns them below.
        UImanager::EpisodeCompleteEvent().Invoke();
        ProgressFlags::Store(LockedPrefs);
    } else {
        Controls(true);
    }
}

}  // namespace game
