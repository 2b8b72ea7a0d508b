#pragma once
// Values exchanged with the simulated advertising networks and the analytics client. The first
// network ("unit" network) serves banners and full-screen ads by ad unit id; the second ("placement"
// network) serves full-screen placements by placement id to a listener.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Which thread runs a network's callbacks.
enum class CallbackThread { Worker, Main };

enum class AdKind { Interstitial, Rewarded, AppOpen, Placement };
std::string_view ToString(AdKind kind);

enum class BannerSize { Standard, Large, MediumRectangle, FullBanner, Leaderboard };
struct BannerDimensions {
    int width, height;  // density-independent pixels
};
BannerDimensions DimensionsOf(BannerSize size);

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A failed load or show of the unit network.
struct AdError {
    int code = 0;  // 0 internal, 1 invalid request, 3 no fill, 4 not ready, 5 another ad showing, 6 playback
    std::string message;
    // "code 3: no fill"
    std::string ToString() const { return "code " + std::to_string(code) + ": " + message; }
};

// Describes the answer that filled an ad; the game logs it.
struct AdResponseInfo {
    std::string responseId;
    std::string unitId;
    std::string ToString() const {
        return "{response " + responseId + ", unit " + unitId + ", network simulated}";
    }
};

// Revenue reported for an ad impression.
struct AdValue {
    int64_t value = 0;  // micro-units of the currency
    std::string currencyCode = "USD";
};

struct AdReward {
    std::string type = "reward";
    double amount = 1;
};

// The placement network's reasons.
enum class PlacementInitError { InternalError, InvalidArgument, AdBlockerDetected };
enum class PlacementLoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill, Timeout };
enum class PlacementShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
enum class ShowCompletionState { Completed, Skipped, Unknown };
std::string_view ToString(PlacementInitError e);
std::string_view ToString(PlacementLoadError e);
std::string_view ToString(PlacementShowError e);
std::string_view ToString(ShowCompletionState s);

// The analytics client's dependency check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther
};
std::string_view ToString(DependencyStatus s);

}  // namespace engine
