// Layer names from content/settings.json, masks by name, and a broken settings document.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Checks the mapping between layer names, numbers and mask bits, first through the shared Layers
// functions and then on separate LayerNames tables. Adding a PhysicsSystem to a runtime is what
// brings in the content settings here, so the log sink is created first to catch errors from that.
// The body part names must sit on consecutive layers from 11 in the listed order. The second test
// feeds bad documents to fresh tables.
TEST(LayersTest, ContentNamesTheBodyPartAndRaycastLayers) {
    CaptureSink log;
    Runtime runtime;
    runtime.AddSubsystem(std::make_unique<PhysicsSystem>());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u) << "content/settings.json reads cleanly";
    const char* parts[] = {"Head", "Torso", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Layers::NameToLayer(parts[i]), 11 + i) << parts[i];
    EXPECT_EQ(Layers::NameToLayer("IgnoreRaycast"), Layers::kIgnoreRaycast);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::LayerToName(Layers::kHead), "Head");
    // Masks are 32 bits wide, so 40 is no layer at all and gives an empty name.
    EXPECT_EQ(Layers::LayerToName(40), "");
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::GetMask({"Player", "Enemy"}),
              Layers::Bit(Layers::NameToLayer("Player")) | Layers::Bit(Layers::NameToLayer("Enemy")));
    EXPECT_EQ(Layers::GetMask({"Player", "Nope"}), Layers::Bit(Layers::NameToLayer("Player")));
    EXPECT_TRUE(log.ContainsPrefix("layers: no layer is named \"Nope\""));
    EXPECT_EQ(Layers::kDefaultRaycast & Layers::Bit(Layers::kIgnoreRaycast), 0u);
}

TEST(LayersTest, BrokenSettingsKeepTheBuiltInNamesWithOneErrorLine) {
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"not JSON", "{ layers: "},
        {"no member", "{\"other\": 1}"},
        {"not an array", "{\"layers\": \"Default\"}"},
        {"a number in the list", "{\"layers\": [\"Default\", 3]}"},
        {"too many", "{\"layers\": [\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                     "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"]}"},
        {"a name twice", "{\"layers\": [\"Default\", \"Player\", \"Player\"]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sink and table for each case, so one error line and the kept names can be traced
        // to that document alone.
        CaptureSink log;
        LayerNames names;
        EXPECT_FALSE(names.LoadSettingsText(c.text, "test.json"));
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
        EXPECT_EQ(names.NameToLayer("Head"), Layers::kHead) << "built-in table kept";
    }
    LayerNames names;
    // A good list replaces the whole table: Water takes its index, 1, and the built-in Head is
    // gone.
    EXPECT_TRUE(names.LoadSettingsText("{\"layers\": [\"Default\", \"Water\"]}", "test.json"));
    EXPECT_EQ(names.NameToLayer("Water"), 1);
    EXPECT_EQ(names.NameToLayer("Head"), -1);
    // Created after the good load, so it counts just the missing file's error.
    CaptureSink log;
    EXPECT_FALSE(names.LoadSettings("no/such/settings.json"));
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
}

}  // namespace
}  // namespace physics_test
