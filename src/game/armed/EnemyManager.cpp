#include "game/armed/EnemyManager.h"

#include <fmt/format.h>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace game {

void EnemyManager::Describe(engine::Describer<EnemyManager>& d) {
    d.Field("EnemypreFab", &EnemyManager::EnemypreFab);
    d.Field("posToIns", &EnemyManager::posToIns);
    d.Field("TimeOfDelay", &EnemyManager::TimeOfDelay);
    d.Field("Counter", &EnemyManager::Counter);
    d.Field("EnemyCounter", &EnemyManager::EnemyCounter);
    d.Field("time2", &EnemyManager::time2);
}

void EnemyManager::OnFirstFrame() {
    started_ = true;
    StartRoutine(InstantiateEnemy());
    time2 = TimeOfDelay * 0.5f;
}

void EnemyManager::OnEnable() {
    // Routines stop with the object; coming back, the spawner carries on where its counts were.
    if (started_) StartRoutine(InstantiateEnemy());
}

engine::Routine EnemyManager::InstantiateEnemy() {
    for (;;) {
        // Wraps at the number of templates (one template spawns that one every time).
        if (EnemyCounter > 1 || EnemyCounter >= static_cast<int>(EnemypreFab.size()) || EnemyCounter < 0)
            EnemyCounter = 0;
        Counter += 1;
        co_await engine::WaitReal(TimeOfDelay);
        // Real time runs on during a pause; spawns wait for the game to run again, so a long pause
        // does not pile them up.
        if (engine::Time::TimeScale() <= 0.0f)
            co_await engine::WaitUntil([] { return engine::Time::TimeScale() > 0.0f; });
        // The list may have changed during the wait.
        if (EnemyCounter >= static_cast<int>(EnemypreFab.size())) EnemyCounter = 0;
        if (EnemypreFab.empty() || !EnemypreFab[EnemyCounter]) {
            if (!reportedEmpty_) {
                reportedEmpty_ = true;
                engine::Log::Error(fmt::format("content error: {}: EnemyManager.EnemypreFab[{}] is missing; nothing spawned",
                                               Object().Path(), EnemyCounter));
            }
        } else {
            const engine::SceneObject* at = posToIns.Get();
            const engine::Vec3 p = at ? at->Transform().Position() : Transform().Position();
            const float z = static_cast<float>(engine::Random::Range(2, 14));
            engine::Instantiate(EnemypreFab[EnemyCounter], engine::Vec3(p.x, p.y, z), engine::Quat(1, 0, 0, 0), &Object());
        }
        EnemyCounter += 1;
        if (10 < Counter && Counter < 20) TimeOfDelay = time2;
        if (TimeOfDelay <= 1.75f) Counter = 5;
        // Even a zero delay waits a frame per run.
        if (TimeOfDelay <= 0.0f) co_await engine::NextFrame();
    }
}

}  // namespace game
