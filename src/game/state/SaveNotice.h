#pragma once
// Tells the player on screen what the save service must tell them: that progress cannot be saved
// and why, or that an older save had to be loaded. Sits on a canvas that lives for the whole run
// (the bootstrap template's) and shows SaveData::Notice() on the Text below it, hidden while there
// is nothing to say.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class SaveNotice : public engine::Component {
public:
    static void Describe(engine::Describer<SaveNotice>&) {}
    void OnFirstFrame() override { OnFrame(); }
    void OnFrame() override;

private:
    std::string shown_;
    bool first_ = true;
};

}  // namespace game
