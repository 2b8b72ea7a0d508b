#pragma once
// A level clock: counts finalcountdown down in whole seconds and shows it as "MM:SS". At zero it
// stops and says so once; nothing else happens. A clock whose object is deactivated pauses and
// carries on when it is activated again.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace game {

class GameTimer : public engine::Component {
public:
    float finalcountdown = 180.0f;  // seconds left
    engine::Ref<engine::Text> TimerUI;
    bool ClockTick = false;  // a one-second tick is running

    static void Describe(engine::Describer<GameTimer>& d);
    void OnFrame() override;
    void OnDisable() override;
    void UpdateTimer();
    engine::Routine Wait();
};

}  // namespace game
