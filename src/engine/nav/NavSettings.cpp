/*
 * Turns the navigation section of the content settings into a NavSettings. FromJson starts from
 * the defaults, and a local Reader overwrites each field whose key holds a value of the right type
 * and range; a wrong value logs an error and leaves its field alone, so one mistake does not cost
 * the rest. Two checks follow the reads: unknown keys are reported, then agentClimb is held below
 * agentHeight, which needs both fields already read. FromContent fetches the section and names its
 * source for the error lines.
 */
#include "engine/nav/NavSettings.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/ContentSettings.h"
#include "engine/core/Log.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

// Holds a reference to the section and a view of the source name, so it must not outlive either;
// FromJson keeps it as a local.
class Reader {
public:
    Reader(const Json& section, std::string_view where) : section_(section), where_(where) {}

    void Float(const char* key, float& out, float lo, float hi) {
        const Json* v = Find(key);
        if (!v) return;
        // Whole numbers count as numbers here, so 2 is accepted for 2.0. Comparing as double
        // before narrowing rejects 1e300 instead of overflowing a float, and the negated test also
        // refuses NaN.
        if (!v->is_number() || !(v->get<double>() >= lo && v->get<double>() <= hi)) {
            Bad(key, fmt::format("a number from {} to {}", lo, hi), fmt::format("{}", out));
            return;
        }
        out = v->get<float>();
    }
    void Int(const char* key, int& out, int lo, int hi) {
        const Json* v = Find(key);
        if (!v) return;
        // Read as long long so that 5000000000 fails the range check rather than wrapping into an
        // int. A value written 64.0 is stored as floating point and is refused.
        if (!v->is_number_integer() || v->get<long long>() < lo || v->get<long long>() > hi) {
            Bad(key, fmt::format("a whole number from {} to {}", lo, hi), fmt::format("{}", out));
            return;
        }
        out = v->get<int>();
    }
    void Bool(const char* key, bool& out) {
        const Json* v = Find(key);
        if (!v) return;
        // No conversion is tried: 0, 1 and the string "true" are all errors.
        if (!v->is_boolean()) {
            Bad(key, "true or false", out ? "true" : "false");
            return;
        }
        out = v->get<bool>();
    }
    void Partition(const char* key, NavPartition& out) {
        const Json* v = Find(key);
        if (!v) return;
        // The index found is cast straight to NavPartition, so this order must match the enum's:
        // "monotone" is index 1 and becomes NavPartition value 1. The same table names the current
        // value in the error line. Matching is case-sensitive.
        static const char* names[] = {"watershed", "monotone", "layers"};
        if (v->is_string()) {
            for (int i = 0; i < 3; ++i) {
                if (v->get<std::string>() == names[i]) {
                    out = static_cast<NavPartition>(i);
                    return;
                }
            }
        }
        Bad(key, "\"watershed\", \"monotone\" or \"layers\"", names[static_cast<int>(out)]);
    }
    void Layers(const char* key, uint32_t& out) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Bad(key, "an array of layer names", "every layer");
            return;
        }
        // Gathered apart from `out`, so one bad name drops the whole list instead of leaving half
        // a mask. An empty array is valid and gives 0, no layers.
        uint32_t mask = 0;
        for (const Json& n : *v) {
            std::optional<int> layer =
                n.is_string() ? ContentSettings::LayerIndex(n.get<std::string>()) : std::nullopt;
            // The mask has 32 bits, and shifting by 32 or more would be undefined.
            if (!layer || *layer < 0 || *layer > 31) {
                Bad(key, "names of layers", "every layer");
                return;
            }
            // Layers 0 and 3 give 1 | 8 = 9; a name listed twice changes nothing.
            mask |= 1u << *layer;
        }
        out = mask;
    }
    // The typed readers pass over an absent key in silence, so a misspelled one would go unnoticed
    // without this sweep of the section.
    void ReportUnknown(std::initializer_list<const char*> known) {
        for (auto it = section_.begin(); it != section_.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found)
                Log::Error(
                    fmt::format("{}: navigation.{} is not a navigation setting; ignored", where_, it.key()));
        }
    }

private:
    // Null means the key is absent, which keeps the default without an error. A key present with a
    // JSON null is found, and then fails its reader's type check.
    const Json* Find(const char* key) const {
        auto it = section_.find(key);
        return it == section_.end() ? nullptr : &*it;
    }
    // Only logs; callers return without writing their field, and pass its current value as `kept`
    // where they can print it.
    void Bad(const char* key, const std::string& expected, const std::string& kept) {
        Log::Error(fmt::format("{}: navigation.{} must be {}; keeping {}", where_, key, expected, kept));
    }
    const Json& section_;
    std::string_view where_;
};

}  // namespace

NavSettings NavSettings::FromJson(const Json& section, std::string_view where) {
    NavSettings s;
    // A null section counts as not configured and gives the defaults quietly, while any other
    // non-object is reported.
    if (section.is_null()) return s;
    if (!section.is_object()) {
        Log::Error(fmt::format("{}: navigation must be an object; using the defaults", where));
        return s;
    }
    Reader r(section, where);
    NavBuildSettings& b = s.build;
    r.Float("agentRadius", b.agentRadius, 0.05f, 10.0f);
    r.Float("agentHeight", b.agentHeight, 0.1f, 20.0f);
    r.Float("agentClimb", b.agentClimb, 0.0f, 10.0f);
    r.Float("maxSlope", b.maxSlope, 0.0f, 89.0f);
    r.Float("cellSize", b.cellSize, 0.02f, 5.0f);
    r.Float("cellHeight", b.cellHeight, 0.01f, 5.0f);
    r.Int("tileSize", b.tileSize, 16, 1024);
    r.Float("minRegionSize", b.minRegionSize, 0.0f, 1000.0f);
    r.Float("mergeRegionSize", b.mergeRegionSize, 0.0f, 1000.0f);
    r.Float("maxEdgeLength", b.maxEdgeLength, 0.1f, 1000.0f);
    r.Float("maxEdgeError", b.maxEdgeError, 0.1f, 10.0f);
    r.Float("detailSampleDistance", b.detailSampleDistance, 1.0f, 100.0f);
    r.Float("detailMaxError", b.detailMaxError, 0.0f, 100.0f);
    r.Partition("partition", b.partition);
    r.Int("maxPathNodes", b.maxPathNodes, 16, 65535);
    NavCrowdSettings& c = s.crowd;
    r.Int("maxAgents", c.maxAgents, 1, 65536);
    r.Float("maxAgentRadius", c.maxAgentRadius, 0.05f, 20.0f);
    r.Int("retargetsPerStep", c.retargetsPerStep, 1, 100000);
    r.Float("retargetFraction", c.retargetFraction, 0.0f, 1.0f);
    r.Float("retargetMinDistance", c.retargetMinDistance, 0.0f, 100.0f);
    r.Int("avoidanceQuality", c.avoidanceQuality, 0, 3);
    r.Layers("geometryLayers", s.geometryMask);
    r.Bool("buildAtSceneLoad", s.buildAtSceneLoad);
    // Must list every key read above: one left out would be applied and still reported as ignored.
    r.ReportUnknown({"agentRadius",      "agentHeight",      "agentClimb",       "maxSlope",
                     "cellSize",         "cellHeight",       "tileSize",         "minRegionSize",
                     "mergeRegionSize",  "maxEdgeLength",    "maxEdgeError",     "detailSampleDistance",
                     "detailMaxError",   "partition",        "maxPathNodes",     "maxAgents",
                     "maxAgentRadius",   "retargetsPerStep", "retargetFraction", "retargetMinDistance",
                     "avoidanceQuality", "geometryLayers",   "buildAtSceneLoad"});
    // The separate ranges overlap, so each value can pass alone and the pair still clash. Setting
    // only agentHeight can trigger this too, against the default climb.
    if (b.agentClimb >= b.agentHeight) {
        Log::Error(fmt::format("{}: navigation.agentClimb must be below agentHeight; keeping {}", where,
                               NavBuildSettings{}.agentClimb));
        // The default climb may itself be too high for a short agent, so half the height caps it:
        // a height of 0.4 allows at most 0.2.
        b.agentClimb = std::min(NavBuildSettings{}.agentClimb, b.agentHeight * 0.5f);
    }
    return s;
}

NavSettings NavSettings::FromContent() {
    const Json& section = ContentSettings::Section("navigation");
    // An empty object has no keys to read, so the defaults are returned without going through the
    // Reader.
    if (section.is_object() && section.empty()) return NavSettings{};
    return FromJson(section, "settings.json");
}

}  // namespace engine
