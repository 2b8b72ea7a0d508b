// The game's script steps over the record and the selection.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/script/ScriptRunner.h"
#include "game/state/GameManager.h"
#include "game/state/GameScriptSteps.h"
#include "game/state/GameTestRuntime.h"

using gametest::GameTestRuntime;

namespace {
// Plays a whole script between frames; the verdict.
int Play(GameTestRuntime& t, engine::ScriptRunner& runner, int maxFrames = 600) {
    // Update runs before each frame and ends the loop by returning false. A script still running
    // after maxFrames gives -1, which keeps a stuck script apart from verdict 0 for a pass and 1
    // for failures.
    for (int i = 0; i < maxFrames && runner.Update(); ++i) t.Frames(1);
    return runner.Finished() ? runner.Verdict() : -1;
}
}  // namespace

TEST(GameScriptSteps, RecordAndSelectStepsChangeTheRunningGame) {
    GameTestRuntime t;
    t.Bootstrap();
    t.Frames(1);
    engine::ScriptRunner runner;
    game::RegisterGameScriptSteps(runner);
    std::string err;
    // Steps run in order, so the checks see what the first four wrote. A path may index into
    // nested arrays, and ".length" reads an array's size. expect_field looks at the live
    // GameManager component instead of the record.
    ASSERT_TRUE(runner.Parse(R"({"steps": [
        {"record": {"path": "ES[3].levelsCompleted", "value": 2}},
        {"record": {"path": "WS[0].Damage[1]", "value": 26.5}},
        {"record": {"path": "Insta", "value": "insta-link"}},
        {"select": {"episode": 3, "level": 2}},
        {"expect_record": {"path": "ES[3].levelsCompleted", "equals": 2}},
        {"expect_record": {"path": "WS[0].Damage[1]", "equals": 26.5}},
        {"expect_record": {"path": "Ammos.length", "equals": 6}},
        {"expect_record": {"path": "Insta", "equals": "insta-link"}},
        {"expect_field": {"target": "GameManager", "field": "EpisodeSelected", "equals": 3}},
        {"expect_field": {"target": "GameManager", "field": "LevelSelected", "equals": 2}}
    ]})",
                             &err))
        << err;
    EXPECT_EQ(Play(t, runner), 0);
    EXPECT_EQ(t.Record()->ES[3].levelsCompleted, 2);
    EXPECT_EQ(game::GameManager::instance()->EpisodeSelected, 3);
}

TEST(GameScriptSteps, FailingChecksReportExpectedAndActual) {
    GameTestRuntime t;
    t.Bootstrap();
    engine::ScriptRunner runner;
    game::RegisterGameScriptSteps(runner);
    std::string err;
    // All four steps parse but fail when run: a wrong value, an index past the end, a length that
    // cannot be assigned and an unknown name. A failure does not stop the script, so four are
    // counted while the verdict is just 1. Steps are numbered from 1 in the log.
    ASSERT_TRUE(runner.Parse(R"({"steps": [
        {"expect_record": {"path": "EpisodeCompleted", "equals": 4}},
        {"expect_record": {"path": "ES[9].Score", "equals": 0}},
        {"record": {"path": "Ammos.length", "value": 2}},
        {"record": {"path": "Nothing", "value": 2}}
    ]})",
                             &err))
        << err;
    EXPECT_EQ(Play(t, runner), 1);
    EXPECT_EQ(runner.Failures(), 4);
    EXPECT_TRUE(t.log.Contains("FAIL step 1 (expect_record): expected 4, got 0"));
    EXPECT_TRUE(t.log.ContainsPrefix("FAIL step 2 (expect_record): expected 0, got "));
}

TEST(GameScriptSteps, MalformedStepsAreRejectedBeforeAnythingRuns) {
    // In order: a path that is not a string, a missing value, a select with nothing to select, an
    // episode that is not a number and an unknown key. No runtime is created, so Parse has to
    // refuse them without a running game.
    const char* bad[] = {
        R"({"steps": [{"record": {"path": 3, "value": 1}}]})",
        R"({"steps": [{"record": {"path": "Diamonds"}}]})",
        R"({"steps": [{"select": {}}]})",
        R"({"steps": [{"select": {"episode": "two"}}]})",
        R"({"steps": [{"expect_record": {"path": "Diamonds", "equals": 1, "extra": 2}}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        engine::ScriptRunner runner;
        game::RegisterGameScriptSteps(runner);
        std::string err;
        EXPECT_FALSE(runner.Parse(text, &err));
        EXPECT_FALSE(err.empty());
    }
}

TEST(GameScriptSteps, ScriptRecordIsAppliedToTheRecordAssetBeforeTheFirstScene) {
    GameTestRuntime t;
    const auto script = nlohmann::ordered_json::parse(
        R"({"record": {"EpisodeCompleted": 3, "ES[3].levelsCompleted": 1, "AppOpenAd": false}})");
    // Applied ahead of Bootstrap so that the manager's first selection already uses these values:
    // episode 3, and level 1 from ES[3].
    EXPECT_TRUE(game::ApplyScriptRecord(script));
    t.Bootstrap();
    t.Frames(1);
    EXPECT_EQ(game::GameManager::instance()->EpisodeSelected, 3);
    EXPECT_EQ(game::GameManager::instance()->LevelSelected, 1);
    EXPECT_FALSE(t.Record()->AppOpenAd);

    // The ordered parser keeps the entries as written, so the bad one comes first and Diamonds is
    // applied after the failure. One bad entry is enough to make the result false.
    const auto bad = nlohmann::ordered_json::parse(R"({"record": {"ES[40].Score": 1, "Diamonds": 7}})");
    EXPECT_FALSE(game::ApplyScriptRecord(bad));
    EXPECT_FLOAT_EQ(t.Record()->Diamonds, 7.0f);  // the good entries still apply
    EXPECT_TRUE(t.log.ContainsPrefix("script: record \"ES[40].Score\": "));
}
