/*
 * Publishes the sound name table to reflection and decides which component serves as the shared
 * one. Describe lists the string fields that content can fill, and OnCreate either registers this
 * component or, when one is already registered, keeps its object tree across scenes. Code that
 * plays a sound can then name a field, as ZoomInOut does with GenericButtonClip.
 */
#include "game/state/AudioClips.h"

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace game {

// Each key is spelled exactly like its member, so a new sound needs both the member and a line
// here to be reachable by name.
void AudioClips::Describe(engine::Describer<AudioClips>& d) {
    d.Field("MainMenuClip", &AudioClips::MainMenuClip);
    d.Field("LevelSelectionClip", &AudioClips::LevelSelectionClip);
    d.Field("GamePlayClip", &AudioClips::GamePlayClip);
    d.Field("WaveClip", &AudioClips::WaveClip);
    d.Field("PlayButtonClick", &AudioClips::PlayButtonClick);
    d.Field("CloseButtonClip", &AudioClips::CloseButtonClip);
    d.Field("GenericButtonClip", &AudioClips::GenericButtonClip);
    d.Field("LevelFailedClip", &AudioClips::LevelFailedClip);
    d.Field("LevelSuccessClip", &AudioClips::LevelSuccessClip);
    d.Field("ScoreReward", &AudioClips::ScoreReward);
    d.Field("PanelPopUp", &AudioClips::PanelPopUp);
    d.Field("Error", &AudioClips::Error);
    d.Field("Reward", &AudioClips::Reward);
    d.Field("ButtonAppear", &AudioClips::ButtonAppear);
    d.Field("Beep", &AudioClips::Beep);
    d.Field("FinalBeep", &AudioClips::FinalBeep);
    d.Field("Dissolve", &AudioClips::Dissolve);
    d.Field("ScaleUp", &AudioClips::ScaleUp);
    d.Field("Star", &AudioClips::Star);
    d.Field("XPUp", &AudioClips::XPUp);
    d.Field("RewardCollected", &AudioClips::RewardCollected);
    d.Field("PickUp", &AudioClips::PickUp);
    d.Field("CheckPoint", &AudioClips::CheckPoint);
    d.Field("Fuse", &AudioClips::Fuse);
    d.Field("Upgraded", &AudioClips::Upgraded);
    d.Field("Digit", &AudioClips::Digit);
    d.Field("ButtonAppear2", &AudioClips::ButtonAppear2);
    d.Field("Weaponspickup", &AudioClips::Weaponspickup);
}

// The registering component returns early, so the scene-keeping step below runs only for one that
// finds another already registered.
void AudioClips::OnCreate() {
    if (!instance_.Get()) {
        instance_ = this;
        return;
    }
    // Surviving is per root: the whole tree this component sits in stays.
    engine::SceneObject* root = &Object();
    while (root->Parent()) root = root->Parent();
    engine::SceneManager::Current().KeepAcrossScenes(root);
}

}  // namespace game
