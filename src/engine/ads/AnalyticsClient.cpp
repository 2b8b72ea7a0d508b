/*
 * Answers the dependency check by scheduling the configured status on the shared simulation.
 */
#include "engine/ads/AnalyticsClient.h"

#include "engine/ads/AdSimulation.h"

namespace engine {

AnalyticsClient::AnalyticsClient(std::shared_ptr<AdSimulation> simulation) : sim_(std::move(simulation)) {}

void AnalyticsClient::CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation,
                                              CallbackThread thread) {
    const AdSimulationSettings s = sim_->Settings();
    // The status is captured now, so settings changed during the wait don't alter this answer.
    sim_->Schedule(s.analyticsLatency, thread,
                   [status = s.analytics, continuation = std::move(continuation)] {
                       if (continuation) continuation(status);
                   });
}

}  // namespace engine
