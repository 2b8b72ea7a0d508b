/*
 * Turns the settings JSON and single key=value overrides into simulation settings, and resolves
 * the fill and outcome of one unit. Parse and Apply both pass members to the same readers, which
 * check a value, store it and otherwise leave a message in `error`. The readers may write part of
 * a result before they fail, so each caller works on a separate object and gives it up on error.
 * Parse then returns plain defaults, while Apply keeps the current settings.
 */
#include "engine/ads/AdSimulationSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// One row of a spelling table. The tables below serve both the lookup and the list of choices in
// error messages, so a new row updates both.
template <class E>
struct Names {
    const char* text;
    E value;
};
const Names<AdFill> kFills[] = {
    {"ready", AdFill::Ready}, {"nofill", AdFill::NoFill}, {"error", AdFill::Error}};
const Names<AdOutcome> kOutcomes[] = {
    {"completed", AdOutcome::Completed}, {"skipped", AdOutcome::Skipped}, {"failed", AdOutcome::Failed}};
const Names<DependencyStatus> kStatuses[] = {{"available", DependencyStatus::Available},
                                             {"disabled", DependencyStatus::UnavailableDisabled},
                                             {"invalid", DependencyStatus::UnavailableInvalid},
                                             {"missing", DependencyStatus::UnavailableMissing},
                                             {"permission", DependencyStatus::UnavailablePermission},
                                             {"updaterequired", DependencyStatus::UnavailableUpdateRequired},
                                             {"updating", DependencyStatus::UnavailableUpdating},
                                             {"other", DependencyStatus::UnavailableOther}};

// Matches exactly and case-sensitively, so "Ready" is refused. On failure `out` stays untouched
// and the message lists the whole table, e.g. `fill must be one of ready, nofill, error (got
// "none")`.
template <class E, size_t N>
bool ReadName(const Json& v, const Names<E> (&names)[N], E& out, const std::string& key, std::string& error) {
    if (v.is_string())
        for (const auto& n : names)
            if (v.get<std::string>() == n.text) {
                out = n.value;
                return true;
            }
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + std::string(n.text);
    error = key + " must be one of " + list + " (got " + v.dump() + ")";
    return false;
}

// Accepts 0 and 3600 themselves. The type test has to come first because get<double>() throws on a
// non-number, and isfinite is needed because NaN compares false against both bounds and would slip
// through.
bool ReadSeconds(const Json& v, float& out, const std::string& key, std::string& error) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 3600) {
        error = key + " must be a number of seconds in 0..3600 (got " + v.dump() + ")";
        return false;
    }
    out = v.get<float>();
    return true;
}

bool ReadUnitMember(AdUnitOverride& u, const std::string& member, const Json& v, const std::string& key,
                    std::string& error) {
    if (member == "fill") {
        // Read into a local first, so the optional is set only by a valid name and a failed read
        // leaves the override empty or as it was.
        AdFill f;
        if (!ReadName(v, kFills, f, key, error)) return false;
        u.fill = f;
        return true;
    }
    if (member == "outcome") {
        AdOutcome o;
        if (!ReadName(v, kOutcomes, o, key, error)) return false;
        u.outcome = o;
        return true;
    }
    error = "unknown member '" + key + "' (a unit has fill and outcome)";
    return false;
}

// One top-level member into `s`; false with `error` set.
bool ReadMember(AdSimulationSettings& s, const std::string& key, const Json& v, std::string& error) {
    if (key == "fill") return ReadName(v, kFills, s.fill, key, error);
    if (key == "outcome") return ReadName(v, kOutcomes, s.outcome, key, error);
    if (key == "loadLatency") return ReadSeconds(v, s.loadLatency, key, error);
    if (key == "initLatency") return ReadSeconds(v, s.initLatency, key, error);
    if (key == "showSeconds") return ReadSeconds(v, s.showSeconds, key, error);
    if (key == "analyticsLatency") return ReadSeconds(v, s.analyticsLatency, key, error);
    if (key == "analytics") return ReadName(v, kStatuses, s.analytics, key, error);
    if (key == "click") {
        if (!v.is_boolean()) {
            error = "click must be true or false";
            return false;
        }
        s.click = v.get<bool>();
        return true;
    }
    if (key == "placementInit") {
        // Comparing a JSON value of another type with a string is simply false, so a number or
        // boolean here ends in the error below without a type check.
        if (v == "complete" || v == "fail") {
            s.placementInitFails = v == "fail";
            return true;
        }
        error = "placementInit must be one of complete, fail (got " + v.dump() + ")";
        return false;
    }
    if (key == "units") {
        if (!v.is_object()) {
            error = "units must be an object of unit id -> {fill, outcome}";
            return false;
        }
        for (const auto& [id, unit] : v.items()) {
            if (!unit.is_object()) {
                error = "units." + id + " must be an object with fill and/or outcome";
                return false;
            }
            // Creates the entry even for an empty object; with both optionals unset, such a unit
            // still follows the global fill and outcome.
            AdUnitOverride& u = s.units[id];
            for (const auto& [m, mv] : unit.items())
                if (!ReadUnitMember(u, m, mv, "units." + id + "." + m, error)) return false;
        }
        return true;
    }
    error = "unknown member '" + key + "'";
    return false;
}

}  // namespace

// Falls back to the global fill when the unit is unlisted or lists only an outcome. With
// {"unit-inter-1": {"fill": "nofill"}}, that unit gets NoFill here, while OutcomeFor still gives
// the global outcome.
AdFill AdSimulationSettings::FillFor(std::string_view unit) const {
    auto it = units.find(unit);
    return it != units.end() && it->second.fill ? *it->second.fill : fill;
}

AdOutcome AdSimulationSettings::OutcomeFor(std::string_view unit) const {
    auto it = units.find(unit);
    return it != units.end() && it->second.outcome ? *it->second.outcome : outcome;
}

AdSimulationSettings AdSimulationSettings::Parse(const Json& section) {
    AdSimulationSettings s;
    // A null section counts as "nothing configured" and gives the defaults without a log line.
    if (section.is_null()) return s;
    std::string error;
    if (!section.is_object())
        error = "expected an object";
    else
        for (const auto& [key, value] : section.items())
            if (!ReadMember(s, key, value, error)) break;
    if (!error.empty()) {
        Log::Error("settings.json ads: " + error + "; using the default advertising simulation");
        // A new object rather than `s`, which may already hold the members read before the bad
        // one.
        return AdSimulationSettings{};
    }
    return s;
}

bool AdSimulationSettings::Apply(std::string_view keyValue) {
    const size_t eq = keyValue.find('=');
    // Splits at the first '='. Without one, eq is npos and the key takes the whole text, which is
    // why the test below checks eq as well.
    const std::string key(keyValue.substr(0, eq));
    std::string error;
    if (eq == std::string_view::npos || key.empty()) {
        error = "expected key=value";
    } else {
        const std::string text(keyValue.substr(eq + 1));
        // Numbers and true/false as JSON, anything else as a name.
        Json value = Json::parse(text, nullptr, false);
        // "1" stays a number, while "ready" fails to parse and becomes a string. Null, arrays,
        // objects and quoted text also go in as the raw characters, quotes included, so names are
        // given without quotes.
        if (value.is_discarded() || !(value.is_number() || value.is_boolean())) value = text;
        // Edits go to a copy, so a rejected value, or a unit entry created on the way to the
        // rejection, never reaches the live settings.
        AdSimulationSettings next = *this;
        if (key.rfind("unit.", 0) == 0) {
            // The last dot separates the member, so ids may contain dots: in "unit.a.b.fill" dot
            // is 8 and the id is the 3 characters from 5, "a.b". "unit.fill" has its last dot at 4
            // and "unit..fill" at 5, so both are refused.
            const size_t dot = key.rfind('.');
            const std::string id = key.substr(5, dot > 5 ? dot - 5 : 0);
            if (dot <= 5 || id.empty())
                error = "expected unit.ID.fill or unit.ID.outcome";
            else
                ReadUnitMember(next.units[id], key.substr(dot + 1), value, key, error);
        } else if (key == "units") {
            error = "set units one at a time: unit.ID.fill=VALUE";
        } else {
            ReadMember(next, key, value, error);
        }
        // Success is judged by the empty message, not by the readers' return values, so every
        // failing path in a reader must set `error`.
        if (error.empty()) {
            *this = std::move(next);
            return true;
        }
    }
    Log::Error("--ads " + std::string(keyValue) + ": " + error);
    return false;
}

}  // namespace engine
