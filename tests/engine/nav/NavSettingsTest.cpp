// Navigation settings from content/settings.json.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentRoot.h"
#include "engine/content/ContentSettings.h"
#include "engine/core/Log.h"
#include "engine/nav/NavSettings.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {
// Points the content root at this folder's fixture for the test's duration.
class NavSettingsFile : public ::testing::Test {
protected:
    // The old root is saved before it is replaced. Reload must come after Set, so that the
    // settings are read from the new root.
    void SetUp() override {
        previous_ = ContentRoot::Get();
        ContentRoot::Set("tests/engine/nav/content");
        ContentSettings::Reload();
    }
    // gtest runs this even after a fatal assertion in the test body, so later tests in the process
    // get the earlier root and its settings back.
    void TearDown() override {
        ContentRoot::Set(previous_);
        ContentSettings::Reload();
    }
    std::string previous_;
};
}  // namespace

TEST_F(NavSettingsFile, ReadsTheNavigationMember) {
    CaptureSink log;
    const NavSettings s = NavSettings::FromContent();
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_FLOAT_EQ(s.build.agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(s.build.agentHeight, 1.8f);
    EXPECT_EQ(s.build.partition, NavPartition::Monotone);
    EXPECT_EQ(s.crowd.maxAgents, 512);
    EXPECT_EQ(s.crowd.avoidanceQuality, 2);
    // Layers become bits: 0 and 8 give 1 + 256 = 257.
    EXPECT_EQ(s.geometryMask, (1u << 0) | (1u << 8));
    EXPECT_FALSE(s.buildAtSceneLoad);
    // Untouched members keep their defaults.
    EXPECT_FLOAT_EQ(s.build.cellSize, NavBuildSettings{}.cellSize);
    EXPECT_EQ(s.crowd.retargetsPerStep, NavCrowdSettings{}.retargetsPerStep);
}

// Feeds the JSON straight to FromJson, so the fixture's values play no part. A misspelt member is
// an error too, and a value that is not an object is reported once as a whole.
TEST_F(NavSettingsFile, BadMembersKeepTheirDefaultsWithOneErrorEach) {
    struct Case {
        const char* json;
        const char* names;  // in the error line
    };
    const Case cases[] = {
        {R"({"agentRadius": "wide"})", "navigation.agentRadius"},
        {R"({"agentRadius": -1})", "navigation.agentRadius"},
        {R"({"tileSize": 8.5})", "navigation.tileSize"},
        {R"({"maxAgents": 0})", "navigation.maxAgents"},
        {R"({"partition": "round"})", "navigation.partition"},
        {R"({"buildAtSceneLoad": 1})", "navigation.buildAtSceneLoad"},
        {R"({"geometryLayers": ["Default", "NoSuchLayer"]})", "navigation.geometryLayers"},
        {R"({"geometryLayers": "Default"})", "navigation.geometryLayers"},
        {R"({"agentHeight": 1.5, "agentClimb": 2})", "navigation.agentClimb"},
        {R"({"agentRaduis": 0.3})", "navigation.agentRaduis"},
        {R"(7)", "navigation must be an object"},
    };
    const NavSettings defaults;
    for (const Case& c : cases) {
        CaptureSink log;
        const NavSettings s = NavSettings::FromJson(Json::parse(c.json), "settings.json");
        // Fatal, because the checks below read the first line.
        ASSERT_EQ(log.Lines().size(), 1u) << c.json;
        EXPECT_EQ(log.Lines()[0].severity, Severity::Error);
        EXPECT_NE(log.Lines()[0].text.find(c.names), std::string::npos) << log.Lines()[0].text;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(log.Lines()[0].text.rfind("settings.json: ", 0), 0u) << log.Lines()[0].text;
        // These checks run for every case, so one bad member must not disturb the others either.
        EXPECT_FLOAT_EQ(s.build.agentRadius, defaults.build.agentRadius) << c.json;
        EXPECT_EQ(s.build.tileSize, defaults.build.tileSize) << c.json;
        EXPECT_EQ(s.crowd.maxAgents, defaults.crowd.maxAgents) << c.json;
        EXPECT_EQ(s.build.partition, defaults.build.partition) << c.json;
        EXPECT_EQ(s.geometryMask, defaults.geometryMask) << c.json;
        // A relation rather than a default: a height of 1.5 and a climb of 2 are rejected as a
        // pair, and whatever is kept must leave the climb below the height.
        EXPECT_LT(s.build.agentClimb, s.build.agentHeight) << c.json;
    }
}

// A default-constructed Json is null, which stands for an absent member and is accepted silently,
// unlike the number 7 above.
TEST(NavSettings, NoMemberMeansDefaults) {
    CaptureSink log;
    const NavSettings s = NavSettings::FromJson(Json(), "settings.json");
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_FLOAT_EQ(s.build.agentRadius, NavBuildSettings{}.agentRadius);
    EXPECT_TRUE(s.buildAtSceneLoad);
}
