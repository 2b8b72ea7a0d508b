// The script runner's own rules: what a check counts as equal, and which scripts are refused
// before anything runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/script/FieldPath.h"
#include "engine/script/ScriptRunner.h"

namespace {
using Json = nlohmann::ordered_json;

class Marker : public engine::Component {
public:
    static void Describe(engine::Describer<Marker>&) {}
};
}  // namespace

TEST(ScriptChecks, EqualityIsStrictForBooleansAndLooseForTypedReferences) {
    engine::TypeRegistry::Instance().Register<Marker>("Marker");
    struct Case {
        Json actual, expected;
        bool equal;
    };
    const Case cases[] = {
        {true, true, true},
        {true, 1, true},
        {false, 0, true},
        {true, 0, false},
        {true, 9, false},  // a boolean is never "9"
        {false, 2, false},
        {true, 1.5, false},
        {1.00001, 1, true},  // numbers within the tolerance
        {1.01, 1, false},
        {"Marker@Zombie/States", "Marker@Zombie/States", true},
        {"Marker@Zombie/States", "Zombie/States", true},  // a bare path matches a component on it
        {"Marker@Zombie/States", "Other@Zombie/States", false},
        {"Marker@Zombie/States", "Zombie", false},
        {"Unknown@Zombie/States", "Zombie/States", false},  // only a registered type reads as one
        {Json::array({1, 2, 3}), Json::array({1, 2, 3.00001}), true},
        {Json::array({1, 2, 3}), Json::array({1, 2}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::FieldPath::Equal(c.actual, c.expected, 1e-4), c.equal)
            << c.actual.dump() << " vs " << c.expected.dump();
}

TEST(ScriptChecks, MalformedScriptsAreRefusedWithTheirReason) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    struct Case {
        std::string text, reason;
    };
    const Case cases[] = {
        {R"({"steps": [{"expect_field": {"target": 5, "field": "x", "equals": 1}}]})",
         R"(step 1: (expect_field) "target" must be a string, got 5)"},
        {R"({"steps": [{"set": {"target": "A", "field": ["x"], "value": 1}}]})", R"("field" must be a string)"},
        {R"({"steps": [{"expect_active": {"target": "A", "value": 3}}]})", R"("value" must be true or false)"},
        {R"({"steps": [{"teleport": {"target": "A", "position": [1, "2", 3]}}]})", R"("position" must be [x, y, z])"},
        {R"({"steps": [{"wait": -1}]})", "expected a number >= 0"},
        {R"({"steps": [{"frames": 1.5}]})", "expected an integer >= 0"},
        {R"({"steps": [{"expect_count": {"template": "z", "tag": "t", "equals": 1}}]})", "one of"},
        {R"({"steps": [{"expect_distance": {"target": "A", "to": 3}}]})", R"("to" must be a target or [x, y, z])"},
        {R"({"steps": [{"spawn": {"template": "z", "layer": 40}}]})", "0 to 31"},
        {R"({"steps": [{"mark": {"a": 1}}]})", "a label"},
        {R"({"seed": 4294967296})", R"("seed" must be an integer from 0 to 4294967295)"},
        {R"({"seed": -3})", R"("seed" must be an integer)"},
        {R"({"seed": 1.5})", R"("seed" must be an integer)"},
        {R"({"store": {"k": 3000000000}})", "32-bit integer"},
        {R"({"store": {"k": [1]}})", "store entry \"k\""},
        {"{\"steps\": [{\"set\": {\"target\": \"A\", \"field\": \"x\", \"value\": " + deep + "}}]}",
         "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        engine::ScriptRunner runner;
        std::string err;
        EXPECT_FALSE(runner.Parse(c.text, &err)) << c.text.substr(0, 120);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    engine::ScriptRunner runner;
    std::string err;
    EXPECT_TRUE(runner.Parse(R"({"seed": 4294967295, "store": {"i": -5, "f": 0.5, "s": "x"},
                                 "steps": [{"mark": "start"}, {"expect_count": {"tag": "Player", "equals": 1}}]})",
                             &err))
        << err;
}

// A repeat runs its steps round after round until its check holds; a frame runs at most one round,
// a step that fails inside fails the repeat with its reason, and the timeout ends a check that
// never holds.
TEST(ScriptRepeat, RunsRoundsUntilTheCheckHoldsAndFailsWithTheInnerReason) {
    struct Case {
        const char* text;
        bool finishesAtOnce;  // within the first Update
        int verdict;
        const char* failure;  // in the log, or ""
    };
    const Case cases[] = {
        // The check holds from the start: no round runs.
        {R"({"steps": [{"repeat": {"steps": [{"expect_log": "never"}], "until": {"expect_no_log": "never"}, "timeout": 5}}]})",
         true, 0, ""},
        // Instant steps and a check that never holds: one round, then the frame goes on.
        {R"({"steps": [{"repeat": {"steps": [{"mark": "a"}, {"mark": "b"}], "until": {"expect_log": "never"}, "timeout": 5}}]})",
         false, 0, ""},
        // A failing step ends the repeat with its own reason, its round and place.
        {R"({"steps": [{"repeat": {"steps": [{"mark": "a"}, {"expect_log": "missing line"}], "until": {"expect_log": "never"}, "timeout": 5}}]})",
         true, 1, "(round 1, step 2 expect_log)"},
        // Out of time: the check's own reason.
        {R"({"steps": [{"repeat": {"steps": [{"mark": "a"}], "until": {"expect_log": "never"}, "timeout": 0}}]})",
         true, 1, "within 0 s (0 rounds)"},
        // The short forms work inside: {"until": ..., "timeout": ...} as a step of the round.
        {R"({"steps": [{"repeat": {"steps": [{"until": {"expect_no_log": "x"}, "timeout": 1}], "until": {"expect_log": "never"}, "timeout": 5}}]})",
         false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::ScriptRunner runner;
        std::string err;
        ASSERT_TRUE(runner.Parse(c.text, &err)) << err;
        engine::CaptureSink errors;
        const bool running = runner.Update();
        EXPECT_EQ(!running, c.finishesAtOnce);
        if (!running) {
            EXPECT_EQ(runner.Verdict(), c.verdict);
        }
        if (*c.failure) {
            bool found = false;
            for (const engine::LogLine& l : errors.Lines()) found |= l.text.find(c.failure) != std::string::npos;
            EXPECT_TRUE(found) << "no line with " << c.failure;
        }
    }
}

TEST(ScriptRepeat, MalformedRepeatsAreRefused) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"steps": [{"repeat": {"steps": [], "until": {"expect_log": "x"}, "timeout": 5}}]})", "non-empty array"},
        {R"({"steps": [{"repeat": {"steps": [{"mark": "a"}], "until": {"wait": 1}, "timeout": 5}}]})", R"("wait" is not a check)"},
        {R"({"steps": [{"repeat": {"steps": [{"mark": "a"}], "until": {"expect_log": "x"}}}]})", R"(missing "timeout")"},
        {R"({"steps": [{"repeat": {"steps": [{"wait": -1}], "until": {"expect_log": "x"}, "timeout": 5}}]})",
         R"(step 1 of "steps": (wait) expected a number >= 0)"},
        {R"({"steps": [{"repeat": {"steps": [{"include": "a.json"}], "until": {"expect_log": "x"}, "timeout": 5}}]})",
         "an include cannot stand inside a repeat"},
        {R"({"steps": [{"repeat": {"steps": [{"mark": "a"}], "until": {"expect_log": "x"}, "timeout": 5, "times": 3}}]})",
         R"(unknown member "times")"},
    };
    for (const Case& c : cases) {
        engine::ScriptRunner runner;
        std::string err;
        EXPECT_FALSE(runner.Parse(c.text, &err)) << c.text;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}
