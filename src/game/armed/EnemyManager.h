#pragma once
// An enemy spawner: one copy of its templates at a time, alternating between them, TimeOfDelay
// seconds apart (real time) for the first eleven and half that from then on. The copies stand on
// the line of posToIns at a random z from 2 to 13 and become children of the spawner. While the game
// is paused the wait runs on but nothing is spawned until time runs again; a spawner whose object is
// deactivated stops and starts over when it is activated again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

class EnemyManager : public engine::Component {
public:
    std::vector<engine::TemplateRef> EnemypreFab;
    engine::Ref<engine::SceneObject> posToIns;
    float TimeOfDelay = 15.0f;  // seconds between spawns
    int Counter = 0;            // runs started
    int EnemyCounter = 0;       // template index
    float time2 = 7.5f;         // half the starting TimeOfDelay

    static void Describe(engine::Describer<EnemyManager>& d);
    void OnFirstFrame() override;
    void OnEnable() override;
    engine::Routine InstantiateEnemy();

private:
    bool started_ = false;
    bool reportedEmpty_ = false;
};

}  // namespace game
