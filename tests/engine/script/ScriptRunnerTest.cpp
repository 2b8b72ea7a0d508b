// The script runner's own rules: what a check counts as equal, and which scripts are refused
// before anything runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Component.h"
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
