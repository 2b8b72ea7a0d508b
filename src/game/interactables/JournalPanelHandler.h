#pragma once
// The journal reading panel: shows one journal of the selected episode (title, body, picture).
// A journal the panel has no page for is a content error and leaves the page as it was.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/interactables/JournalInEpisode.h"

namespace game {

class JournalPanelHandler : public engine::Component {
public:
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Body;
    std::vector<JournalInEpisode> JE;  // by episode index
    engine::Ref<engine::Image> currentImg;

    static void Describe(engine::Describer<JournalPanelHandler>& d);
    void OpenCurrentJournal(int index);

protected:
    // The selected episode's journal, or null after one content-error line.
    const JournalInfo* Info(int index) const;
    void Show(const JournalInfo& info);
};

}  // namespace game
