/*
 * Takes the game from its options to an exit code, and can check the content without playing it. A
 * run finds the content, registers types and script steps, loads the script, opens the data folder
 * and log, installs the services and only then loads the first scene. Frames come from the
 * windowed loop, or from the headless loop here when that was asked for or no window opens. The
 * order matters, because the seed, the store entries and the first scene may all come from the
 * script.
 */
#include "Program.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ContentLocator.h"
#include "Registration.h"
#include "engine/content/ContentChecker.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/ContentScenes.h"
#include "engine/content/ContentSettings.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/script/ScriptRecorder.h"
#include "engine/script/ScriptRunner.h"
#include "engine/store/KeyValueStore.h"
#include "engine/web/WebSystem.h"

namespace ninenights {

namespace fs = std::filesystem;
using engine::Log;

namespace {
constexpr long long kLogFileBytes = 8ll << 20;  // then the file rotates

// A variable that is set but empty counts as unset. The last resort is a relative path, so it
// depends on the working directory.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/ninenights";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/ninenights";
    return "ninenights-data";
}

// A run that starts past the first scene still needs the objects that scene creates for the whole
// run; the bootstrap template holds them, as the first scene does.
void Bootstrap(const std::string& firstScene) {
    const auto scenes = engine::ContentSettings::Scenes();
    // The first scene creates these objects itself, so starting there must not create a second
    // set.
    if (scenes.empty() || firstScene == scenes.front()) return;
    std::string err;
    auto tmpl = engine::TemplateLibrary::Get("bootstrap", &err);
    if (!tmpl) return;  // content without one: nothing to create
    // The objects are marked to be kept because Run loads the start scene right after this call.
    if (engine::SceneObject* o = engine::Instantiate(tmpl)) engine::SceneManager::Current().KeepAcrossScenes(o);
}
// {"snapshot": NAME}: the data folder as saved right now, copied to <snapshot dir>/NAME, so a later
// run can start from this moment (a playthrough's second run starts at its last checkpoint).
void RegisterSnapshotStep(engine::ScriptRunner& runner, const std::string& snapshotDir, const std::string* dataDir) {
    using Json = nlohmann::ordered_json;
    auto validate = [](const Json& v) -> std::string {
        if (!v.is_string()) return "expected a snapshot name (a string)";
        const std::string name = v.get<std::string>();
        // The name becomes a folder that is deleted and written again, so it must stay one plain
        // path component: 1 to 64 characters, with no '/' or '.', which rules out names such as
        // "../x".
        const bool plain = !name.empty() && name.size() <= 64 &&
                           std::all_of(name.begin(), name.end(), [](char c) {
                               // The cast matters: isalnum is undefined for negative values, which
                               // a plain char can hold for non-ASCII text.
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
                           });
        return plain ? "" : "expected a name of letters, digits, '_' and '-', got " + v.dump();
    };
    // The snapshot folder is captured by value, the data folder by pointer, because Run fills that
    // string in only after registering the step. The string has to outlive the running of the
    // script.
    runner.RegisterStep("snapshot", {validate, [snapshotDir, dataDir](const Json& v, engine::StepState& s,
                                                                      engine::ScriptRunner&) {
                            const std::string name = v.get<std::string>();
                            if (snapshotDir.empty()) {
                                Log::Info("snapshot " + name + " skipped: no --snapshot-dir");
                                return engine::StepStatus::Done;
                            }
                            engine::KeyValueStore& store = engine::KeyValueStore::Current();
                            // Flushed first, so that entries still waiting to be written are part
                            // of the copy.
                            if (!store.Flush())
                                return engine::step::Fail(s, "the store flushed, got " + store.WriteProblem());
                            const fs::path to = fs::path(snapshotDir) / name;
                            std::error_code ec;
                            // An older snapshot of the same name goes first; otherwise files that
                            // the data folder no longer has would linger in it.
                            fs::remove_all(to, ec);
                            fs::create_directories(to, ec);
                            if (ec) return engine::step::Fail(s, fmt::format("a folder {}, got {}", to.string(), ec.message()));
                            // The store's file and its write-ahead log; the shared-memory index is
                            // rebuilt by whoever opens the copy.
                            for (const auto& entry : fs::directory_iterator(*dataDir, ec)) {
                                const std::string file = entry.path().filename().string();
                                if (!entry.is_regular_file() || file.ends_with("-shm")) continue;
                                fs::copy_file(entry.path(), to / file, fs::copy_options::overwrite_existing, ec);
                                if (ec)
                                    return engine::step::Fail(s, fmt::format("{} copied, got {}", file, ec.message()));
                            }
                            // When the data folder can't be opened the loop body never runs, and
                            // this is where that error shows up.
                            if (ec) return engine::step::Fail(s, fmt::format("{} read, got {}", *dataDir, ec.message()));
                            Log::Info(fmt::format("snapshot {} written to {}", name, to.string()));
                            return engine::StepStatus::Done;
                        }});
}
}  // namespace

int CheckContent(const std::string& given) {
    const ContentLocation content = LocateContent(given);
    if (content.dir.empty()) {
        Log::Error(content.error);
        return 1;
    }
    const std::string& dir = content.dir;
    RegisterAllTypes();
    const auto errors = engine::ContentChecker::CheckAll(dir);
    for (const auto& e : errors) Log::Error(e);
    if (errors.empty()) Log::Info("content: every file in " + dir + " is valid");
    return errors.empty() ? 0 : 1;
}

int Run(const ProgramOptions& o) {
    const ContentLocation content = LocateContent(o.contentDir);
    if (content.dir.empty()) {
        Log::Error(content.error);
        return 3;
    }
    // Set before the services are installed, since they build the paths of the settings,
    // controllers and timelines from this root.
    engine::ContentRoot::Set(content.dir);
    RegisterAllTypes();

    engine::ScriptRunner runner;
    // Steps are registered before Load, so the script is read with the full set of step names
    // known.
    RegisterScriptSteps(runner);
    std::string dataDir;  // known below; the snapshot step reads it when it runs
    RegisterSnapshotStep(runner, o.snapshotDir, &dataDir);
    if (!o.script.empty()) {
        std::string err;
        if (!runner.Load(o.script, &err)) {
            Log::Error(err);
            return 2;
        }
    }
    const auto& doc = runner.Document();
    // The seed in the options wins, then the script's, then 0: an option of 7 with a script saying
    // 42 gives 7.
    uint32_t seed = o.seed.value_or(0);
    if (!o.seed && doc.is_object() && doc.contains("seed")) seed = doc["seed"].get<uint32_t>();  // range checked
    engine::Random::Seed(seed);

    dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::Error(fmt::format("cannot create the data folder {}: {}", dataDir, ec.message()));
        return 3;
    }

    // A window run keeps its log in the data folder (the previous run's in ninenights.log.1) and
    // stays quiet on the console unless asked; headless runs, scripts, screenshots, recordings and
    // state hashes (tooling that reads the console) print it.
    std::unique_ptr<engine::FileSink> logFile;
    const bool windowRun =
        !o.headless && o.screenshot.empty() && o.script.empty() && o.record.empty() && !o.stateHash;
    if (windowRun) {
        logFile = std::make_unique<engine::FileSink>((fs::path(dataDir) / "ninenights.log").string(),
                                                     kLogFileBytes, 2);
        // An empty file is left alone, so it can't take the place of the log kept from the run
        // before.
        if (logFile->Size() > 0) logFile->Rotate();
        if (logFile->IsOpen()) {
            Log::AddSink(logFile.get());
            if (!o.log) Log::SetConsole(false);
        }
    }
    // Undoes the logging setup on every return below. It is declared after logFile and so
    // destroyed before it, which takes the sink out of Log before the sink is freed; the runtime,
    // declared later still, is torn down while the file is attached.
    struct LogFileOff {
        engine::FileSink* sink;
        ~LogFileOff() {
            if (sink) Log::RemoveSink(sink);
            Log::SetConsole(true);
        }
    } logFileOff{logFile && logFile->IsOpen() ? logFile.get() : nullptr};

    engine::Runtime runtime;
    engine::ContentScenes scenes;
    runtime.Scenes().SetSource(&scenes);
    // A recorded run plays silent: a clip's end then follows the game clock, not the sound device.
    HostOptions host{o.headless, dataDir, o.ads, o.headless || !o.screenshot.empty() || !o.record.empty(),
                     !o.record.empty(), engine::ScriptRecorder::RecordedInWindow(doc)};
    // The script's store entries are written inside the first call, so they are in place before
    // the script's record is applied. Each failure has its own exit code.
    if (!InstallServices(runtime, host, doc)) return 3;
    if (!ApplyScriptRecord(doc)) return 2;  // a bad record path is a malformed script
    // A recorded run takes its web answers from the recording from the start.
    if (engine::ScriptRecorder::IsRecording(doc))
        if (engine::WebSystem* web = engine::WebSystem::Get()) web->ReplayAnswers({});

    // The start scene is the one in the options, else the script's "scene", else the first one
    // listed in the settings.
    std::string first = o.scene;
    if (first.empty() && doc.is_object() && doc.contains("scene")) first = doc["scene"].get<std::string>();
    const auto sceneList = engine::ContentSettings::Scenes();
    if (first.empty() && !sceneList.empty()) first = sceneList.front();
    const auto available = AvailableScenes(content.dir, sceneList);
    if (first.empty()) {
        Log::Error(fmt::format("no scene to start: {}/settings.json lists no scenes; give --scene NAME{}", content.dir,
                               available.empty() ? std::string{} : " (one of: " + fmt::format("{}", fmt::join(available, ", ")) + ")"));
        return 3;
    }
    if (!scenes.Exists(first)) {
        Log::Error(fmt::format("no scene named '{}' in {}; the scenes are: {}", first, content.dir,
                               available.empty() ? std::string{"none"} : fmt::format("{}", fmt::join(available, ", "))));
        return 3;
    }
    // Created once the start scene is settled, because the recording takes its name, and before
    // anything is created for that scene.
    std::unique_ptr<engine::ScriptRecorder> recorder;
    if (!o.record.empty()) {
        recorder = std::make_unique<engine::ScriptRecorder>(o.record, seed, first, doc, !o.headless);
        recorder->Attach(runner);
    }
    Bootstrap(first);
    if (!runtime.Scenes().Load(first)) return 3;
    // Carries out the load here instead of leaving it to the first frame; the name check after it
    // catches a scene that did not become active.
    runtime.Scenes().ApplyPending();
    if (runtime.Scenes().ActiveSceneName() != first) return 3;

    const bool scripted = !o.script.empty();
    // A negative code means that nothing has been played yet. RunWindowed returns one when it
    // could not get a window, and the headless loop then takes over.
    int code = -1;
    if (!o.headless) {
        code = RunWindowed(runtime, o, runner, recorder.get());
        if (code < 0) {
            Log::SetConsole(true);
            Log::Warning("no window could be opened; running headless");
        }
    }
    if (code < 0) {
        int frame = 0;
        for (;;) {
            // The script acts before the frame it is meant to influence, and its end stops the run
            // without another frame.
            if (scripted && !runner.Update()) break;
            if (o.frames && frame >= *o.frames) break;
            // The small margin absorbs rounding: with a limit of 2 s and the clock at
            // 1.9999999995, the run stops instead of playing one more frame.
            if (o.seconds && engine::Time::RealTime() + 1e-9 >= *o.seconds) break;
            // The limit counts frames: 600 at the default 1/60 s make 10 s, but at 1/30 s they
            // make 20 s.
            if (!scripted && !o.frames && !o.seconds && frame >= 600) break;  // a plain run plays 10 s
            const float dt = runner.TakeFrameTime(o.frameTime);  // a recorded run sets each frame's length
            if (recorder) recorder->BeforeFrame(dt);
            runtime.Frame(dt);
            ++frame;
            // Tested after the frame, so the frame that asked to quit is still completed and
            // counted.
            if (runtime.QuitRequested()) break;
        }
        code = 0;
        if (!scripted && runtime.QuitRequested()) code = runtime.QuitCode();
    }
    // The verdict replaces 0 and 1 only. A 3 from a screenshot that could not be written is kept
    // even if the script passed.
    if (scripted && code <= 1) code = ScriptVerdict(runner);
    // Finish runs whatever the code is, but its failure replaces only a 0, so a failed check stays
    // visible.
    if (recorder && !recorder->Finish() && code == 0) code = 3;
    if (o.stateHash) Log::Info("state hash: " + runner.StateHash());
    ShutdownServices(runtime);
    return code;
}

int ScriptVerdict(const engine::ScriptRunner& runner) {
    int code = runner.Verdict();
    // A script cut short, say by a frame limit, gives 1 even if each check made so far has passed.
    if (!runner.Finished()) {
        Log::Error("FAIL: the run stopped before the script finished");
        code = 1;
    }
    Log::Info(code == 0 ? "script passed" : fmt::format("script failed: {} check(s)", runner.Failures()));
    return code;
}

}  // namespace ninenights
