/*
 * Holds one banner's state behind a mutex and passes load requests to its network. Load hands the
 * view over, and Answer records the result and calls the handlers. Destroy is final: later loads
 * and answers are ignored.
 */
#include "engine/ads/BannerView.h"

#include "engine/ads/UnitAdNetwork.h"

namespace engine {

BannerView::BannerView(std::string unitId, BannerSize size, BannerPosition position,
                       std::weak_ptr<UnitAdNetwork> network)
    : unitId_(std::move(unitId)), size_(size), position_(position), network_(std::move(network)) {}

void BannerView::SetHandlers(BannerHandlers handlers) {
    std::lock_guard lock(mutex_);
    handlers_ = std::move(handlers);
}

void BannerView::Load() {
    if (Destroyed()) return;
    // The network is held weakly; once it is gone, Load does nothing and no handler runs.
    if (auto net = network_.lock()) net->LoadBanner(shared_from_this());
}

void BannerView::Show() {
    std::lock_guard lock(mutex_);
    hidden_ = false;
}

void BannerView::Hide() {
    std::lock_guard lock(mutex_);
    hidden_ = true;
}

void BannerView::Destroy() {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
}

bool BannerView::Loaded() const {
    std::lock_guard lock(mutex_);
    return loaded_ && !destroyed_;
}

bool BannerView::Visible() const {
    std::lock_guard lock(mutex_);
    return loaded_ && !hidden_ && !destroyed_;
}

bool BannerView::Destroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

BannerState BannerView::State() const {
    std::lock_guard lock(mutex_);
    // Repeats the tests of Loaded and Visible because calling them would lock mutex_ again.
    return {unitId_, size_, position_, loaded_ && !destroyed_, loaded_ && !hidden_ && !destroyed_};
}

// Handlers are copied under the lock and called after it, so they may call back into this view.
void BannerView::Answer(bool filled, const AdError& error) {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failed;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        // A failed reload leaves an earlier loaded banner in place.
        if (filled) loaded_ = true;
        loaded = handlers_.loaded;
        failed = handlers_.failedToLoad;
    }
    if (filled && loaded) loaded();
    if (!filled && failed) failed(error);
}

}  // namespace engine
