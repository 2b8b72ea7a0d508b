#pragma once
// The named sounds of the game, one field per sound; each holds the name of a clip in the audio
// clip library (content/audio/clips.json), "" for none. Callers hand a field to the sound service:
//
//     if (auto* s = SoundManager::Instance()) s->PlayEffect(AudioClips::Instance()->PickUp);
//
// A scene component: the first live one registers itself as Instance(); a later one, while the
// first lives, keeps its object across scene changes and does not register.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class AudioClips : public engine::Component {
public:
    static AudioClips* Instance() { return instance_.Get(); }

    std::string MainMenuClip;
    std::string LevelSelectionClip;
    std::string GamePlayClip;
    std::string WaveClip;
    std::string PlayButtonClick;
    std::string CloseButtonClip;
    std::string GenericButtonClip;
    std::string LevelFailedClip;
    std::string LevelSuccessClip;
    std::string ScoreReward;
    std::string PanelPopUp;
    std::string Error;
    std::string Reward;
    std::string ButtonAppear;
    std::string Beep;
    std::string FinalBeep;
    std::string Dissolve;
    std::string ScaleUp;
    std::string Star;
    std::string XPUp;
    std::string RewardCollected;
    std::string PickUp;
    std::string CheckPoint;
    std::string Fuse;
    std::string Upgraded;
    std::string Digit;
    std::string ButtonAppear2;
    std::string Weaponspickup;

    static void Describe(engine::Describer<AudioClips>& d);
    void OnCreate() override;

private:
    inline static engine::Ref<AudioClips> instance_;
};

}  // namespace game
