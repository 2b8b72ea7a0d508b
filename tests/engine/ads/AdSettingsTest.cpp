/*
 * Checks how the settings of the simulated ads are read from JSON and from command-line overrides,
 * and that the game's own settings file parses without a log line. A CaptureSink collects the log
 * in each test, so the number and the prefix of the messages are tested along with the values. Bad
 * input must cost exactly one error: Parse then returns defaults, while Apply returns false and
 * keeps what was set before.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/ads/AdSimulationSettings.h"
#include "engine/core/Log.h"

using namespace engine;
using Json = nlohmann::ordered_json;

TEST(AdSettings, ParsesEveryMember) {
    CaptureSink log;
    auto s = AdSimulationSettings::Parse(Json::parse(R"({
        "fill": "nofill", "outcome": "skipped", "loadLatency": 1.5, "initLatency": 0, "showSeconds": 3,
        "click": true, "placementInit": "fail", "analytics": "missing", "analyticsLatency": 0.25,
        "units": {"inter-2": {"fill": "ready"}, "Rewarded_Android": {"outcome": "failed"}}})"));
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(s.fill, AdFill::NoFill);
    EXPECT_EQ(s.outcome, AdOutcome::Skipped);
    EXPECT_FLOAT_EQ(s.loadLatency, 1.5f);
    EXPECT_FLOAT_EQ(s.initLatency, 0.0f);
    EXPECT_FLOAT_EQ(s.showSeconds, 3.0f);
    EXPECT_TRUE(s.click);
    EXPECT_TRUE(s.placementInitFails);
    EXPECT_EQ(s.analytics, DependencyStatus::UnavailableMissing);
    // A unit entry overrides only the member it names. inter-2 sets fill, so its outcome is still
    // the general "skipped"; inter-1 is not listed and gets the general "nofill".
    EXPECT_EQ(s.FillFor("inter-2"), AdFill::Ready);
    EXPECT_EQ(s.FillFor("inter-1"), AdFill::NoFill);
    EXPECT_EQ(s.OutcomeFor("Rewarded_Android"), AdOutcome::Failed);
    EXPECT_EQ(s.OutcomeFor("inter-2"), AdOutcome::Skipped);
}

TEST(AdSettings, ABadMemberGivesOneErrorAndTheDefaults) {
    // Each document breaks one rule: an unknown word, a wrong type, a negative time, an unknown
    // member name, or a root that is not an object.
    const char* bad[] = {
        R"({"fill": "maybe"})",
        R"({"fill": 1})",
        R"({"outcome": "won"})",
        R"({"loadLatency": -1})",
        R"({"showSeconds": "long"})",
        R"({"click": "yes"})",
        R"({"placementInit": "ok"})",
        R"({"analytics": "gone"})",
        R"({"units": []})",
        R"({"units": {"a": "nofill"}})",
        R"({"units": {"a": {"colour": "red"}}})",
        R"({"fil": "ready"})",
        R"("ready")",
    };
    for (const char* doc : bad) {
        CaptureSink log;
        auto s = AdSimulationSettings::Parse(Json::parse(doc));
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u) << doc;
        EXPECT_TRUE(log.ContainsPrefix("settings.json ads: ")) << doc;
        EXPECT_EQ(s.fill, AdFill::Ready) << doc;
        // A unit with a bad member must not leave a half-filled entry behind, so the map has to be
        // empty even for the documents that name unit "a".
        EXPECT_TRUE(s.units.empty()) << doc;
    }
}

TEST(AdSettings, CommandLineOverrides) {
    AdSimulationSettings s;
    CaptureSink log;
    EXPECT_TRUE(s.Apply("fill=error"));
    EXPECT_TRUE(s.Apply("showSeconds=1.25"));
    EXPECT_TRUE(s.Apply("click=true"));
    EXPECT_TRUE(s.Apply("unit.Rewarded_Android.outcome=skipped"));
    // The id expected here is ca.app.unit/7, so the member name has to be split off at the last
    // dot before the equals sign, not at the first one after "unit.".
    EXPECT_TRUE(s.Apply("unit.ca.app.unit/7.fill=ready"));  // ids may hold dots
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(s.fill, AdFill::Error);
    EXPECT_FLOAT_EQ(s.showSeconds, 1.25f);
    EXPECT_TRUE(s.click);
    EXPECT_EQ(s.OutcomeFor("Rewarded_Android"), AdOutcome::Skipped);
    EXPECT_EQ(s.FillFor("ca.app.unit/7"), AdFill::Ready);

    // Snapshot to compare with after the rejected overrides. The unit count would reveal an entry
    // for "x" created before its member "colour" was refused.
    const AdSimulationSettings before = s;
    for (const char* bad : {"fill", "=ready", "fill=sometimes", "showSeconds=-2", "click=maybe",
                            "unit.fill=ready", "unit.x.colour=red", "units=1", "speed=3"}) {
        log.Clear();
        EXPECT_FALSE(s.Apply(bad)) << bad;
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u) << bad;
        EXPECT_TRUE(log.ContainsPrefix(std::string("--ads ") + bad + ": ")) << bad;
    }
    EXPECT_EQ(s.fill, before.fill);
    EXPECT_EQ(s.units.size(), before.units.size());
    EXPECT_FLOAT_EQ(s.showSeconds, before.showSeconds);
}

TEST(AdSettings, TheGamesSettingsFileParsesCleanly) {
    std::ifstream in("content/settings.json");
    ASSERT_TRUE(in) << "run from the source root";
    // The false argument turns off exceptions, so a syntax error gives a discarded value, which
    // the next line reports.
    const Json settings = Json::parse(in, nullptr, false);
    ASSERT_FALSE(settings.is_discarded());
    ASSERT_TRUE(settings.contains("ads"));
    CaptureSink log;
    AdSimulationSettings::Parse(settings["ads"]);
    // Any captured line fails the test, not only errors, and its text becomes the failure message.
    for (const LogLine& l : log.Lines()) ADD_FAILURE() << l.text;
}
