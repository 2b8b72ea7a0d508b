// The remote configuration against a loopback server, through the real bootstrap objects and a store
// file that outlives a launch.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/content/AssetLibrary.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/ContentScenes.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreService.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/web/WebSystem.h"
#include "game/episode/EpisodeTypes.h"
#include "game/monetization/MonetizationTypes.h"
#include "game/monetization/ServerCalling.h"
#include "game/state/GameData.h"
#include "game/state/SaveData.h"
#include "game/state/SingletonStates.h"
#include "game/state/StateTypes.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// All thirteen switches carry the string "true", not a JSON boolean. No id keys are present, so a
// test can check that ids missing from a document keep their values.
constexpr const char* kAllOn =
    R"({"MenuAd":"true","LevelAd":"true","ModeAd":"true","CompAd":"true","FailAd":"true","HomeAd":"true",)"
    R"("PauseAd":"true","RestartAd":"true","LoadingAd":"true","SelectionAd":"true","BannerAd":"true",)"
    R"("GamePlayAd":"true","AppOpenAd":"true"})";

// Each test owns a server on its own thread and a store directory. Every Run in a test uses that
// directory, so a document saved by one launch is there for the next, just as after a restart.
class ServerCallingTest : public ::testing::Test {
protected:
    // Routes are registered first, then the port is bound, and only then does the thread start
    // listening. The wait for is_running means no launch can send its request before the server
    // accepts connections.
    void SetUp() override {
        server.Get("/all-on", [](const httplib::Request&, httplib::Response& r) { r.set_content(kAllOn, "application/json"); });
        // Near misses beside valid values: "True" and "yes" are not the exact "true", BannerAd and
        // Banner are empty, and FailAd, Inter1, NimboID and RateUs hold values that must be
        // applied.
        server.Get("/mixed", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"MenuAd":"True","PauseAd":"yes","BannerAd":"","FailAd":"true","Banner":"",)"
                          R"("Inter1":"remote-inter-1","NimboID":"remote-game","RateUs":"https://example.org/rate"})",
                          "application/json");
        });
        server.Get("/menu-only", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"MenuAd":"true"})", "application/json");
        });
        // The status is left at its default of 200, so this is a successful answer whose body is
        // not JSON.
        server.Get("/html", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><body>Service unavailable</body></html>", "text/html");
        });
        // The reverse case: the body parses as JSON, but the status reports an error.
        server.Get("/not-found-json", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content(R"({"error":"not found"})", "application/json");
        });
        // The handler holds its server worker until the flag is set, which keeps the answer
        // outstanding for as long as a test wants. The flag is atomic because the test's thread
        // sets it while the worker polls it.
        server.Get("/late", [this](const httplib::Request&, httplib::Response& r) {
            while (!releaseLate) std::this_thread::sleep_for(1ms);
            r.set_content(kAllOn, "application/json");
        });
        // One request per connection, so no worker sits waiting on an idle connection when the
        // server is stopped.
        server.set_keep_alive_max_count(1);
        // The system picks a free port, so test processes running side by side do not collide.
        // Binding here, not on the thread, makes the number known before Url needs it.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
        // The process id and the test name keep stores apart between processes and between tests.
        // The directory is then removed in case an earlier run left one under the same name.
        dir = fs::temp_directory_path() / ("nn-remote-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    // The order matters: a handler still waiting in /late must be released first, because
    // otherwise the server could not finish and the join would hang.
    void TearDown() override {
        releaseLate = true;
        server.stop();
        thread.join();
        fs::remove_all(dir);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // One launch: the bootstrap objects with the store file in `dir`; frames run until the download
    // has been answered (or `frames` ran out). `between` runs after the first frames.
    struct Launch {
        std::string saved;  // the stored document at the end, "" when none
        game::GameData record;
        std::vector<engine::LogLine> log;
    };
    // Builds a fresh runtime, points the bootstrap's ServerCalling at `url`, runs frames until a
    // log line shows the outcome, then copies out what the launch left behind. Type registration
    // happens on every call, so it has to tolerate being repeated.
    Launch Run(const std::string& url, int frames = 240, const std::function<void(engine::Runtime&)>& between = {}) {
        engine::Log::SetConsole(false);
        // Lives outside the runtime's block and is read after it, so lines logged while the
        // runtime shuts down are captured too.
        engine::CaptureSink capture;
        engine::ContentRoot::Set("content");
        engine::AssetLibrary::Clear();  // a new launch reads the record asset afresh
        game::RegisterStateTypes();
        game::RegisterEpisodeTypes();
        game::RegisterMonetizationTypes();
        engine::RegisterAudioTypes();
        engine::RegisterTimelineTypes();
        Launch out;
        {
            // Declared before the runtime, which holds a pointer to it, and so destroyed after it.
            // The block's end also tears down the store before a following launch opens the same
            // file.
            engine::ContentScenes scenes;
            engine::Runtime rt;
            rt.AddSubsystem(std::make_unique<engine::StoreService>(std::make_unique<engine::SqliteStore>(
                engine::SqliteStoreDef{.path = engine::SqliteStore::FileIn(dir.string())})));
            game::SingletonStates::Install(rt);
            rt.AddSubsystem(std::make_unique<engine::WebSystem>());
            rt.AddSubsystem(std::make_unique<engine::AudioSystem>());
            rt.Scenes().SetSource(&scenes);
            engine::SceneObject* boot = engine::Instantiate(engine::TemplateLibrary::Get("bootstrap"));
            // ASSERT_NE cannot be used in a function that returns a value, hence the EXPECT
            // followed by a return.
            EXPECT_NE(boot, nullptr);
            if (!boot) return out;
            rt.Scenes().KeepAcrossScenes(boot);
            auto* calling = boot->Find("ServerCalling")->GetComponent<game::ServerCalling>();
            // Set before the first frame, so the download goes to the loopback server and not to
            // the address in the content.
            calling->JsonURL = url;
            for (int i = 0; i < 3; ++i) rt.Frame(1.0f / 60);
            if (between) between(rt);
            // Two limits apply: 240 frames are 4 s of game time, and 5 s of real time caps a
            // machine on which frames are slow.
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            for (int i = 0; i < frames && std::chrono::steady_clock::now() < deadline; ++i) {
                rt.Frame(1.0f / 60);
                // Any of these three lines means the download has been dealt with. If their
                // wording changes in the game code, launches run to the frame limit instead of
                // stopping early.
                if (capture.Contains("URL is not Valid") || capture.ContainsPrefix("Game Saved Data") ||
                    capture.ContainsPrefix("remote configuration:"))
                    break;
                // Game time advances by a fixed step whatever the clock says, so without this
                // pause the frames could run out before the server thread has answered.
                std::this_thread::sleep_for(1ms);
            }
            // A missing key and a value that is not a string both leave `saved` empty.
            if (auto v = engine::KeyValueStore::Current().Get(game::SaveData::GameDataKey))
                if (auto* s = std::get_if<std::string>(&*v)) out.saved = *s;
            // A copy, because the next launch clears the asset library.
            out.record = *engine::AssetLibrary::Get<game::GameData>("gamedata");
        }
        out.log = capture.Lines();
        engine::Log::SetConsole(true);
        return out;
    }
    // Compares whole lines, not parts of them.
    static bool Logged(const Launch& l, std::string_view text) {
        for (const auto& line : l.log)
            if (line.text == text) return true;
        return false;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    fs::path dir;
    std::atomic<bool> releaseLate{false};
};

TEST_F(ServerCallingTest, EverySwitchTrueTurnsAllThirteenOnAndKeepsTheIds) {
    // No route matches this path, so the server answers 404 and the record keeps the ids that the
    // content ships with.
    const game::GameData shipped = Run(Url("/nothing-here-404"), 60).record;
    const Launch l = Run(Url("/all-on"));
    const game::GameData& g = l.record;
    for (bool on : {g.MenuAd, g.LevelAd, g.ModeAd, g.CompAd, g.FailAd, g.HomeAd, g.PauseAd, g.RestartAd, g.LoadingAd,
                    g.SelectionAd, g.BannerAd, g.GamePlayAd, g.AppOpenAd})
        EXPECT_TRUE(on);
    EXPECT_EQ(g.Banner, shipped.Banner);
    EXPECT_EQ(g.Inter1, shipped.Inter1);
    EXPECT_EQ(g.NimboID, shipped.NimboID);
    EXPECT_FALSE(l.saved.empty()) << "the applied document is saved";
}

TEST_F(ServerCallingTest, OnlyTheExactTrueSwitchesAndOnlyNonEmptyIdsApply) {
    const Launch l = Run(Url("/mixed"));
    EXPECT_FALSE(l.record.MenuAd) << "True";
    EXPECT_FALSE(l.record.PauseAd) << "yes";
    EXPECT_FALSE(l.record.BannerAd) << "empty";
    EXPECT_TRUE(l.record.FailAd);
    // Empty text means different things by field: an empty switch is off, while an empty id is
    // ignored.
    EXPECT_FALSE(l.record.Banner.empty()) << "an empty Banner keeps the stored unit";
    EXPECT_EQ(l.record.Inter1, "remote-inter-1");
    EXPECT_EQ(l.record.NimboID, "remote-game");
    EXPECT_TRUE(Logged(l, "remote-game")) << "the applied game id is logged";
    EXPECT_TRUE(Logged(l, "https://example.org/rate"));
}

// The second launch starts with the first one's document already stored, so applying it again must
// not alter the saved text.
TEST_F(ServerCallingTest, TheSameDocumentTwiceSavesTheSameText) {
    const Launch first = Run(Url("/all-on"));
    const Launch second = Run(Url("/all-on"));
    EXPECT_FALSE(first.saved.empty());
    EXPECT_EQ(first.saved, second.saved);
}

TEST_F(ServerCallingTest, ErrorPagesAndNetworkFailuresChangeNothing) {
    const Launch before = Run(Url("/all-on"));
    ASSERT_FALSE(before.saved.empty());
    for (const char* path : {"/html", "/not-found-json"}) {
        const Launch l = Run(Url(path));
        EXPECT_EQ(l.saved, before.saved) << path;
        EXPECT_TRUE(l.record.MenuAd) << path << ": the saved switches stay in force";
        EXPECT_FALSE(Logged(l, "URL is not Valid")) << path << ": the server did answer";
    }
    // Nothing is expected to listen on port 1, so the connection itself fails. Only this case may
    // log the invalid URL line.
    const Launch refused = Run("http://127.0.0.1:1/config");
    EXPECT_TRUE(Logged(refused, "URL is not Valid"));
    EXPECT_EQ(refused.saved, before.saved);
}

TEST_F(ServerCallingTest, ALateAnswerIsAppliedAfterTheSplash) {
    // The callback runs while the request is still blocked: it changes scene at once through
    // ApplyPending and only then lets the server answer. The bootstrap object must survive the
    // change to receive it.
    const Launch l = Run(Url("/late"), 240, [this](engine::Runtime& rt) {
        ASSERT_TRUE(rt.Scenes().Load("MainMenu"));
        rt.Scenes().ApplyPending();
        releaseLate = true;
    });
    EXPECT_TRUE(l.record.MenuAd && l.record.AppOpenAd);
    EXPECT_FALSE(l.saved.empty());
}

TEST_F(ServerCallingTest, SwitchesGoOnAndOffAcrossRestarts) {
    Run(Url("/all-on"));
    const Launch offline = Run("http://127.0.0.1:1/config");
    EXPECT_TRUE(offline.record.PauseAd) << "the last document received stays in force";
    // This document names MenuAd alone. Switches missing from it go off, unlike missing ids, and
    // the offline launch that follows must find that state in the store.
    const Launch menuOnly = Run(Url("/menu-only"));
    EXPECT_TRUE(menuOnly.record.MenuAd);
    EXPECT_FALSE(menuOnly.record.PauseAd);
    const Launch after = Run("http://127.0.0.1:1/config");
    EXPECT_TRUE(after.record.MenuAd);
    EXPECT_FALSE(after.record.PauseAd);
    EXPECT_FALSE(after.record.BannerAd);
}

}  // namespace
