/*
 * Fills a pool of enemy copies once, then releases them one at a time at random waits.
 * OnFirstFrame checks the content and the wait range, has Initialize build the pool and starts
 * SpawnObjects, which activates whatever GetPoolZOmbie has picked and placed. WaveEpisode guards
 * all of these steps and runs again at each release.
 */
#include "game/episode/ObjSpawner.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/PeerComponents.h"

namespace game {

void ObjSpawner::Describe(engine::Describer<ObjSpawner>& d) {
    d.Field("ObjforSpawning", &ObjSpawner::ObjforSpawning);
    d.Field("SpawnAt", &ObjSpawner::SpawnAt);
    d.Field("min", &ObjSpawner::min);
    d.Field("max", &ObjSpawner::max);
    d.Field("SpawnEffectPrefab", &ObjSpawner::SpawnEffectPrefab);
    d.Method("Initialize", &ObjSpawner::Initialize);
}

Episodes* ObjSpawner::WaveEpisode() {
    GamePlayHandler* gp = GamePlayHandler::Instance();
    Episodes* ep = gp ? gp->CurrentEpisode() : nullptr;
    if (!ep) {
        engine::Log::Error(fmt::format("content error: ObjSpawner on '{}': no episode in play; no wave", Object().Path()));
        return nullptr;
    }
    // Later checks run only while this is still empty, so the first fault found is the one
    // reported.
    std::string fault;
    if (ep->EnemiesPrefabs.empty()) fault = "EnemiesPrefabs is empty";
    for (const auto& t : ep->EnemiesPrefabs)
        if (!t && fault.empty()) fault = "an EnemiesPrefabs entry is not set";
    if (ep->Enemiesmultiplier < 1 && fault.empty())
        fault = fmt::format("Enemiesmultiplier is {}", ep->Enemiesmultiplier);
    if (ep->SpawnPoints.empty() && fault.empty()) fault = "SpawnPoints is empty";
    for (const auto& p : ep->SpawnPoints)
        if (!p && fault.empty()) fault = "a SpawnPoints entry is not set";
    if (!fault.empty()) {
        engine::Log::Error(fmt::format("content error: ObjSpawner on '{}': {}; no wave pool", Object().Path(), fault));
        return nullptr;
    }
    return ep;
}

void ObjSpawner::OnFirstFrame() {
    if (!WaveEpisode()) return;
    // Swapped before the routine starts, because SpawnObjects passes the two to Range in this
    // order: 5 and 3 become 3 and 5.
    if (min > max) {
        engine::Log::Error(fmt::format("content error: ObjSpawner on '{}': min {} is above max {}; swapped",
                                       Object().Path(), min, max));
        std::swap(min, max);
    }
    Initialize();
    if (!ObjforSpawning.empty()) StartRoutine(SpawnObjects());
}

void ObjSpawner::Initialize() {
    Episodes* ep = WaveEpisode();
    // A filled pool turns a repeat call into a no-op, which matters because Initialize can also be
    // called by name.
    if (!ep || !ObjforSpawning.empty()) return;
    SpawnAt = engine::Random::Range(0, static_cast<int>(ep->SpawnPoints.size()));
    const engine::Transform& at = ep->SpawnPoints[static_cast<size_t>(SpawnAt)]->Transform();
    const size_t templates = ep->EnemiesPrefabs.size();
    // With 3 templates and a multiplier of 2, n is 6 and k % templates runs 0, 1, 2, 0, 1, 2.
    const size_t n = static_cast<size_t>(ep->Enemiesmultiplier) * templates;
    for (size_t k = 0; k < n; ++k) {
        engine::SceneObject* copy =
            engine::Instantiate(ep->EnemiesPrefabs[k % templates], at.Position(), at.Rotation(), Object().Parent());
        if (!copy) continue;  // the template's own error line was written
        copy->SetName(fmt::format("{}{}", copy->Name(), k));  // one path per pool entry
        ObjforSpawning.emplace_back(copy);
        copy->SetActive(false);
    }
}

engine::Routine ObjSpawner::SpawnObjects() {
    for (;;) {
        // The wait comes first, so no enemy appears at once, and a null pick simply means another
        // wait.
        co_await engine::Wait(engine::Random::Range(min, max));
        if (engine::SceneObject* enemy = GetPoolZOmbie()) enemy->SetActive(true);
    }
}

engine::SceneObject* ObjSpawner::GetPoolZOmbie() {
    Episodes* ep = WaveEpisode();
    const int size = static_cast<int>(ObjforSpawning.size());
    if (!ep || size == 0) return nullptr;
    int i = engine::Random::Range(0, size);
    SpawnAt = engine::Random::Range(0, static_cast<int>(ep->SpawnPoints.size()));
    engine::SceneObject* chosen = nullptr;
    // Independent draws, as many as the pool is long: an inactive entry can be missed.
    for (int tries = 0; tries < size; ++tries) {
        engine::SceneObject* o = ObjforSpawning[static_cast<size_t>(i)].Get();
        // A released enemy can be drawn again once it is inactive; an entry whose object is gone
        // is passed over.
        if (o && !o->ActiveInHierarchy()) {
            chosen = o;
            break;
        }
        i = engine::Random::Range(0, size);
    }
    // With 4 entries and one inactive, all 4 draws miss it about 32 percent of the time (0.75 to
    // the fourth power), and this release is skipped.
    if (!chosen) return nullptr;
    const engine::Transform& at = ep->SpawnPoints[static_cast<size_t>(SpawnAt)]->Transform();
    if (SpawnEffectPrefab) engine::Instantiate(SpawnEffectPrefab, at.Position(), engine::Quat(1, 0, 0, 0));
    // Moved while still inactive; the caller activates it afterwards, so it comes to life already
    // at the spawn point with its target set.
    chosen->Transform().SetPosition(at.Position());
    chosen->Transform().SetRotation(at.Rotation());
    if (engine::Component* zombie = PeerComponents::On(chosen, "ZombieManager")) {
        GamePlayHandler* gp = GamePlayHandler::Instance();
        engine::Component* player = gp ? PeerComponents::On(gp->Player.Get(), "PlayerManager") : nullptr;
        if (player) PeerComponents::SetRef(*zombie, "currentTarget", player);
    }
    return chosen;
}

}  // namespace game
