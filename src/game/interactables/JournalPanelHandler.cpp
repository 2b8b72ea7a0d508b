/*
 * Looks up a page by the episode selected in GameManager and a journal index, then writes it into
 * the panel's two texts and its picture. Info checks both indexes and gives a pointer or null, and
 * OpenCurrentJournal calls Show only on a pointer.
 */
#include "game/interactables/JournalPanelHandler.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/state/GameManager.h"

namespace game {

void JournalPanelHandler::Describe(engine::Describer<JournalPanelHandler>& d) {
    d.Field("Title", &JournalPanelHandler::Title);
    d.Field("Body", &JournalPanelHandler::Body);
    d.Field("JE", &JournalPanelHandler::JE);
    d.Field("currentImg", &JournalPanelHandler::currentImg);
    d.Method("OpenCurrentJournal", &JournalPanelHandler::OpenCurrentJournal);
}

// The result points into JE, so it must not be kept across a change to that list. A missing
// GameManager counts as episode -1 and takes the same error path as an episode past the end.
const JournalInfo* JournalPanelHandler::Info(int index) const {
    GameManager* gm = GameManager::instance();
    const int episode = gm ? gm->EpisodeSelected : -1;
    if (episode < 0 || episode >= static_cast<int>(JE.size())) {
        engine::Log::Error(
            fmt::format("content error: journal panel '{}' has no journals for episode {} (JE has {})",
                        Object().Path(), episode, JE.size()));
        return nullptr;
    }
    const auto& ji = JE[static_cast<size_t>(episode)].JI;
    // With three pages, 0 to 2 pass.
    if (index < 0 || index >= static_cast<int>(ji.size())) {
        engine::Log::Error(
            fmt::format("content error: journal panel '{}' has no journal {} in episode {} ({} pages)",
                        Object().Path(), index, episode, ji.size()));
        return nullptr;
    }
    return &ji[static_cast<size_t>(index)];
}

// An unset widget is skipped and the others are still filled.
void JournalPanelHandler::Show(const JournalInfo& info) {
    if (engine::Text* t = Title.Get()) t->SetText(info.Title);
    if (engine::Text* t = Body.Get()) t->SetText(info.Body);
    if (engine::Image* img = currentImg.Get()) img->SetSprite(info.relatedImg);
}

void JournalPanelHandler::OpenCurrentJournal(int index) {
    if (const JournalInfo* info = Info(index)) Show(*info);
}

}  // namespace game
