#pragma once
// The wave pool. On its first activation (by the wave trigger) it builds, once, a pool of inactive
// enemy copies from the selected episode's EnemiesPrefabs: Enemiesmultiplier copies of each
// template, interleaved round-robin, as children of its own parent. Then, at random waits in
// [min, max] scaled seconds, it moves one inactive copy to a random spawn point, shows the spawn
// effect there and activates it, until its object is deactivated at the end of the wave. Zombies
// released get the player as their target at once.
//
// An episode with no templates, a multiplier below 1 or no spawn points is a content error: one
// line, no pool, no releases.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

struct Episodes;

class ObjSpawner : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> ObjforSpawning;  // the pool, in creation order
    int SpawnAt = 0;     // index into the episode's SpawnPoints for the next placement
    float min = 2.0f;    // seconds, shortest wait between two releases
    float max = 4.0f;    // seconds, longest wait
    engine::TemplateRef SpawnEffectPrefab;

    static void Describe(engine::Describer<ObjSpawner>& d);

    void Initialize();
    // The released enemy, or null when no inactive entry was drawn.
    engine::SceneObject* GetPoolZOmbie();

    void OnFirstFrame() override;

private:
    engine::Routine SpawnObjects();
    // The selected episode when its wave content is usable; null after one content-error line.
    Episodes* WaveEpisode();
};

}  // namespace game
