/*
 * Builds one simulation, shares it with both networks and the analytics client, and advances it
 * once per frame.
 */
#include "engine/ads/AdsSystem.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

// sim_ is declared first and so is built first; the other three need it.
AdsSystem::AdsSystem(AdsSystemDef def)
    : sim_(std::make_shared<AdSimulation>(std::move(def.settings), def.headless, def.waitForWorker)),
      units_(std::make_shared<UnitAdNetwork>(sim_)),
      placements_(std::make_shared<PlacementAdNetwork>(sim_)),
      analytics_(std::make_shared<AnalyticsClient>(sim_)) {}

// Callers may still hold a network or the client after this, so the simulation is stopped
// explicitly.
AdsSystem::~AdsSystem() {
    sim_->Stop();
}

AdsSystem* AdsSystem::Get() {
    return Runtime::Exists() ? Runtime::Current().Find<AdsSystem>() : nullptr;
}

std::shared_ptr<UnitAdNetwork> AdsSystem::Units() {
    AdsSystem* a = Get();
    return a ? a->units_ : nullptr;
}

std::shared_ptr<PlacementAdNetwork> AdsSystem::Placements() {
    AdsSystem* a = Get();
    return a ? a->placements_ : nullptr;
}

std::shared_ptr<AnalyticsClient> AdsSystem::Analytics() {
    AdsSystem* a = Get();
    return a ? a->analytics_ : nullptr;
}

void AdsSystem::Input() {
    sim_->Pump(Time::RealTime());
}

}  // namespace engine
