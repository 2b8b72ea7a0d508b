#pragma once
// How the simulated advertising networks and the analytics client answer. Read from the "ads" member
// of content/settings.json and changed by the program (--ads key=value):
//
//     "ads": {"fill": "ready", "outcome": "completed", "loadLatency": 0.5, "initLatency": 0.2,
//             "showSeconds": 5, "click": false, "placementInit": "complete",
//             "analytics": "available", "analyticsLatency": 0.3,
//             "units": {"Rewarded_Android": {"outcome": "skipped"}, "unit-inter-1": {"fill": "nofill"}}}
//
//     --ads fill=error   --ads unit.Rewarded_Android.outcome=skipped   --ads showSeconds=1
//
// Times are seconds of unscaled time (ads play on while the game's time scale is 0).
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ads/AdTypes.h"

namespace engine {

enum class AdFill { Ready, NoFill, Error };
// How a shown full-screen ad ends: watched to the end, closed at half time, or failing to play.
enum class AdOutcome { Completed, Skipped, Failed };

struct AdUnitOverride {
    std::optional<AdFill> fill{};
    std::optional<AdOutcome> outcome{};
};

struct AdSimulationSettings {
    AdFill fill = AdFill::Ready;
    AdOutcome outcome = AdOutcome::Completed;
    float loadLatency = 0.5f;         // seconds from a load request to its answer (0..3600, also below)
    float initLatency = 0.2f;         // seconds to initialise either network
    float showSeconds = 5.0f;         // length of a full-screen ad
    bool click = false;               // the player clicks every ad shown
    bool placementInitFails = false;  // "placementInit": "complete" | "fail"
    DependencyStatus analytics = DependencyStatus::Available;
    float analyticsLatency = 0.3f;                               // seconds until the dependency check answers
    std::map<std::string, AdUnitOverride, std::less<>> units{};  // by unit id or placement id

    AdFill FillFor(std::string_view unit) const;
    AdOutcome OutcomeFor(std::string_view unit) const;

    // The settings from a JSON object; one bad member gives one error line and the defaults for all.
    static AdSimulationSettings Parse(const nlohmann::ordered_json& section);
    // One "key=value" override with the member names above ("unit.ID.fill" for one unit). A bad one
    // gives one error line and changes nothing.
    bool Apply(std::string_view keyValue);
};

}  // namespace engine
