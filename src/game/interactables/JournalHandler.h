#pragma once
// A journal pickup ("Journal"): marks the journal found, opens the reading panel on it and is gone
// for good. A saved journal list shorter than this journal's index (saved by an older version of the
// episode) grows to hold it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class JournalHandler : public engine::Component {
public:
    int JournalIndex = 0;
    std::string JournalPrefName;

    static void Describe(engine::Describer<JournalHandler>& d);
    void GetJournal();
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    float JournalScore = 15.0f;
};

}  // namespace game
