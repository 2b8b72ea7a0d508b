/*
 * Joins the engine and game layers into one program: it registers the types and script steps, adds
 * the services to the runtime and plays the frames of a windowed run. Types and steps are
 * registered first, then InstallServices fills the runtime, and RunWindowed comes last, once a
 * scene is active. A script step pairs a validator, which returns an empty string for a
 * well-formed value, with an action that may rely on that shape and reports done or refused. The
 * key-value store is shared by most of this: it is seeded from the script, read by a step and
 * flushed at the end.
 */
#include "Registration.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <variant>

#include "engine/ads/AdsSystem.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/ContentSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/AdOverlay.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Browser.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenshotWriter.h"
#include "engine/render/WindowedHost.h"
#include "engine/script/FieldPath.h"
#include "engine/script/LayerScriptSteps.h"
#include "engine/script/ScriptRecorder.h"
#include "engine/script/ScriptRunner.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreService.h"
#include "engine/script/ScriptTargets.h"
#include "engine/timeline/TimelineSystem.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "engine/web/WebSystem.h"
#include "game/armed/ArmedTypes.h"
#include "game/armed/ZombieScriptSteps.h"
#include "game/cinematics/CinematicsTypes.h"
#include "game/episode/EpisodeTypes.h"
#include "game/frontend/FrontendTypes.h"
#include "game/interactables/InteractablesTypes.h"
#include "game/monetization/MonetizationTypes.h"
#include "game/player/PlayerScriptSteps.h"
#include "game/player/PlayerTrace.h"
#include "game/player/PlayerTypes.h"
#include "game/player/WeaponManager.h"
#include "game/zombie/ZombieTypes.h"
#include "game/state/GameData.h"
#include "game/state/GameScriptSteps.h"
#include "game/state/SingletonStates.h"
#include "game/state/StateTypes.h"

namespace ninenights {

using Json = nlohmann::ordered_json;
using engine::StepState;
using engine::StepStatus;

namespace {
using engine::step::NeedString;
// The reason is worded as what was expected, then what was found, as in "a key, got ...". The
// input and interface calls used by the steps return an empty string on success, which is why the
// steps test e.empty().
StepStatus Refused(StepState& s, const std::string& why) { return engine::step::Fail(s, why); }

void RegisterInputSteps(engine::ScriptRunner& r) {
    // "name" and "value" are required and "for" is optional, with 0 as its default. The action
    // reads the fields without further checks because the validator has settled their types.
    r.RegisterStep("axis", {[](const Json& v) -> std::string {
                                if (!v.is_object() || !v.contains("name") || !v["name"].is_string() ||
                                    !v.contains("value") || !v["value"].is_number())
                                    return "expected {\"name\", \"value\", \"for\"}";
                                if (v.contains("for") && !v["for"].is_number()) return "\"for\" is seconds";
                                return "";
                            },
                            [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                const std::string e = engine::Input::SetScriptedAxis(
                                    v["name"].get<std::string>(), v["value"].get<float>(), v.value("for", 0.0f));
                                return e.empty() ? StepStatus::Done : Refused(s, "a virtual axis, got " + e);
                            }});
    r.RegisterStep("press", {NeedString, [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                 const std::string e = engine::Input::PressButton(v.get<std::string>());
                                 return e.empty() ? StepStatus::Done : Refused(s, "a virtual button, got " + e);
                             }});
    // Takes either a plain key name or an object with "name" and an optional "for" in seconds. The
    // plain form is the same as holding the key for 0 s, so both end in one HoldKey call.
    r.RegisterStep("key", {[](const Json& v) -> std::string {
                               if (v.is_string()) return "";
                               if (v.is_object() && v.contains("name") && v["name"].is_string() &&
                                   (!v.contains("for") || v["for"].is_number()))
                                   return "";
                               return "expected {\"key\": NAME, \"for\": S}";
                           },
                           [](const Json& v, StepState& s, engine::ScriptRunner&) {
                               const std::string name = v.is_string() ? v.get<std::string>() : v["name"].get<std::string>();
                               const float secs = v.is_object() ? v.value("for", 0.0f) : 0.0f;
                               const std::string e = engine::Input::HoldKey(name, secs);
                               return e.empty() ? StepStatus::Done : Refused(s, "a key, got " + e);
                           }});
    // A real pointer click: the pointer moves to the element's centre and the left mouse button goes
    // down for one frame, through the same input path as a mouse (so a captured pointer or a gun
    // behind the button see what they would).
    r.RegisterStep("pointer_click", {NeedString, [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                         std::string err;
                                         engine::ScriptTarget t = engine::ScriptTargets::Resolve(v.get<std::string>(), &err);
                                         if (!t.object) return Refused(s, "an interface element, got " + err);
                                         // Empty when the element has no place on a canvas, in
                                         // which case there is no point to click at and the step
                                         // is refused.
                                         const auto at = engine::Ui::ScreenCentre(*t.object);
                                         engine::InputSystem* input = engine::InputSystem::Current();
                                         if (!at || !input) return Refused(s, "an element laid out on a canvas");
                                         // The pointer is placed before the button is pressed, so
                                         // that the press is read at the element and not at the
                                         // pointer's old position.
                                         input->Devices().pointer = *at;
                                         const std::string e = engine::Input::PressButton("MouseLeft");
                                         return e.empty() ? StepStatus::Done : Refused(s, e);
                                     }});
    // Closes the full-screen ad a window shows, as a player does: the pointer moves to its close
    // control and the left button goes down for one frame, through the same input path as a mouse.
    r.RegisterStep("close_ad", {[](const Json& v) -> std::string { return v.is_boolean() ? "" : "expected true"; },
                                [](const Json&, StepState& s, engine::ScriptRunner&) {
                                    engine::AdsSystem* ads = engine::AdsSystem::Get();
                                    engine::InputSystem* input = engine::InputSystem::Current();
                                    if (!engine::AdOverlay::Current() || !input)
                                        return Refused(s, "an advertisement overlay (a window), got none");
                                    // Requires an ad on screen; without this check the click would
                                    // land on whatever lies under that spot.
                                    if (!ads || !ads->IsAdShowing()) return Refused(s, "an ad on screen, got none");
                                    const engine::UiRect close = engine::AdOverlay::CloseRect(input->ScreenSize());
                                    // The midpoint of the control: corners at (10, 20) and (30,
                                    // 40) give (20, 30).
                                    input->Devices().pointer = (close.min + close.max) * 0.5f;
                                    const std::string e = engine::Input::PressButton("MouseLeft");
                                    return e.empty() ? StepStatus::Done : Refused(s, e);
                                }});
    r.RegisterStep("expect_pointer",
                   {[](const Json& v) -> std::string {
                        return v.is_object() && v.contains("captured") && v["captured"].is_boolean()
                                   ? ""
                                   : "expected {\"captured\": true or false}";
                    },
                    [](const Json& v, StepState& s, engine::ScriptRunner&) {
                        const bool want = v["captured"].get<bool>();
                        const bool got = engine::Input::PointerCaptured();
                        if (got == want) return StepStatus::Done;
                        return Refused(s, fmt::format("a {} pointer, got a {} one", want ? "captured" : "free",
                                                      got ? "captured" : "free"));
                    },
                    true});
    // Unlike "pointer_click", this goes straight to the resolved element: the pointer stays where
    // it is and no mouse button is pressed, so code that watches the pointer notices nothing.
    r.RegisterStep("click", {NeedString, [](const Json& v, StepState& s, engine::ScriptRunner&) {
                                 std::string err;
                                 engine::ScriptTarget t = engine::ScriptTargets::Resolve(v.get<std::string>(), &err);
                                 if (!t.object) return Refused(s, "an interface element, got " + err);
                                 const std::string e = engine::Ui::Click(*t.object);
                                 return e.empty() ? StepStatus::Done : Refused(s, "a clickable element, got " + e);
                             }});
}
void RegisterStoreSteps(engine::ScriptRunner& r) {
    r.RegisterStep("expect_store",
                   {[](const Json& v) -> std::string {
                        // "equals" only has to be present, because a value of any JSON type can be
                        // compared.
                        if (!v.is_object() || !v.contains("key") || !v["key"].is_string() || !v.contains("equals"))
                            return "expected {\"key\", \"equals\"}";
                        return "";
                    },
                    [](const Json& v, StepState& s, engine::ScriptRunner&) {
                        const auto value = engine::KeyValueStore::Current().Get(v["key"].get<std::string>());
                        // Stays null when the key is not in the store, so {"key": "x", "equals":
                        // null} checks that "x" is absent.
                        Json actual;
                        if (value) std::visit([&](const auto& x) { actual = x; }, *value);
                        const Json& want = v["equals"];
                        bool same = actual == want;
                        // Numbers are compared as doubles within a tolerance, 0.0001 unless the
                        // step gives its own. A stored float 0.1 reads back as about 0.1000000015,
                        // which an exact comparison with 0.1 would reject.
                        if (actual.is_number() && want.is_number())
                            same = std::abs(actual.get<double>() - want.get<double>()) <= v.value("tolerance", 1e-4);
                        if (same) return StepStatus::Done;
                        return Refused(s, want.dump() + ", got " + actual.dump());
                    },
                    true});
}

// The script's "store" member: entries as a previous run would have left them.
bool SeedStore(const Json& script) {
    // Having no script, or a script without this member, is normal and leaves the store as it is.
    if (!script.is_object() || !script.contains("store")) return true;
    auto& store = engine::KeyValueStore::Current();
    for (auto& [key, value] : script["store"].items()) {
        // The integer test has to come first, since is_number also holds for integers: 3 is stored
        // as an int, 3.0 as a float. Booleans, null, arrays and objects match no branch and end
        // the start-up; entries before the bad one have been set by then.
        if (value.is_number_integer()) store.SetInt(key, value.get<int>());
        else if (value.is_number()) store.SetFloat(key, value.get<float>());
        else if (value.is_string()) store.SetString(key, value.get<std::string>());
        else {
            engine::Log::Error("script: store entry '" + key + "' must be a number or a string");
            return false;
        }
    }
    // Written out at once, so the entries stand as data that an earlier run had saved.
    store.Flush();
    return true;
}
}  // namespace

// Called by a game run and by the content check alike, before either reads scenes or templates. A
// new family of types has to be added here to be known to both.
void RegisterAllTypes() {
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavTypes();
    engine::RegisterRenderTypes();
    game::RegisterStateTypes();
    game::RegisterEpisodeTypes();
    game::RegisterPlayerTypes();
    game::RegisterWeaponTypes();
    game::RegisterInteractablesTypes();
    game::RegisterZombieTypes();
    game::RegisterArmedTypes();
    game::RegisterCinematicsTypes();
    game::RegisterFrontendTypes();
    game::RegisterMonetizationTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterTimelineTypes();
}

void RegisterScriptSteps(engine::ScriptRunner& runner) {
    // Gives the game's record as text, or "none" when there is no record. The JSON type keeps
    // insertion order, so the text follows the type's field list and equal records give equal
    // strings.
    runner.AddStateSource("record", [] {
        game::GameData* record = game::ScriptRecord(nullptr);
        if (!record) return std::string("none");
        Json o = Json::object();
        for (const engine::FieldInfo& f : engine::RecordOf<game::GameData>()->fields)
            o[f.name] = engine::FieldPath::ValueToJson(*f.type, f.address(record));
        return o.dump();
    });
    engine::LayerScriptSteps::Register(runner);
    RegisterInputSteps(runner);
    RegisterStoreSteps(runner);
    game::RegisterGameScriptSteps(runner);
    game::RegisterPlayerScriptSteps(runner);
    game::RegisterZombieScriptSteps(runner);
}

bool InstallServices(engine::Runtime& rt, const HostOptions& host, const Json& script) {
    // The store comes first because SeedStore works on the current store, and because whatever the
    // later services read from it should already be there.
    rt.AddSubsystem(std::make_unique<engine::StoreService>(
        std::make_unique<engine::SqliteStore>(engine::SqliteStoreDef{.path = engine::SqliteStore::FileIn(host.dataDir)})));
    if (!SeedStore(script)) return false;
    game::SingletonStates::Install(rt);
    rt.AddSubsystem(std::make_unique<engine::WebSystem>());
    rt.AddSubsystem(std::make_unique<engine::Browser>(engine::BrowserDef{.headless = host.headless}));
    // The content's own settings are the base and the overrides go on top, in the order given. One
    // that can't be applied stops the start-up instead of being skipped.
    engine::AdSimulationSettings ads = engine::AdSimulationSettings::Parse(engine::ContentSettings::Section("ads"));
    for (const auto& o : host.adOverrides)
        if (!ads.Apply(o)) return false;
    rt.AddSubsystem(std::make_unique<engine::AdsSystem>(
        engine::AdsSystemDef{.settings = ads,
                             .headless = host.headless || host.recording,  // a recording plays ads as its replay will
                             .waitForWorker = host.headless || host.recording}));
    // Keep input, overlay and interface in this order: the overlay needs the pointer that input
    // provides, and needs it ahead of the interface.
    rt.AddSubsystem(std::make_unique<engine::InputSystem>());
    // Windowed, a shown ad waits for its close control; the overlay draws it and takes the pointer
    // before the canvas can. A playback of a window recording has it too, as the recording run had.
    if (!host.headless || host.windowRecording) rt.AddSubsystem(std::make_unique<engine::AdOverlay>());
    rt.AddSubsystem(std::make_unique<engine::UiSystem>());
    engine::PhysicsSettings physics;
    physics.settingsPath = engine::ContentRoot::Path("settings.json");  // the content in use, wherever it lives
    rt.AddSubsystem(std::make_unique<engine::PhysicsSystem>(physics));
    rt.AddSubsystem(std::make_unique<engine::NavSystem>(engine::NavSettings::FromContent()));
    rt.AddSubsystem(std::make_unique<engine::AnimationSystem>(
        engine::AnimationSystemDef{engine::ContentRoot::Path("controllers")}));
    rt.AddSubsystem(std::make_unique<engine::TimelineSystem>(
        engine::TimelineSystemDef{engine::ContentRoot::Path("timelines")}));
    rt.AddSubsystem(std::make_unique<engine::TweenSystem>());
    // Silent runs (headless, screenshot and recording) use the null backend, so they need no sound
    // device.
    rt.AddSubsystem(std::make_unique<engine::AudioSystem>(engine::AudioSystemDef{
        .backend = host.silent ? engine::AudioBackendKind::Null : engine::AudioBackendKind::Sdl,
        .contentDir = engine::ContentRoot::Get(),
        .settings = engine::AudioSettings::Parse(engine::ContentSettings::Section("audio"))}));
    engine::InstallRenderSystem(rt);  // null renderer until a window exists; adds the quality service
    // Added only when the render system did not bring one, so there is a single quality service
    // either way.
    if (!rt.Find<engine::QualitySettings>()) rt.AddSubsystem(std::make_unique<engine::QualitySettings>());
    // The window code below finds this one through DisplaySettings::Current(), for the opening
    // size as well as for later changes.
    rt.AddSubsystem(std::make_unique<engine::DisplaySettings>());
    return true;
}

// Only the store needs a step of its own; the runtime owns the subsystems, and they go when Run
// returns.
void ShutdownServices(engine::Runtime&) { engine::KeyValueStore::Current().Flush(); }

namespace {
// Builds the opening options in two layers: the content's "window" section over the built-in
// defaults, then the player's stored choice over both.
engine::WindowedOptions WindowSettings() {
    engine::WindowedOptions w;
    const Json& s = engine::ContentSettings::Section("window");
    if (s.is_object()) {
        // A missing value or one of the wrong type keeps the default, while an integer out of
        // range is pulled in: a width of 100 becomes 320 and 10000 becomes 7680.
        if (s.contains("width") && s["width"].is_number_integer()) w.width = std::clamp(s["width"].get<int>(), 320, 7680);
        if (s.contains("height") && s["height"].is_number_integer()) w.height = std::clamp(s["height"].get<int>(), 240, 4320);
        if (s.contains("fullscreen") && s["fullscreen"].is_boolean()) w.fullscreen = s["fullscreen"].get<bool>();
        if (s.contains("vsync") && s["vsync"].is_boolean()) w.vsync = s["vsync"].get<bool>();
    }
    w.title = "Nine Nights";
    // The player's own choice (read from the store when the first scene was created) wins.
    if (const auto* display = engine::DisplaySettings::Current(); display && display->Requested()) {
        const engine::DisplayMode& m = display->Wanted();
        w.width = m.width;
        w.height = m.height;
        // These options know only windowed or fullscreen, so a borderless choice opens as
        // fullscreen too; RunWindowed passes on the exact mode afterwards.
        w.fullscreen = m.mode != engine::DisplayWindowMode::Windowed;
        w.vsync = m.vsync;
    }
    return w;
}

// Applies a display change the player made since the last frame; returns the frame-rate cap.
int FollowDisplay(engine::WindowedHost& host, uint64_t& seen) {
    const auto* display = engine::DisplaySettings::Current();
    if (!display) return 0;
    const engine::DisplayMode& m = display->Wanted();
    if (display->Version() != seen) {
        seen = display->Version();
        host.SetDisplay(static_cast<int>(m.mode), m.width, m.height, m.vsync);
    }
    return m.frameRateCap;
}
}  // namespace

bool ApplyScriptRecord(const Json& script) { return game::ApplyScriptRecord(script); }

// Returns a negative code when there is no window to play in, which sends the caller to the
// headless loop. A screenshot run gets 3 instead, since without a window it has no picture to
// write. Otherwise the result is the game's quit code, or 0 if the loop ended in another way.
int RunWindowed(engine::Runtime& rt, const ProgramOptions& o, engine::ScriptRunner& runner,
                engine::ScriptRecorder* recorder) {
    const bool scripted = !o.script.empty();
    const bool shot = !o.screenshot.empty();
    if (!engine::HasDisplay()) {
        if (!shot) return -1;
        engine::Log::Error("screenshot: no display to draw into");
        return 3;
    }
    engine::WindowedHost host;
    engine::WindowedOptions window = WindowSettings();
    // A picture is taken in a plain window even if the content or the player asks for fullscreen.
    if (shot) window.fullscreen = false;
    std::string err;
    if (!host.Open(window, &err)) {
        engine::Log::Error((shot ? "screenshot: " : "window: ") + err);
        return shot ? 3 : -1;
    }
    host.SetQuitHandler([] { engine::KeyValueStore::Current().Flush(); });
    host.KeepFrames(false);  // screenshots draw the shown frame again instead of copying every frame
    // The render system has had no real renderer until now. It only borrows the window's, so it
    // must let go of it before the window closes.
    if (auto* render = engine::RenderSystem::Current()) render->SetRenderer(host.GetRenderer());
    // The callback refers to the local host, while the runner lives on in the caller; it is
    // therefore cleared again at the end.
    runner.SetScreenshooter([&host](const std::string& path) {
        std::string e;
        return host.WriteScreenshot(path, &e) ? std::string() : "a written picture, got " + e;
    });
    // Screenshots and scripts play at the fixed frame time, as headless runs do; play follows the clock.
    const bool fixedStep = shot || scripted;
    const int shotFrames = std::max(3, o.frames.value_or(3));  // a new window may be hidden at first
    auto last = std::chrono::steady_clock::now();
    uint64_t displaySeen = 0;
    if (const auto* display = engine::DisplaySettings::Current()) {
        // Noting the version now keeps FollowDisplay from treating the stored choice as a fresh
        // change on the first frame.
        displaySeen = display->Version();
        // Borderless or fullscreen as the player left it (the window opened at the right size already).
        if (display->Requested() && !shot)
            host.SetDisplay(static_cast<int>(display->Wanted().mode), display->Wanted().width, display->Wanted().height,
                            display->Wanted().vsync);
    }
    int frame = 0;
    const auto started = std::chrono::steady_clock::now();
    auto nextTrace = started;
    while (host.PumpEvents() && !rt.QuitRequested()) {
        // A screenshot run ignores display changes and caps, so its window keeps the size it was
        // opened with.
        const int cap = shot ? 0 : FollowDisplay(host, displaySeen);
        // Fixed-step runs skip this pause, so a script or screenshot goes on in a window without
        // focus.
        if (!fixedStep && !host.Focused()) {
            // The game stands still while the window is in the background (time scale untouched).
            host.WaitForEvents(100);
            // Restarting the clock leaves the time in the background out of the next frame.
            // Without it, the first frame after 30 s away would be measured at 30 s and play the
            // longest step allowed.
            last = std::chrono::steady_clock::now();
            continue;
        }
        if (scripted && !runner.Update()) break;
        if (o.frames && frame >= *o.frames) break;
        if (o.seconds && engine::Time::RealTime() + 1e-9 >= *o.seconds) break;
        // Without a script or a frame count, a screenshot run ends after three frames. With a
        // script, the script's end decides.
        if (shot && !scripted && frame >= shotFrames) break;
        const auto now = std::chrono::steady_clock::now();
        // Real time is capped at 0.1 s per frame: after a 2 s stall the game moves on by 0.1 s and
        // not by one huge step.
        float dt = fixedStep ? o.frameTime : std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
        // The runner has the last word on the length, so a played-back recording repeats its own
        // frame times whatever the clock says.
        dt = runner.TakeFrameTime(dt);
        // Mouse look while the game asks for it and no panel, menu or cinematic shows buttons.
        if (auto* input = engine::InputSystem::Current()) host.SetCursorLocked(input->PointerCaptured());
        // Gets the final dt, the same value that the frame below is played with.
        if (recorder) recorder->BeforeFrame(dt);
        rt.Frame(dt);
        host.Present();
        ++frame;
        if (o.tracePlayer > 0.0 && now >= nextTrace) {
            // The next line is due from now, not from the last due time, so a slow stretch is not
            // followed by a burst. With 0.5, lines are at least half a second apart. The time
            // moves on even if there is no player line to print.
            nextTrace = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(o.tracePlayer));
            if (auto line = game::PlayerTrace::Line()) {
                std::fputs((*line + "\n").c_str(), stdout);
                std::fflush(stdout);  // a driver reads it as it comes
            }
        }
        // Sleeps until a point measured from the start of the frame, so the work done counts
        // towards it: at a cap of 60 a frame has about 16.7 ms, and 5 ms of work leaves 11.7 ms of
        // sleep. The next dt runs from start to start and so includes the sleep.
        if (cap > 0 && !fixedStep)
            std::this_thread::sleep_until(now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                    std::chrono::duration<double>(1.0 / cap)));
    }
    int code = rt.QuitRequested() ? rt.QuitCode() : 0;
    // For measuring a view's speed with a script (bench/render/episode_fps).
    if (scripted)
        engine::Log::Info(fmt::format("window: {} frames in {:.2f} s", frame,
                                      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
    if (shot) {
        // Written after the loop but before the window closes, because the picture is drawn from
        // the frame last shown.
        if (host.WriteScreenshot(o.screenshot, &err)) {
            engine::Log::Info("screenshot written to " + o.screenshot);
        } else {
            engine::Log::Error("screenshot: " + err);
            // Replaces the quit code. Run lets a script's verdict override only 0 and 1, so this
            // failure reaches the caller.
            code = 3;
        }
    }
    // Cleanup order matters: the callback and the borrowed renderer both depend on the host, so
    // they are released before it closes. The caller goes on using the runner and the runtime
    // after this.
    runner.SetScreenshooter(nullptr);
    if (auto* render = engine::RenderSystem::Current()) render->SetRenderer(nullptr);
    host.Close();
    return code;
}

}  // namespace ninenights
