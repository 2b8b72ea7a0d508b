// The desktop options and the player's bindings file: stored and read back, bad input kept out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/json/RecordJson.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreService.h"
#include "game/frontend/BindingsFile.h"
#include "game/state/DesktopOptions.h"

namespace {

namespace fs = std::filesystem;
using game::BindingsFile;
using game::DesktopOptions;

TEST(DesktopOptions, ClampBringsEveryValueIntoItsRange) {
    DesktopOptions o;
    o.WindowMode = 7;
    o.ResolutionWidth = 10;
    o.ResolutionHeight = 100000;
    o.FrameRateCap = 5;
    // A NaN compares false with both ends of a range, so it would slip through plain limit checks.
    // It comes back as 60 rather than as one of the limits.
    o.FieldOfView = std::nanf("");
    o.MasterVolume = 1.05f;
    o.InterfaceScale = 9.0f;
    o.Brightness = -1.0f;
    // Text that is not a colour is replaced as a whole by white; no part of it is kept.
    o.CrosshairColor = "red\"; drop";
    o.Clamp();
    EXPECT_EQ(o.WindowMode, 2);
    EXPECT_EQ(o.ResolutionWidth, 640);
    EXPECT_EQ(o.ResolutionHeight, 4320);
    EXPECT_EQ(o.FrameRateCap, 30);
    EXPECT_EQ(o.FieldOfView, 60.0f);
    EXPECT_EQ(o.MasterVolume, 1.0f);
    EXPECT_EQ(o.InterfaceScale, 1.1f);
    EXPECT_EQ(o.Brightness, 0.5f);
    EXPECT_EQ(o.CrosshairColor, "#ffffff");
    // The lower end depends on the value: 5 is raised to 30, the smallest real cap, but a negative
    // number becomes 0.
    o.FrameRateCap = -3;
    o.Clamp();
    EXPECT_EQ(o.FrameRateCap, 0);  // no cap
}

TEST(DesktopOptions, ADocumentOfTheWrongShapeChangesNothing) {
    engine::CaptureSink log;
    DesktopOptions o;
    o.FieldOfView = 90.0f;
    // FieldOfView has the wrong type here while WindowMode is valid. Neither may be taken over, so
    // a document is applied completely or not at all.
    EXPECT_FALSE(engine::FromJson(o, R"({"FieldOfView":"wide","WindowMode":2})"));
    EXPECT_EQ(o.FieldOfView, 90.0f);
    EXPECT_EQ(o.WindowMode, 0);
    EXPECT_TRUE(engine::FromJson(o, engine::ToJson(DesktopOptions{.WindowMode = 1, .VSync = false})));
    EXPECT_EQ(o.WindowMode, 1);
    EXPECT_FALSE(o.VSync);
}

// Gives each test its own directory and a small runtime holding only a store and the input system.
class BindingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::ContentRoot::Set("content");
        // The test's name keeps the tests apart, but the same path can come up again in a later
        // run, so leftovers are removed before use.
        dir = fs::temp_directory_path() / ("nn_bindings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        runtime = std::make_unique<engine::Runtime>();
        // BindingsFile is never given a path. The tests expect bindings.json in the directory of
        // the store opened here.
        runtime->AddSubsystem(std::make_unique<engine::StoreService>(std::make_unique<engine::SqliteStore>(
            engine::SqliteStoreDef{.path = engine::SqliteStore::FileIn(dir.string())})));
        input = runtime->AddSubsystem(std::make_unique<engine::InputSystem>());
    }
    void TearDown() override {
        // The runtime goes first, because it holds the store's database open and some platforms
        // refuse to delete an open file.
        runtime.reset();
        fs::remove_all(dir);
        engine::Log::SetConsole(true);
    }
    std::vector<engine::Key> Keys(const std::string& button) const {
        // Reads the live bindings, not the file. at() throws for an unknown button, where
        // operator[] would not compile on a const map.
        return input->Bindings().controls.buttons.at(button);
    }
    fs::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    // Owned by the runtime, so it is valid only until TearDown resets that.
    engine::InputSystem* input = nullptr;
    engine::CaptureSink log;
};

TEST_F(BindingsFileTest, ARebindingIsWrittenAppliedAtOnceAndResetRemovesIt) {
    EXPECT_EQ(BindingsFile::Path(), (dir / "bindings.json").string());
    EXPECT_EQ(BindingsFile::KeysOf("Jump"), (std::vector<std::string>{"Space", "GamepadA"}));
    // A keyboard key replaces only the keyboard entry and leaves GamepadA in place.
    EXPECT_EQ(BindingsFile::Rebind("Jump", "J"), "");
    EXPECT_EQ(Keys("Jump"), (std::vector<engine::Key>{engine::Key::J, engine::Key::GamepadA}));
    EXPECT_TRUE(fs::exists(dir / "bindings.json"));
    EXPECT_EQ(BindingsFile::Rebind("Jump", "GamepadY"), "");  // a pad button replaces the pad button
    EXPECT_EQ(BindingsFile::KeysOf("Jump"), (std::vector<std::string>{"J", "GamepadY"}));
    // The plus sign names the positive side of an axis. Only its first key, W, is replaced; the
    // second, Up, stays.
    EXPECT_EQ(BindingsFile::Rebind("Vertical+", "I"), "");
    EXPECT_EQ(BindingsFile::KeysOf("Vertical+"), (std::vector<std::string>{"I", "Up"}));
    EXPECT_EQ(input->Bindings().controls.axes.at("Vertical").positive.front(), engine::Key::I);
    // A fresh start reads the file over the shipped bindings.
    ASSERT_TRUE(input->LoadSettings());
    // LoadSettings alone brings back the shipped keys. The player's file counts only after Apply,
    // so a start has to call them in this order.
    EXPECT_EQ(Keys("Jump").front(), engine::Key::Space);
    ASSERT_TRUE(BindingsFile::Apply());
    EXPECT_EQ(Keys("Jump").front(), engine::Key::J);
    EXPECT_TRUE(BindingsFile::ResetDefaults());
    // The live bindings are back at once, without another LoadSettings.
    EXPECT_EQ(Keys("Jump").front(), engine::Key::Space);
    EXPECT_EQ(BindingsFile::KeysOf("Vertical+"), (std::vector<std::string>{"W", "Up"}));
}

TEST_F(BindingsFileTest, UnknownNamesAndBrokenFilesLeaveTheShippedBindings) {
    EXPECT_NE(BindingsFile::Rebind("Jump", "NoSuchKey"), "");
    // F is a real key, but there is no button called Fly. Either unknown name makes Rebind return
    // a message and write no file.
    EXPECT_NE(BindingsFile::Rebind("Fly", "F"), "");
    EXPECT_FALSE(fs::exists(dir / "bindings.json"));
    fs::create_directories(dir);
    // Three ways to be broken: text that does not parse, valid JSON naming an unknown key, and
    // valid JSON whose outermost value is an array.
    for (const char* text : {"{not json", R"({"buttons": {"Jump": ["NoSuchKey"]}})", "[1, 2]"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Apply reads it.
        std::ofstream(dir / "bindings.json", std::ios::trunc) << text;
        // The log keeps growing over the loop, so each file is judged by the errors it adds.
        const size_t errors = log.CountSeverity(engine::Severity::Error);
        BindingsFile::Apply();
        EXPECT_GT(log.CountSeverity(engine::Severity::Error), errors) << text;
        EXPECT_EQ(Keys("Jump").front(), engine::Key::Space) << text;
    }
}

}  // namespace
