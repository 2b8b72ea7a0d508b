#pragma once
// The controller of the "GamePlay" scene and the gameplay hub. On its first frame it sets up the
// episode and level selected on GameManager: activates the episode's objects, plays the level's
// opening cinematic (skippable unless marked CannotSkipped), applies the graphics settings and
// places the player. Other components reach the player, cameras, controls canvas, current chest and
// wave counters through Instance(); the lock-pad buttons call the three lock-number operations.
//
// Indices from content (episode, level) are checked: one out of range is logged as a content error
// and the step that needed it is skipped.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/ui/Canvas.h"
#include "game/episode/Episodes.h"

namespace game {

class GamePlayHandler : public engine::Component {
public:
    static GamePlayHandler* Instance() { return instance_.Get(); }
    // Fired by the rewarded-video completion handler; SkipCinematic listens while a handler lives.
    static engine::Event<>& SkipLevelEvent();

    engine::Ref<engine::SceneObject> Player;
    engine::Ref<engine::SceneObject> PlayerCam;
    engine::Ref<engine::SceneObject> WeaponCam;
    engine::Ref<engine::Canvas> PLayerControls;  // disabled while a panel or cinematic takes over
    engine::Ref<engine::Canvas> DirectionCanvas;
    engine::Ref<engine::SceneObject> CurrentChest;  // the chest whose lock pad is open
    int CurrentDiamondsPickedInEpisode = 0;
    int CurrentDirectionalCounter = 0;
    int EnemiesKilledInWave = 0;
    int TotalEnemiesInWave = 0;
    engine::Ref<engine::PostProcessVolume> AOVolume;
    engine::Ref<engine::PostProcessVolume> MotionBlur;
    engine::Ref<engine::PostProcessVolume> BlurMode;  // background blur behind pickup and pause panels
    bool GetDiamond = false;
    bool WaveStarted = false;
    bool cinematciSkip = false;
    std::vector<Episodes> GameEpisodes;  // by episode index, at least 9

    static void Describe(engine::Describer<GamePlayHandler>& d);

    // The episode and level in play; null after one content-error line when the selection is out of range.
    Episodes* CurrentEpisode();
    Levels* CurrentLevel();
    // The last level index of the episode in play (GameLevels), -1 when there is none.
    int LastLevel();

    void ShowCinematic();
    void ActivelvlTriggers();
    void ActiveSpecialsEventTrigger();
    void ActiveEndPoint();
    void GraphicSetting();
    void PlaySpecialCinematic();
    void ActiveSpecialCinematic();
    void WatchAdtoSkipCinematic();
    void SkipCinematic();
    void ActivePlayer();
    void PlusLockNumber(int currentDial);
    void MinusLockNumber(int currentDial);
    void confirm();

    void ActiveEnv();
    void ActiveKeys();
    void ActiveAmmos();
    void ActiveWeapons();
    void Activechests();
    void ActiveMedicBox();
    void ActiveJournals();
    void ActiveFuse();
    void ActiveWayPoints();
    void ActiveSupportingEnemies();
    void ActiveDiamonds();
    void ActiveJumpScarObject();
    void ActiveCat();

    // Turns the player-controls canvas on or off (a panel or cinematic takes over).
    void SetControls(bool on);
    // Hides the background blur.
    void BlurOff();

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    engine::Routine PlayCinematics();
    engine::Routine SpecialCinematic();
    void TurnDial(int currentDial, const char* method);
    void ActivateAll(Episodes::Objects Episodes::*list);

    // The running opening-cinematic routine: a new cinematic or a skip stops it, so a skipped one
    // never wakes during a later checkpoint's cinematic.
    engine::RoutineHandle cinematic_;
    inline static engine::Ref<GamePlayHandler> instance_;
};

}  // namespace game
