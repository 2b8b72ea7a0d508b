#pragma once
// The journal inventory: one slot per journal of the selected episode, readable once found and
// locked otherwise, and a reading view of the chosen one (journal 0's page at each opening). With
// nothing found it shows a message instead.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "game/interactables/JournalPanelHandler.h"

namespace game {

class JournalInventoryHandler : public JournalPanelHandler {
public:
    std::vector<engine::Ref<engine::SceneObject>> JournalSlots;  // slot buttons, by journal index
    std::vector<engine::Ref<engine::SceneObject>> JournalLocks;
    std::vector<engine::Ref<engine::Text>> JournalText;
    int JournalFound = 0;
    int currentJournal = 0;
    engine::Ref<engine::SceneObject> FG;
    engine::Ref<engine::SceneObject> NoJournalMsg;

    static void Describe(engine::Describer<JournalInventoryHandler>& d);
    void CloseJournalInventory();
    void SelectCurrentJournal(int cj);
    void OnEnable() override;
};

}  // namespace game
