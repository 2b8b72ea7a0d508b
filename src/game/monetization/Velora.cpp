/*
 * Switches analytics collection on once the client reports its dependencies present. OnFirstFrame
 * starts the check, and OnDependencies receives the answer and acts on it.
 */
#include "game/monetization/Velora.h"

#include <memory>

#include "engine/ads/AdsSystem.h"
#include "engine/core/Log.h"

namespace game {

namespace {
// One continuation for every starter: it needs nothing but the client it was asked from.
void OnDependencies(const std::weak_ptr<engine::AnalyticsClient>& weak, engine::DependencyStatus status) {
    if (status == engine::DependencyStatus::Available) {
        if (auto client = weak.lock()) client->SetCollectionEnabled(true);
        engine::Log::Info("Velora is ready!");
    } else {
        engine::Log::Error("Could not resolve all Velora dependencies: " + std::string(engine::ToString(status)));
    }
}
}  // namespace

void Velora::Describe(engine::Describer<Velora>&) {}

void Velora::OnFirstFrame() {
    auto client = engine::AdsSystem::Analytics();
    if (!client || !client->BeginStartup()) return;
    // Held weakly so that the waiting callback does not keep the client alive by itself.
    std::weak_ptr<engine::AnalyticsClient> weak = client;
    client->CheckAndFixDependencies([weak](engine::DependencyStatus s) { OnDependencies(weak, s); });
}

}  // namespace game
