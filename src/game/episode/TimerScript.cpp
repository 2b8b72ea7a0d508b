/*
 * Counts play time in one-second ticks. OnFrame raises clock before starting Wait, and Wait lowers
 * it at its end, so one tick runs at a time.
 */
#include "game/episode/TimerScript.h"

#include "game/episode/EpisodeServices.h"

namespace game {

void TimerScript::Describe(engine::Describer<TimerScript>& d) {
    d.Field("timeSpend", &TimerScript::timeSpend);
    d.Field("clock", &TimerScript::clock);
    d.Field("LevelCompleteOrFailed", &TimerScript::LevelCompleteOrFailed);
}

void TimerScript::OnFrame() {
    if (clock) return;
    clock = true;
    StartRoutine(Wait());
}

engine::Routine TimerScript::Wait() {
    timeSpend += 1.0f;
    co_await engine::Wait(kTickSeconds);
    // After 2.5 seconds of counting, timeSpend has gained 3 and the statistic 2.
    if (Episodesstats* e = EpisodeServices::CurrentStats("TimerScript")) e->timeSpend += 1.0f;
    clock = false;
}

}  // namespace game
