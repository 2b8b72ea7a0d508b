#include "game/state/SaveNotice.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/state/SaveData.h"

namespace game {

void SaveNotice::OnFrame() {
    const SaveData* save = SaveData::Instance();
    std::string text = save ? save->Notice() : std::string();
    if (!first_ && text == shown_) return;
    first_ = false;
    shown_ = std::move(text);
    engine::Text* label = Object().GetComponentInChildren<engine::Text>(true);
    if (!label) return;
    label->SetText(shown_);
    label->Object().SetActive(!shown_.empty());
}

}  // namespace game
