/*
 * Opens the episodes the player has reached and takes the choice to the loading scene.
 * OnFirstFrame copies the progress into EpisodesAvailable, which CheckEpisodes turns into button
 * and lock states and SelectEpisode checks again. A valid choice is written to GameManager, then
 * LeaveRoutine starts the Fade components and changes scene after the wait. The flag leaving_ is
 * never cleared here, so one handler starts at most one such routine.
 */
#include "game/frontend/EpisodeHandler.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/frontend/AdCalls.h"
#include "game/state/GameManager.h"
#include "game/state/GameSounds.h"

namespace game {

namespace {
// Enabling the component is what starts the dissolve, in Fade::OnEnable. An object without a Fade
// stays as it is.
void Dissolve(const engine::Ref<engine::SceneObject>& ref) {
    engine::SceneObject* o = ref.Get();
    if (!o) return;
    if (engine::Component* fade = o->GetComponentByTypeName("Fade")) fade->SetEnabled(true);
}
}  // namespace

void EpisodeHandler::Describe(engine::Describer<EpisodeHandler>& d) {
    d.Field("Episodes", &EpisodeHandler::Episodes);
    d.Field("EpisodesLocks", &EpisodeHandler::EpisodesLocks);
    d.Field("EpisodesAvailable", &EpisodeHandler::EpisodesAvailable);
    d.Method("SelectEpisode", &EpisodeHandler::SelectEpisode);
    d.Method("Back", &EpisodeHandler::Back);
    d.Method("CheckEpisodes", &EpisodeHandler::CheckEpisodes);
}

void EpisodeHandler::OnFirstFrame() {
    // The wait before leaving runs on scaled time, so a stopped clock carried over from another
    // scene would hold it up.
    engine::Time::SetTimeScale(1.0f);
    if (GameManager* gm = GameManager::instance(); gm && gm->GData) EpisodesAvailable = gm->GData->EpisodeCompleted;
    if (EpisodesLocks.size() < Episodes.size())
        engine::Log::Error(fmt::format("EpisodeHandler on '{}': {} episode buttons but only {} locks",
                                       Object().Path(), Episodes.size(), EpisodesLocks.size()));
    CheckEpisodes();
}

void EpisodeHandler::CheckEpisodes() {
    for (size_t k = 0; k < Episodes.size(); ++k) {
        // Progress is the highest open index, not a count: at 0 episode 0 is open, at 2 episodes 0
        // to 2 are.
        const bool open = static_cast<int>(k) <= EpisodesAvailable;
        if (engine::SceneObject* e = Episodes[k].Get())
            if (engine::Button* b = e->GetComponent<engine::Button>()) b->SetInteractable(open);
        if (k < EpisodesLocks.size())
            if (engine::SceneObject* lock = EpisodesLocks[k].Get()) lock->SetActive(!open);
    }
}

void EpisodeHandler::SelectEpisode(int EpisodeNo) {
    if (EpisodeNo < 0 || static_cast<size_t>(EpisodeNo) >= Episodes.size()) {
        engine::Log::Error(fmt::format("EpisodeHandler: episode {} has no button ({} episodes)", EpisodeNo,
                                       Episodes.size()));
        return;
    }
    if (EpisodeNo > EpisodesAvailable) return;  // locked: its button refuses the click too
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    // The selection is written before leaving_ is tested, so a later choice still replaces the
    // earlier one.
    gm->LevelSelected = 0;
    gm->EpisodeSelected = EpisodeNo;
    if (leaving_) return;  // the running wait loads the latest choice
    leaving_ = true;
    StartRoutine(LeaveRoutine());
}

engine::Routine EpisodeHandler::LeaveRoutine() {
    for (size_t k = 0; k < Episodes.size(); ++k) {
        Dissolve(Episodes[k]);
        if (k < EpisodesLocks.size()) Dissolve(EpisodesLocks[k]);
    }
    // Fade's default 0.8 s ends 0.4 s before this wait does; a longer Duration in content could be
    // cut off by the scene change.
    co_await engine::Wait(kLeaveSeconds);
    // Looked up again because the manager found by SelectEpisode may be gone after the wait.
    GameManager* gm = GameManager::instance();
    if (!gm) co_return;
    gm->ChangeScene("Loading");
    if (gm->GData && gm->GData->LoadingAd) AdCalls::Call("ShowTrevixInterstitialMediation");
}

void EpisodeHandler::Back() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    if (GameManager* gm = GameManager::instance()) gm->ChangeScene("MainMenu");
}

}  // namespace game
