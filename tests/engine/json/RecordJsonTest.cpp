// The game-record JSON layer over a small record shaped like the saved game: a nested record, an
// array of records with arrays inside, scalars of every kind and a scene reference that documents skip.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/json/RecordJson.h"

using namespace engine;

namespace {

// Documents store the number and not the name: High is written as 2, and text such as "High" is
// refused on reading.
enum class Grade { Low, Mid, High };

// The default of 4 for totallevels matters to the array tests: it tells a freshly made element
// from a zeroed one or from an old one that was reused.
struct Stage {
    int totallevels = 4;
    int levelsCompleted = 0;
    float Score = 0;
    std::vector<int> Journals;
    // The order of these calls is the order of the members in the written text, and the strings
    // are the JSON keys. Reordering or renaming one changes the expected documents below.
    static void Describe(Describer<Stage>& d) {
        d.Field("totallevels", &Stage::totallevels);
        d.Field("levelsCompleted", &Stage::levelsCompleted);
        d.Field("Score", &Stage::Score);
        d.Field("Journals", &Stage::Journals);
    }
};

// Covers the kinds of field the JSON layer must handle. The defaults are visible to the tests,
// since a member missing from a document keeps whatever value the record already had.
struct Saved {
    float Music = 1;
    int Diamonds = 0;
    bool Shadow = true;
    std::string Banner;  // empty = unset, written as null
    Grade Quality = Grade::Mid;
    Vec3 Spot{0, 0, 0};
    std::vector<int> Ammos;
    std::vector<float> Damage;
    std::vector<std::string> Tags;
    Stage Current;
    std::vector<Stage> ES;
    Ref<SceneObject> Owner;  // scene content: never in documents
    static void Describe(Describer<Saved>& d) {
        d.Field("Music", &Saved::Music);
        d.Field("Diamonds", &Saved::Diamonds);
        d.Field("Shadow", &Saved::Shadow);
        d.Field("Banner", &Saved::Banner);
        d.Field("Quality", &Saved::Quality);
        d.Field("Spot", &Saved::Spot);
        d.Field("Ammos", &Saved::Ammos);
        d.Field("Damage", &Saved::Damage);
        d.Field("Tags", &Saved::Tags);
        d.Field("Current", &Saved::Current);
        d.Field("ES", &Saved::ES);
        // Owner is described like the other fields, yet it never shows up in the expected text.
        // The JSON layer leaves it out because of its type, not because it is missing from this
        // list.
        d.Field("Owner", &Saved::Owner);
    }
};

// Gives the top-level fields other than Owner values that differ from their defaults. A read that
// wrongly resets a member, or wrongly leaves it alone, therefore shows up when the result is
// compared.
Saved Filled() {
    Saved s;
    s.Music = 0.5f;
    s.Diamonds = 12;
    s.Shadow = false;
    s.Banner = "ca-\"unit\"/1";
    s.Quality = Grade::High;
    s.Spot = {1, -2.5f, 0.1f};
    s.Ammos = {30, 0};
    s.Damage = {0.1f, 2};
    s.Tags = {"a", ""};
    // Aggregate initialisation goes by declaration order: totallevels 2, levelsCompleted 1, Score
    // 15.5, Journals {1}. Moving a member of Stage silently changes what these braces mean.
    s.Current = {2, 1, 15.5f, {1}};
    s.ES = {{3, 3, 40, {1, 0}}, {5, 0, 0, {}}};
    return s;
}

// Compares the raw bytes because == is too lenient for a round trip: it calls -0.0 and 0.0 equal
// although their sign bits differ.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// ---------------------------------------------------------------------------------------------------
// Writing

TEST(RecordJsonWrite, OneLineWithMembersInFieldOrderAndNullsForUnsetStrings) {
    // The empty second tag is written as null, just like an unset Banner, while the quotes in the
    // banner are escaped and its slash is not.
    EXPECT_EQ(ToJson(Filled()),
              R"({"Music":0.5,"Diamonds":12,"Shadow":false,"Banner":"ca-\"unit\"/1","Quality":2,)"
              R"("Spot":{"x":1,"y":-2.5,"z":0.1},"Ammos":[30,0],"Damage":[0.1,2],"Tags":["a",null],)"
              R"("Current":{"totallevels":2,"levelsCompleted":1,"Score":15.5,"Journals":[1]},)"
              R"("ES":[{"totallevels":3,"levelsCompleted":3,"Score":40,"Journals":[1,0]},)"
              R"({"totallevels":5,"levelsCompleted":0,"Score":0,"Journals":[]}]})");
    // Empty arrays are written as [] and not as null. Reading relies on that difference, since
    // null for an array is an error.
    EXPECT_EQ(ToJson(Saved{}),
              R"({"Music":1,"Diamonds":0,"Shadow":true,"Banner":null,"Quality":1,"Spot":{"x":0,"y":0,"z":0},)"
              R"("Ammos":[],"Damage":[],"Tags":[],)"
              R"("Current":{"totallevels":4,"levelsCompleted":0,"Score":0,"Journals":[]},"ES":[]})");
}

TEST(RecordJsonWrite, ControlCharactersAndBadUtf8StillGiveOneValidLine) {
    Saved s;
    // The first three escaped bytes are a valid UTF-8 check mark and must pass through unchanged.
    // The lone 0xFF can never occur in UTF-8 and has to be replaced.
    s.Banner = "line\nbreak\ttab \xE2\x9C\x93 bad\xFF";
    const std::string text = ToJson(s);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find(R"("Banner":"line\nbreak\ttab ✓ bad�")"), std::string::npos) << text;
    Saved back;
    EXPECT_TRUE(FromJson(back, text));
    // The trip is lossy for bad bytes only: 0xFF comes back as EF BF BD, the UTF-8 form of the
    // replacement character U+FFFD.
    EXPECT_EQ(back.Banner, "line\nbreak\ttab \xE2\x9C\x93 bad\xEF\xBF\xBD");
}

// One value with the exact text it must be written as.
struct FloatCase {
    float value;
    const char* text;
};

class RecordJsonFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(RecordJsonFloat, IsWrittenInShortestFormAndReadsBackToTheSameBits) {
    Saved s;
    s.Music = GetParam().value;
    const std::string text = ToJson(s);
    // Music is the first field described, so the text up to the first comma is just that member,
    // for example {"Music":0.1 for the first case.
    EXPECT_EQ(text.substr(0, text.find(',')), std::string("{\"Music\":") + GetParam().text);
    Saved back;
    // A marker that is neither the default nor one of the cases. Without it the 1.0 case would
    // pass even if the read did nothing, as Music starts at 1.
    back.Music = 12345;
    ASSERT_TRUE(FromJson(back, text));
    EXPECT_TRUE(SameBits(back.Music, GetParam().value)) << back.Music;
}

// Covers the edges of the float range: the largest finite value, the smallest normal one
// (1.1754944e-38) and the smallest denormal (1e-45). Negative zero is written with a fraction
// because an integer zero has no sign to carry back.
INSTANTIATE_TEST_SUITE_P(Values, RecordJsonFloat,
                         ::testing::Values(FloatCase{0.1f, "0.1"}, FloatCase{1e-7f, "1e-07"},
                                           FloatCase{100.0f, "100"}, FloatCase{1.0f, "1"},
                                           FloatCase{3.4028235e38f, "3.4028235e+38"},
                                           FloatCase{-0.5f, "-0.5"}, FloatCase{-0.0f, "-0.0"},
                                           FloatCase{0.0f, "0"}, FloatCase{1.17549435e-38f, "1.1754944e-38"},
                                           FloatCase{1e-45f, "1e-45"},
                                           // read through a double this one comes back one unit off
                                           FloatCase{7.038531e-26f, "7.038531e-26"}));

TEST(RecordJsonWrite, NonFiniteFloatsAreWrittenAsNumbersWithAWarning) {
    Saved s;
    s.Music = std::numeric_limits<float>::quiet_NaN();
    // JSON has no notation for infinities or NaN. Infinities are clamped to the largest float of
    // the same sign and NaN becomes 0, so the document stays readable.
    s.Damage = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    CaptureSink log;
    const std::string text = ToJson(s);
    EXPECT_NE(text.find(R"("Music":0,)"), std::string::npos);
    EXPECT_NE(text.find(R"("Damage":[3.4028235e+38,-3.4028235e+38])"), std::string::npos);
    // One warning for each replaced value: the NaN in Music and the two infinities in Damage.
    EXPECT_EQ(log.CountSeverity(Severity::Warning), 3u);
    // The warning gives the path down to the array index and the original value, which can no
    // longer be seen in the written text.
    EXPECT_TRUE(log.ContainsPrefix("Record document: Damage[1] is -inf"));
    Saved back;
    EXPECT_TRUE(FromJson(back, text));
    EXPECT_EQ(back.Damage[0], FLT_MAX);
}

// Holds the component types that Saved lacks. The defaults are uneven so that swapped components
// would be noticed.
struct Pose {
    Vec2 uv{0.25f, 1};
    Vec4 tint{1, 0.5f, 0, 1};
    Quat turn{1, 0, 0, 0};  // w, x, y, z
    static void Describe(Describer<Pose>& d) {
        d.Field("uv", &Pose::uv);
        d.Field("tint", &Pose::tint);
        d.Field("turn", &Pose::turn);
    }
};

TEST(RecordJsonWrite, VectorsAndRotationsAreObjectsOfTheirComponents) {
    Pose p;
    // The constructor takes w first but the document puts it last: 0.5 here is the "w":0.5 at the
    // end of the expected text, and 0.1 is x.
    p.turn = Quat(0.5f, 0.1f, -0.2f, 0.3f);
    const std::string text = ToJson(p);
    EXPECT_EQ(text, R"({"uv":{"x":0.25,"y":1},"tint":{"x":1,"y":0.5,"z":0,"w":1},)"
                    R"("turn":{"x":0.1,"y":-0.2,"z":0.3,"w":0.5}})");
    Pose back;
    ASSERT_TRUE(FromJson(back, text));
    EXPECT_EQ(back.turn, p.turn);
    // Components merge like members do. Only w is given for both fields, so x, y and z keep what
    // the previous read put there.
    ASSERT_TRUE(FromJson(back, R"({"turn":{"w":1},"tint":{"w":0.25}})"));
    EXPECT_EQ(back.turn, Quat(1, 0.1f, -0.2f, 0.3f));
    EXPECT_EQ(back.tint, Vec4(1, 0.5f, 0, 0.25f));
}

// ---------------------------------------------------------------------------------------------------
// Reading

TEST(RecordJsonRead, WhatWasWrittenReadsBackTheSame) {
    const Saved original = Filled();
    Saved back;
    ASSERT_TRUE(FromJson(back, ToJson(original)));
    // Saved has no equality operator, so the two records are compared through their text. That
    // cannot tell an empty string from null, hence the separate check of the empty tag.
    EXPECT_EQ(ToJson(back), ToJson(original));
    EXPECT_EQ(back.Tags[1], "");
    EXPECT_EQ(back.Quality, Grade::High);
}

TEST(RecordJsonRead, KnownMembersReplaceUnknownAreIgnoredMissingKeepTheirValue) {
    Saved s = Filled();
    // Filled with old text to prove that a successful read clears the message and does not merely
    // leave it alone.
    std::string error = "stale";
    // Big is too large for a float but still a valid JSON number, and since no field has that name
    // its range is never checked. The text given for Owner is ignored as well, although that field
    // exists.
    ASSERT_TRUE(FromJson(s,
                         R"({"Diamonds":99,"Unknown":{"deep":[1,{"x":null}]},"Big":1e39,"Banner":null,)"
                         R"("Current":{"Score":2.25,"Extra":true},"Spot":{"y":7},"Owner":"Player/Camera"})",
                         &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.Diamonds, 99);
    EXPECT_EQ(s.Banner, "");  // null reads as the empty (unset) string
    EXPECT_EQ(s.Current.Score, 2.25f);
    // Missing members keep their value, nested ones included.
    EXPECT_EQ(s.Music, 0.5f);
    EXPECT_FALSE(s.Shadow);
    EXPECT_EQ(s.Current.totallevels, 2);
    EXPECT_EQ(s.Current.Journals, std::vector<int>{1});
    // Only y was in the document, so (1, -2.5, 0.1) becomes (1, 7, 0.1).
    EXPECT_EQ(s.Spot, Vec3(1, 7, 0.1f));
    EXPECT_EQ(s.Ammos, (std::vector<int>{30, 0}));
}

TEST(RecordJsonRead, ArraysAreReplacedWholeWithFreshElements) {
    Saved s = Filled();  // ES has two elements with content values
    // Covers an array that shrinks (ES from two elements to one), one that grows (Ammos from two
    // to three) and one that is emptied.
    ASSERT_TRUE(FromJson(s, R"({"ES":[{"Score":7}],"Ammos":[1,2,3],"Tags":[null,"b"],"Damage":[]})"));
    ASSERT_EQ(s.ES.size(), 1u);
    EXPECT_EQ(s.ES[0].Score, 7.0f);
    // Not the old first element with Score replaced: a default element filled from the document.
    EXPECT_EQ(s.ES[0].totallevels, 4);
    EXPECT_EQ(s.ES[0].levelsCompleted, 0);
    EXPECT_TRUE(s.ES[0].Journals.empty());
    EXPECT_EQ(s.Ammos, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.Tags, (std::vector<std::string>{"", "b"}));
    EXPECT_TRUE(s.Damage.empty());

    // Now the array grows from one element to three. An empty object is a valid element and yields
    // a record with its defaults.
    ASSERT_TRUE(FromJson(s, R"({"ES":[{},{"Journals":[1,1,0]},{}]})"));
    ASSERT_EQ(s.ES.size(), 3u);
    EXPECT_EQ(s.ES[1].Journals, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(s.ES[2].totallevels, 4);
}

TEST(RecordJsonRead, NumbersFollowTheFieldType) {
    Saved s;
    ASSERT_TRUE(FromJson(s, R"({"Diamonds":3.0,"Music":2,"Quality":0,"Damage":[1,-1e-3,123456789]})"));
    EXPECT_EQ(s.Diamonds, 3);  // an integral float is an int
    EXPECT_EQ(s.Music, 2.0f);  // an integer is a float
    EXPECT_EQ(s.Quality, Grade::Low);
    EXPECT_EQ(s.Damage, (std::vector<float>{1.0f, -1e-3f, 123456789.0f}));
    // Both ends of the 32-bit range are still accepted. The bad documents below hold the other
    // side, with 3000000000 refused.
    ASSERT_TRUE(FromJson(s, R"({"Diamonds":-2147483648,"Ammos":[2147483647]})"));
    EXPECT_EQ(s.Diamonds, INT_MIN);
    EXPECT_EQ(s.Ammos[0], INT_MAX);
}

TEST(RecordJsonRead, DeeplyNestedUnknownMembersAreIgnoredWithoutExhaustingTheStack) {
    Saved s;
    // The brackets nest 50000 deep, so code that recursed once per level, whether to parse, skip
    // or free the value, would need that many stack frames at once.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    EXPECT_TRUE(FromJson(s, R"({"Diamonds":5,"Junk":)" + deep + "}"));
    EXPECT_EQ(s.Diamonds, 5);
}

// ---------------------------------------------------------------------------------------------------
// A bad document changes nothing and logs exactly one error line.

struct BadDocument {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest allows there.
    const char* name;
    // An owning string, unlike its neighbours, because one entry is built at run time and a
    // pointer into that temporary would dangle.
    std::string text;
    const char* message;  // expected inside the error line
};

// Half of a valid document. The brace that closes the top-level object is the last character, so a
// cut at the middle always leaves it open.
std::string Truncated() {
    const std::string full = ToJson(Filled());
    return full.substr(0, full.size() / 2);
}

// Some entries put valid members around the bad one, such as Music 0.25 ahead of the wrong
// levelsCompleted, so a reader that stored values as it went would be caught. The table is filled
// before main runs, which means ToJson is already called during static initialisation.
const BadDocument kBadDocuments[] = {
    {"NotJson", "this is not json", "Record document is not valid JSON (parse error at line 1, column 2"},
    {"Empty", "", "is not valid JSON"},
    {"Truncated", Truncated(), "is not valid JSON"},
    {"TrailingGarbage", R"({"Diamonds":1} x)", "is not valid JSON"},
    {"BadUtf8", "{\"Banner\":\"\xFF\"}", "ill-formed UTF-8 byte; last read: '\"?'"},
    {"HugeNumber", R"({"Unknown":1e400})", "is not valid JSON"},
    {"ArrayAtTop", "[1,2]", "Record document: the document: expected an object, found an array"},
    {"NullAtTop", "null", "the document: expected an object, found null"},
    {"StringForFloat", R"({"Diamonds":1,"Music":"loud"})", "Music: expected a number, found a string"},
    {"FractionForInt", R"({"Diamonds":2.5})", "Diamonds: expected an integer in the 32-bit range, found 2.5"},
    {"IntOutOfRange", R"({"Diamonds":3000000000})", "Diamonds: expected an integer in the 32-bit range"},
    {"IntForBool", R"({"Shadow":1})", "Shadow: expected true or false, found 1"},
    {"NumberForString", R"({"Banner":5})", "Banner: expected a string or null, found 5"},
    {"FloatOutOfRange", R"({"Music":1e39})", "Music: expected a number within float range"},
    {"EnumAsText", R"({"Quality":"High"})", "Quality: expected an integer, found a string"},
    {"WrongInIntArray", R"({"Ammos":[1,"2"]})", "Ammos[1]: expected an integer, found a string"},
    {"NullArray", R"({"Ammos":null})", "Ammos: expected an array, found null"},
    {"RecordAsArray", R"({"Current":[]})", "Current: expected an object, found an array"},
    {"VectorComponent", R"({"Spot":{"x":"1"}})",
     "Spot.x: expected a number within float range, found a string"},
    {"DeepInArrayElement", R"({"Music":0.25,"ES":[{"Score":1},{"levelsCompleted":true}],"Diamonds":7})",
     "ES[1].levelsCompleted: expected an integer, found true"},
    {"DeeperStill", R"({"ES":[{"Journals":[1]},{"Journals":[0,1.5]}]})",
     "ES[1].Journals[1]: expected an integer in the 32-bit range, found 1.5"},
};

class RecordJsonBad : public ::testing::TestWithParam<BadDocument> {};

TEST_P(RecordJsonBad, ChangesNothingAndLogsOneErrorLine) {
    // Starts from a filled record, not a default one, so that a reset to defaults also counts as a
    // change.
    Saved s = Filled();
    const std::string before = ToJson(s);
    CaptureSink log;
    std::string error;
    EXPECT_FALSE(FromJson(s, GetParam().text, &error));
    EXPECT_EQ(ToJson(s), before);
    // Counts lines of any severity, so an extra warning fails too. It has to be an ASSERT because
    // the next checks index the first line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].severity, Severity::Error);
    // The caller's message and the logged line are the same text, so either one is enough to find
    // the fault.
    EXPECT_EQ(log.Lines()[0].text, error);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_NE(error.find("nothing was changed"), std::string::npos) << error;
}

// Uses the name of each entry as the test's suffix in place of a bare index, so a failure points
// straight at its document.
INSTANTIATE_TEST_SUITE_P(Documents, RecordJsonBad, ::testing::ValuesIn(kBadDocuments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordJsonRead, TheErrorLineNamesTheRecordWhenItHasAName) {
    // A copy, so that the new name does not reach the description the other tests get for Stage.
    RecordInfo info = *RecordOf<Stage>();
    info.name = "GameData";
    Stage st;
    CaptureSink log;
    // Calls the untyped entry point, which takes the description and a plain address. The two must
    // belong together: here info describes Stage and st is one.
    EXPECT_FALSE(RecordJson::Read(info, &st, R"({"Score":"x"})"));
    EXPECT_TRUE(
        log.Contains("GameData document: Score: expected a number, found a string; nothing was changed"));
}

}  // namespace
