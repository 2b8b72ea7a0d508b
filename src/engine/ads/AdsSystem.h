#pragma once
// The advertising and analytics service: owns the simulation, the two networks and the analytics
// client. Frame phase 1 (Input) moves the simulation's clock to the runtime's unscaled time, releases
// the answers that are due (worker answers to the worker thread, main-thread ones run here) and ends
// the shown ad when its time is up (headless) or its close control was used (windowed).
//
// Game code reaches the networks through the static accessors:
//     auto units = AdsSystem::Units();            // null without an AdsSystem
//     units->LoadInterstitial(id, [](auto ad, auto error) { ... });
#include <memory>
#include <optional>
#include <vector>

#include "engine/ads/AdSimulation.h"
#include "engine/ads/AdSimulationSettings.h"
#include "engine/ads/AnalyticsClient.h"
#include "engine/ads/PlacementAdNetwork.h"
#include "engine/ads/UnitAdNetwork.h"
#include "engine/core/Subsystem.h"

namespace engine {

struct AdsSystemDef {
    AdSimulationSettings settings{};
    // Headless: a shown ad ends by itself after its duration. Windowed: it covers the screen with a
    // countdown until Close() (the close control).
    bool headless = true;
    // The frame waits for worker-thread callbacks it released, so a run logs the same every time.
    // Off (windowed), they run alongside the frame, as a real network's do.
    bool waitForWorker = true;
};

class AdsSystem final : public Subsystem {
public:
    explicit AdsSystem(AdsSystemDef def = {});
    ~AdsSystem() override;
    const char* Name() const override { return "ads"; }

    static AdsSystem* Get();
    static std::shared_ptr<UnitAdNetwork> Units();
    static std::shared_ptr<PlacementAdNetwork> Placements();
    static std::shared_ptr<AnalyticsClient> Analytics();

    std::shared_ptr<UnitAdNetwork> UnitNetwork() const { return units_; }
    std::shared_ptr<PlacementAdNetwork> PlacementNetwork() const { return placements_; }
    std::shared_ptr<AnalyticsClient> AnalyticsService() const { return analytics_; }

    // For the window layer: the full-screen ad on screen (kind, remaining seconds), its close
    // control, and the banners.
    bool IsAdShowing() const { return sim_->Showing().has_value(); }
    std::optional<ShownAd> ShowingAd() const { return sim_->Showing(); }
    void Close() { sim_->Close(); }
    std::vector<BannerState> Banners() const { return units_->Banners(); }

    AdSimulationSettings Settings() const { return sim_->Settings(); }
    void SetSettings(AdSimulationSettings settings) { sim_->SetSettings(std::move(settings)); }
    // Waits until worker callbacks already released have run (tests, shutdown).
    void Quiesce() { sim_->Quiesce(); }
    size_t PendingAnswers() const { return sim_->PendingCount(); }

    void Input() override;
    void Shutdown() override { Quiesce(); }

private:
    std::shared_ptr<AdSimulation> sim_;
    std::shared_ptr<UnitAdNetwork> units_;
    std::shared_ptr<PlacementAdNetwork> placements_;
    std::shared_ptr<AnalyticsClient> analytics_;
};

}  // namespace engine
