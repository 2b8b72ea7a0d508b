/*
 * Fills the journal inventory each time it is enabled and lets the player pick a journal to read.
 * OnEnable walks the selected episode's found list and sets slot, lock and title at the same
 * index, so those lists must share one order. It then shows either the reader or a message that
 * nothing was found. Page display comes from the JournalPanelHandler base, through Info and
 * OpenCurrentJournal.
 */
#include "game/interactables/JournalInventoryHandler.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/state/GameManager.h"
#include "game/state/GameSounds.h"

namespace game {

namespace {
// Returns null for an index past the end as well as for an empty reference, so lists shorter than
// the found list need no checks of their own.
template <class T>
T* At(const std::vector<engine::Ref<T>>& v, size_t i) {
    return i < v.size() ? v[i].Get() : nullptr;
}
void SetActive(engine::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void JournalInventoryHandler::Describe(engine::Describer<JournalInventoryHandler>& d) {
    d.Inherit<JournalPanelHandler>();
    d.Field("JournalSlots", &JournalInventoryHandler::JournalSlots);
    d.Field("JournalLocks", &JournalInventoryHandler::JournalLocks);
    d.Field("JournalText", &JournalInventoryHandler::JournalText);
    d.Field("JournalFound", &JournalInventoryHandler::JournalFound);
    d.Field("currentJournal", &JournalInventoryHandler::currentJournal);
    d.Field("FG", &JournalInventoryHandler::FG);
    d.Field("NoJournalMsg", &JournalInventoryHandler::NoJournalMsg);
    d.Method("CloseJournalInventory", &JournalInventoryHandler::CloseJournalInventory);
    d.Method("SelectCurrentJournal", &JournalInventoryHandler::SelectCurrentJournal);
}

void JournalInventoryHandler::OnEnable() {
    GameManager* gm = GameManager::instance();
    GameData* data = gm ? gm->GData.get() : nullptr;
    if (!data) return;
    const int episode = gm->EpisodeSelected;
    if (episode < 0 || episode >= static_cast<int>(data->JS.size())) {
        engine::Log::Error(fmt::format("content error: GameData.JS has no episode {}", episode));
        return;
    }
    const std::vector<int>& found = data->JS[static_cast<size_t>(episode)].Journals;
    // The saved list sets the range, not the slots: slots past its end keep the state they had.
    for (size_t i = 0; i < found.size(); ++i) {
        engine::SceneObject* slot = At(JournalSlots, i);
        if (!slot) {
            engine::Log::Error(fmt::format("content error: journal inventory '{}' has no slot for journal {}",
                                           Object().Path(), i));
            // One missing slot skips that journal's lock and title too, while the rest are still
            // filled in.
            continue;
        }
        slot->SetActive(true);
        // Only the value 1 counts as found. Such a journal gets a clickable slot, no lock and its
        // title; others get a lock and an empty title.
        const bool readable = found[i] == 1;
        if (readable) JournalFound += 1;
        if (auto* b = slot->GetComponent<engine::Button>()) b->SetInteractable(readable);
        SetActive(At(JournalLocks, i), !readable);
        // Info may give null, and the title is then left blank instead of being read through a
        // null pointer.
        const JournalInfo* info = readable ? Info(static_cast<int>(i)) : nullptr;
        if (engine::Text* t = At(JournalText, i)) t->SetText(info ? info->Title : "");
    }
    // With no journal found, the message and error sound take the place of the reader, and no page
    // is opened.
    if (JournalFound <= 0) {
        SetActive(NoJournalMsg.Get(), true);
        GameSounds::Effect(&AudioClips::Error);
        return;
    }
    SetActive(FG.Get(), true);
    OpenCurrentJournal(currentJournal);
    GameSounds::Effect(&AudioClips::PanelPopUp);
}

void JournalInventoryHandler::SelectCurrentJournal(int cj) {
    // Remembered so that enabling the inventory again without closing it through
    // CloseJournalInventory returns to the same journal.
    currentJournal = cj;
    OpenCurrentJournal(cj);
    GameSounds::Effect(&AudioClips::PanelPopUp);
}

void JournalInventoryHandler::CloseJournalInventory() {
    SetActive(FG.Get(), false);
    SetActive(NoJournalMsg.Get(), false);
    // Back to the first index, so the next opening does not start on the journal last read.
    currentJournal = 0;
}

}  // namespace game
