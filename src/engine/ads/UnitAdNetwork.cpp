/*
 * Answers banner and full-screen ad requests through callbacks scheduled on the simulation. A load
 * settles its result at the time of the call and delivers it after the load latency. ShowAd first
 * claims the ad, then the screen, and only then schedules the opening events; the closing ones
 * follow from the callback given to the simulation. The mutex guards the banner list, whose weak
 * pointers leave the lifetime of banners to their holders.
 */
#include "engine/ads/UnitAdNetwork.h"

#include "engine/ads/AdSimulation.h"

namespace engine {

namespace {
AdError FillError(AdFill fill) {
    return fill == AdFill::NoFill ? AdError{3, "no fill"} : AdError{0, "internal error"};
}
constexpr int64_t kImpressionValue = 2500;  // micro-units per impression, reported by `paid`
}  // namespace

UnitAdNetwork::UnitAdNetwork(std::shared_ptr<AdSimulation> simulation) : sim_(std::move(simulation)) {}

void UnitAdNetwork::Initialize(std::function<void()> onComplete) {
    const AdSimulationSettings s = sim_->Settings();
    // The strong reference keeps the network alive until this runs. The flag is set first so that
    // `onComplete` already sees Initialized() as true.
    sim_->Schedule(s.initLatency, Thread(), [self = shared_from_this(), onComplete = std::move(onComplete)] {
        self->initialized_ = true;
        if (onComplete) onComplete();
    });
}

std::shared_ptr<BannerView> UnitAdNetwork::CreateBanner(std::string unitId, BannerSize size,
                                                        BannerPosition position) {
    auto banner = std::make_shared<BannerView>(std::move(unitId), size, position, weak_from_this());
    std::lock_guard lock(mutex_);
    // The list shrinks only here, so dead entries can linger until the next banner is created;
    // Banners() skips them meanwhile.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) {
        auto p = b.lock();
        return !p || p->Destroyed();
    });
    banners_.push_back(banner);
    return banner;
}

std::vector<BannerState> UnitAdNetwork::Banners() const {
    std::vector<BannerState> out;
    std::lock_guard lock(mutex_);
    for (const auto& w : banners_)
        if (auto b = w.lock(); b && !b->Destroyed()) out.push_back(b->State());
    return out;
}

void UnitAdNetwork::LoadBanner(const std::shared_ptr<BannerView>& banner) {
    const AdSimulationSettings s = sim_->Settings();
    const AdFill fill = banner->UnitId().empty() ? AdFill::Error : s.FillFor(banner->UnitId());
    const AdError error =
        banner->UnitId().empty() ? AdError{1, "invalid request: the ad unit id is empty"} : FillError(fill);
    // For a ready fill the error still holds FillError's fallback, so it has meaning only when the
    // first argument is false.
    sim_->Schedule(s.loadLatency, Thread(),
                   [banner, fill, error] { banner->Answer(fill == AdFill::Ready, error); });
}

void UnitAdNetwork::Load(AdKind kind, std::string unitId, LoadCallback done) {
    const AdSimulationSettings s = sim_->Settings();
    std::shared_ptr<FullScreenAd> ad;
    std::optional<AdError> error;
    if (unitId.empty()) {
        error = AdError{1, "invalid request: the ad unit id is empty"};
    } else if (const AdFill fill = s.FillFor(unitId); fill != AdFill::Ready) {
        error = FillError(fill);
    } else {
        AdResponseInfo info{"sim-" + std::to_string(sim_->NextSerial()), unitId};
        ad = std::make_shared<FullScreenAd>(kind, unitId, std::move(info), weak_from_this());
    }
    sim_->Schedule(s.loadLatency, Thread(), [done = std::move(done), ad, error] {
        if (done) done(ad, error);
    });
}

void UnitAdNetwork::ShowAd(const std::shared_ptr<FullScreenAd>& ad,
                           std::function<void(const AdReward&)> onReward) {
    const AdSimulationSettings s = sim_->Settings();
    // Read once, so that all events of this show use the same thread even if the setting changes
    // meanwhile.
    const CallbackThread thread = Thread();
    auto fail = [&](AdError e) {
        sim_->Schedule(0, thread, [ad, e] { ad->Fire(&FullScreenHandlers::failedToOpen, e); });
    };
    AdError why;
    // From here on the ad is used up: neither a playback failure nor a busy screen gives it back,
    // and the game has to load another.
    if (!ad->TakeForShow(why)) return fail(why);
    const AdOutcome outcome = s.OutcomeFor(ad->UnitId());
    if (outcome == AdOutcome::Failed) return fail({6, "the ad could not be played"});

    ShownAd screen{ad->Kind(), ad->UnitId(), s.showSeconds, s.showSeconds};
    // The callback is handed to the simulation itself; a strong pointer in it would let the
    // simulation own itself while it held the callback.
    std::weak_ptr<AdSimulation> weakSim = sim_;
    auto end = [weakSim, ad, thread, onReward = std::move(onReward)](bool watched) {
        auto sim = weakSim.lock();
        if (!sim) return;
        if (ad->Kind() == AdKind::Rewarded && watched && onReward)
            sim->Schedule(0, thread, [onReward] { onReward(AdReward{}); });
        sim->Schedule(0, thread, [ad] { ad->Fire(&FullScreenHandlers::closed); });
    };
    if (!sim_->BeginShow(std::move(screen), outcome, std::move(end)))
        return fail({5, "another ad is showing"});
    sim_->Schedule(0, thread, [ad] { ad->Fire(&FullScreenHandlers::opened); });
    sim_->Schedule(0, thread, [ad] { ad->Fire(&FullScreenHandlers::impression); });
    sim_->Schedule(0, thread, [ad] {
        // 2500 micro-units are 0.0025 USD.
        ad->Fire(&FullScreenHandlers::paid, AdValue{kImpressionValue, "USD"});
    });
    if (s.click) sim_->Schedule(0, thread, [ad] { ad->Fire(&FullScreenHandlers::clicked); });
}

}  // namespace engine
