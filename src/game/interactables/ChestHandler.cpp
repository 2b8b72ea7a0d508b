/*
 * Carries a chest from locked to open. OpenDoor either opens the lid or, while isLocked is set,
 * makes this the hub's current chest, takes the controls away and shows the lock pad. From there
 * Leave backs out, LockVibration answers a wrong code and Unlock plays the close-up before the lid
 * opens. CurrentChest is shared by all chests and decides whose Leave acts; each way out of the
 * pad has to give the controls back.
 */
#include "game/interactables/ChestHandler.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/Binding.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/interactables/ProgressFlags.h"
#include "game/state/GameSounds.h"

namespace game {

namespace {
// Tolerates an unset or dead reference, so that callers can pass optional scene objects directly.
void SetActive(const engine::Ref<engine::SceneObject>& ref, bool on) {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(on);
}
void Controls(bool on) {
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) gp->SetControls(on);
}
void PlayerCamera(bool on) {
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) SetActive(gp->PlayerCam, on);
}
void LockPanel(bool on) {
    if (UImanager* ui = UImanager::Instance()) SetActive(ui->LockNumPadPanel, on);
}
// Enables the animator component itself rather than setting a parameter, so the padlock's
// animation runs only during the close-up.
void SetLockAnimation(const engine::Ref<engine::SceneObject>& lock, bool on) {
    engine::SceneObject* o = lock.Get();
    if (auto* anim = o ? o->GetComponent<engine::AnimationController>() : nullptr) anim->SetEnabled(on);
}
}  // namespace

void ChestHandler::Describe(engine::Describer<ChestHandler>& d) {
    d.Field("KeyNamePrefs", &ChestHandler::KeyNamePrefs);
    d.Field("LockedPrefs", &ChestHandler::LockedPrefs);
    d.Field("LockNumber", &ChestHandler::LockNumber);
    d.Field("currentNumber", &ChestHandler::currentNumber);
    d.Field("isLocked", &ChestHandler::isLocked);
    d.Field("RotPos", &ChestHandler::RotPos);
    d.Field("HandleRotPos", &ChestHandler::HandleRotPos);
    d.Field("TimeToRot", &ChestHandler::TimeToRot);
    d.Field("audioPlayer", &ChestHandler::audioPlayer);
    d.Field("OpenDoorSound", &ChestHandler::OpenDoorSound);
    d.Field("LockedDoorSound", &ChestHandler::LockedDoorSound);
    d.Field("UnLockDoorSound", &ChestHandler::UnLockDoorSound);
    d.Field("UpperPart", &ChestHandler::UpperPart);
    d.Field("Handle", &ChestHandler::Handle);
    d.Field("Lock", &ChestHandler::Lock);
    d.Field("AnimCam", &ChestHandler::AnimCam);
    d.Method("OpenDoor", &ChestHandler::OpenDoor);
    d.Method("Unlock", &ChestHandler::Unlock);
    d.Method("LockVibration", &ChestHandler::LockVibration);
    d.Method("Leave", &ChestHandler::Leave);
}

void ChestHandler::OnCreate() {
    if (LockedPrefs.empty())
        ProgressFlags::ContentError(*this, "LockedPrefs is empty; the chest cannot be remembered");
    if (!UpperPart) ProgressFlags::ContentError(*this, "no UpperPart; the lid does not move");
    if (!Handle) ProgressFlags::ContentError(*this, "no Handle; the latch does not move");
    if (isLocked && !Lock)
        ProgressFlags::ContentError(*this, "a locked chest with no Lock; its dials cannot turn");
    if (isLocked && !AnimCam)
        ProgressFlags::ContentError(*this, "a locked chest with no AnimCam; the close-up is skipped");
    // A chest that is unlocked or already opened never shows the pad and needs no entry on the
    // leave button.
    if (!isLocked || ProgressFlags::Value(LockedPrefs) != 0) return;
    UImanager* ui = UImanager::Instance();
    engine::SceneObject* leave = ui ? ui->LeaveBtn.Get() : nullptr;
    engine::Button* button = leave ? leave->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        ProgressFlags::ContentError(*this,
                                    "the lock-pad panel has no leave button; the panel cannot be left");
        return;
    }
    // The click is bound by name, so the two strings have to match the component's name and the
    // method name registered in Describe.
    engine::Binding b;
    b.target = &Object();
    b.component = "ChestHandler";
    b.method = "Leave";
    b.where = Object().Path() + " (leave)";
    button->OnClickBindings().push_back(std::move(b));
}

// Restores a chest opened earlier. Collider, tag and padlock go first, and then the usual opening
// is played, so the lid swings to its open pose instead of starting there.
void ChestHandler::OnFirstFrame() {
    audioPlayer = GetComponent<engine::AudioSource>();
    if (!ProgressFlags::Holds(LockedPrefs)) return;
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    Object().SetTag("Untagged");
    // Has to come before OpenDoor, which would otherwise bring up the lock pad while the scene
    // starts.
    isLocked = false;
    SetActive(Lock, false);
    OpenDoor();
}

bool ChestHandler::IsCurrent() const {
    GamePlayHandler* gp = GamePlayHandler::Instance();
    return gp && gp->CurrentChest.Get() == &Object();
}

void ChestHandler::OpenDoor() {
    if (isLocked) {
        AttemptToUnlock();
        return;
    }
    OpenLid();
    ProgressFlags::Store(LockedPrefs);
}

void ChestHandler::AttemptToUnlock() {
    // Leave acts only for the chest recorded here; without it the player could not back out of the
    // panel.
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) gp->CurrentChest = &Object();
    Controls(false);
    LockPanel(true);
}

// Turns the handle first and the lid when that tween ends; with no handle the lid moves at once.
// The whole motion takes twice TimeToRot with a handle, so 2 s at the default of 1.
void ChestHandler::OpenLid() {
    engine::SceneObject* handle = Handle.Get();
    engine::Ref<ChestHandler> self(this);
    auto lid = [self] {
        ChestHandler* c = self.Get();
        if (!c) return;
        if (engine::AudioSource* a = c->audioPlayer.Get(); a && !c->OpenDoorSound.empty())
            a->PlayOneShot(std::string_view(c->OpenDoorSound));
        // The chest's own collider would otherwise still cover what lies inside.
        if (auto* box = c->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
        if (engine::SceneObject* up = c->UpperPart.Get())
            engine::Tweens::LocalRotate(up->Transform(), c->RotPos, c->TimeToRot);
    };
    if (handle)
        engine::Tweens::LocalRotate(handle->Transform(), HandleRotPos, TimeToRot).OnComplete(lid);
    else
        lid();
}

// A wrong code also closes the pad: Leave hands back the controls, and a new try starts with
// interacting with the chest again.
void ChestHandler::LockVibration() {
    if (engine::SceneObject* lock = Lock.Get())
        engine::Tweens::ShakeRotation(lock->Transform(), 1.0f, 1.0f, 3, 90.0f, true);
    if (engine::AudioSource* a = audioPlayer.Get(); a && !LockedDoorSound.empty())
        a->PlayOneShot(std::string_view(LockedDoorSound));
    Leave();
    if (UImanager* ui = UImanager::Instance()) ui->ShowAlert("Wrong Pincode");
}

void ChestHandler::Leave() {
    if (!IsCurrent()) return;  // another chest's panel, or none open
    engine::Log::Info("leaving Lock");
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    // Once this is cleared, a further click fails the IsCurrent test, so the sound and the
    // hand-over of controls do not repeat.
    if (GamePlayHandler* gp = GamePlayHandler::Instance()) gp->CurrentChest.Reset();
    Controls(true);
    LockPanel(false);
}

// Hides the pad at once but does not return the controls; the routine does that after the
// close-up.
void ChestHandler::Unlock() {
    LockPanel(false);
    StartRoutine(UnlockRoutine());
}

engine::Routine ChestHandler::UnlockRoutine() {
    // Stored and saved before the animation, so quitting during the close-up does not lose the
    // unlock.
    ProgressFlags::Store(LockedPrefs);
    ProgressFlags::Store(KeyNamePrefs);
    ProgressFlags::Save();  // an unlock is a save point
    // Clears the entry only if it still points to this chest, so that another chest's open pad is
    // left alone.
    if (GamePlayHandler* gp = GamePlayHandler::Instance(); gp && gp->CurrentChest.Get() == &Object())
        gp->CurrentChest.Reset();
    SetActive(AnimCam, true);
    PlayerCamera(false);
    if (engine::AudioSource* a = audioPlayer.Get(); a && !UnLockDoorSound.empty())
        a->PlayOneShot(std::string_view(UnLockDoorSound));
    SetLockAnimation(Lock, true);
    co_await engine::Wait(kCloseUpSeconds);
    SetLockAnimation(Lock, false);
    // The rigid body lets physics take the padlock, so its animator is switched off first. The
    // component test avoids adding a second body.
    if (engine::SceneObject* lock = Lock.Get(); lock && !lock->GetComponent<engine::RigidBody>())
        lock->AddComponent<engine::RigidBody>();
    SetActive(AnimCam, false);
    PlayerCamera(true);
    Controls(true);
    // Leaves the padlock time to fall before the lid moves: 0.8 s of close-up and 0.4 s here put
    // the opening about 1.2 s after the code.
    co_await engine::Wait(kDropSeconds);
    // Calls OpenLid rather than OpenDoor, because isLocked is still true and OpenDoor would show
    // the pad again. The key is already stored by now.
    OpenLid();
    isLocked = false;
    SetActive(Lock, false);
}

}  // namespace game
