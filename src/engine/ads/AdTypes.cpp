/*
 * Maps the ad enums to fixed text and banner sizes to their dimensions. Each function is a switch
 * over the enumerators with a fallback after it for values outside the enum. The returned views
 * point at string literals, so they stay valid for the whole run and need no lock on any thread.
 */
#include "engine/ads/AdTypes.h"

namespace engine {

// These are lower-case words, "app open" with a space, unlike the other overloads, which repeat
// the enumerator's spelling.
std::string_view ToString(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::AppOpen:
            return "app open";
        case AdKind::Placement:
            return "placement";
    }
    // Reached only by a value cast from outside the enum. With no default case, compilers that
    // check switches can report an enumerator added without its text.
    return "?";
}

BannerDimensions DimensionsOf(BannerSize size) {
    switch (size) {
        case BannerSize::Standard:
            return {320, 50};
        case BannerSize::Large:
            return {320, 100};
        case BannerSize::MediumRectangle:
            return {300, 250};
        case BannerSize::FullBanner:
            return {468, 60};
        case BannerSize::Leaderboard:
            return {728, 90};
    }
    // An unknown size gets the Standard dimensions, so callers never receive a zero or unset width
    // or height.
    return {320, 50};
}

std::string_view ToString(PlacementInitError e) {
    switch (e) {
        case PlacementInitError::InternalError:
            return "InternalError";
        case PlacementInitError::InvalidArgument:
            return "InvalidArgument";
        case PlacementInitError::AdBlockerDetected:
            return "AdBlockerDetected";
    }
    return "?";
}

// Some texts, such as "InternalError" and "NotInitialized", also come from other overloads, so a
// log line has to say which step failed.
std::string_view ToString(PlacementLoadError e) {
    switch (e) {
        case PlacementLoadError::Unknown:
            return "Unknown";
        case PlacementLoadError::NotInitialized:
            return "NotInitialized";
        case PlacementLoadError::InternalError:
            return "InternalError";
        case PlacementLoadError::InvalidArgument:
            return "InvalidArgument";
        case PlacementLoadError::NoFill:
            return "NoFill";
        case PlacementLoadError::Timeout:
            return "Timeout";
    }
    return "?";
}

std::string_view ToString(PlacementShowError e) {
    switch (e) {
        case PlacementShowError::NotInitialized:
            return "NotInitialized";
        case PlacementShowError::NotReady:
            return "NotReady";
        case PlacementShowError::VideoPlayerError:
            return "VideoPlayerError";
        case PlacementShowError::InvalidArgument:
            return "InvalidArgument";
        case PlacementShowError::NoConnection:
            return "NoConnection";
        case PlacementShowError::AlreadyShowing:
            return "AlreadyShowing";
        case PlacementShowError::InternalError:
            return "InternalError";
    }
    return "?";
}

// "Unknown" is a real state with its own text; "?" marks a value that is no enumerator at all.
std::string_view ToString(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::Completed:
            return "Completed";
        case ShowCompletionState::Skipped:
            return "Skipped";
        case ShowCompletionState::Unknown:
            return "Unknown";
    }
    return "?";
}

// Not the spelling the settings accept: UnavailableUpdateRequired is written "updaterequired"
// there, so this text cannot be fed back as an override.
std::string_view ToString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "?";
}

}  // namespace engine
