#pragma once
// A banner of the unit network: created for a unit id, a size and a screen position; it appears once
// loaded and stays until hidden or destroyed. Load answers arrive on the network's callback thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/ads/AdTypes.h"

namespace engine {

class UnitAdNetwork;

struct BannerHandlers {
    std::function<void()> loaded{};
    std::function<void(const AdError&)> failedToLoad{};
};

// What the window layer draws for a banner.
struct BannerState {
    std::string unitId;
    BannerSize size;
    BannerPosition position;
    bool loaded;
    bool visible;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string unitId, BannerSize size, BannerPosition position,
               std::weak_ptr<UnitAdNetwork> network);

    const std::string& UnitId() const { return unitId_; }
    BannerSize Size() const { return size_; }
    BannerPosition Position() const { return position_; }

    void SetHandlers(BannerHandlers handlers);
    void Load();
    void Show();
    void Hide();
    // Removes the banner for good; later calls do nothing.
    void Destroy();

    bool Loaded() const;
    bool Visible() const;
    bool Destroyed() const;
    BannerState State() const;

    // The network's side: the answer to Load.
    void Answer(bool filled, const AdError& error);

private:
    const std::string unitId_;
    const BannerSize size_;
    const BannerPosition position_;
    const std::weak_ptr<UnitAdNetwork> network_;
    mutable std::mutex mutex_;
    BannerHandlers handlers_;
    bool loaded_ = false, hidden_ = false, destroyed_ = false;
};

}  // namespace engine
