/*
 * Handles a journal that is taken once and opened for reading straight away. GetJournal checks its
 * data first, then marks the journal in the selected episode's list, opens the panel, adds score,
 * stores the key, hides the object and saves. On later loads the stored key only hides the object,
 * as the list already holds the find.
 */
#include "game/interactables/JournalHandler.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/episode/UImanager.h"
#include "game/interactables/JournalPanelHandler.h"
#include "game/interactables/ProgressFlags.h"
#include "game/state/GameManager.h"
#include "game/state/GameSounds.h"

namespace game {

void JournalHandler::Describe(engine::Describer<JournalHandler>& d) {
    d.Field("JournalIndex", &JournalHandler::JournalIndex);
    d.Field("JournalPrefName", &JournalHandler::JournalPrefName);
    d.Field("JournalScore", &JournalHandler::JournalScore);
    d.Method("GetJournal", &JournalHandler::GetJournal);
}

void JournalHandler::OnCreate() {
    ProgressFlags::CheckOwnKey(*this, "JournalPrefName", JournalPrefName);
    if (JournalIndex < 0)
        ProgressFlags::ContentError(*this, fmt::format("JournalIndex {} is negative", JournalIndex));
}

void JournalHandler::OnFirstFrame() {
    if (ProgressFlags::Holds(JournalPrefName)) Object().SetActive(false);
}

void JournalHandler::GetJournal() {
    GameManager* gm = GameManager::instance();
    GameData* data = gm ? gm->GData.get() : nullptr;
    // A negative index must stop here, since the cast to size_t below would turn it into a huge
    // position.
    if (!Object().ActiveInHierarchy() || !data || JournalIndex < 0) return;
    if (gm->EpisodeSelected < 0 || gm->EpisodeSelected >= static_cast<int>(data->JS.size())) {
        engine::Log::Error(fmt::format("content error: GameData.JS has no episode {}", gm->EpisodeSelected));
        // Leaves before anything is changed, so the journal stays in the level and its key is not
        // stored.
        return;
    }
    GameSounds::Effect(&AudioClips::Weaponspickup);
    std::vector<int>& found = data->JS[static_cast<size_t>(gm->EpisodeSelected)].Journals;
    const size_t index = static_cast<size_t>(JournalIndex);
    // With 3 entries and index 5 the list grows to 6; entries 3 and 4 are 0, not found, and entry
    // 5 is set to 1 below.
    if (index >= found.size()) found.resize(index + 1, 0);
    found[index] = 1;
    if (UImanager* ui = UImanager::Instance()) {
        // The panel is opened first and then turned to this journal's page. If either is absent,
        // the find is still recorded below.
        ui->OpenJournal();
        engine::SceneObject* panel = ui->JournalPanel.Get();
        if (auto* reader = panel ? panel->GetComponent<JournalPanelHandler>() : nullptr)
            reader->OpenCurrentJournal(JournalIndex);
    }
    ProgressFlags::AddScore(JournalScore);
    ProgressFlags::Store(JournalPrefName);
    Object().SetActive(false);
    ProgressFlags::Save();
}

}  // namespace game
