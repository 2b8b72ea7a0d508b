#pragma once
// The play-time counter: one tick after another, each adding a second to its own timeSpend at once
// and to the selected episode's timeSpend statistic after a second of scaled time (a paused game does
// not count). A tick begins on a frame that finds `clock` false; it is true when constructed, so the
// content's value decides whether counting runs from the first frame.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

class TimerScript : public engine::Component {
public:
    static constexpr float kTickSeconds = 1.0f;  // scaled

    float timeSpend = 0.0f;
    bool clock = true;  // idle or a tick in progress
    bool LevelCompleteOrFailed = false;  // content only

    static void Describe(engine::Describer<TimerScript>& d);

    void OnFrame() override;

private:
    engine::Routine Wait();
};

}  // namespace game
