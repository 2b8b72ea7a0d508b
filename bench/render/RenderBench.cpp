// Frame submission cost: 2,000 mesh objects and 200 canvas elements gathered and painted (null
// renderer, CPU only; goal under 2 ms), the same submitted to OpenGL, the small fixture scene's
// whole frame under the software renderer (for the record), and a night episode view (the shipped
// models, procedural surfaces, lamps, the flashlight and its shadow, a pool of bullet holes, muzzle
// flashes, sky, height fog and bloom) at each quality
// level: its CPU submission (goal under 2 ms) and its frame at 1280x720 (goal: low at 30 FPS or more
// under the software renderer), with the draw calls per frame.
#include <benchmark/benchmark.h>

#include <memory>

#include <cstdlib>
#include <string>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderEffects.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenshotWriter.h"
#include "engine/render/WindowedHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

namespace {

// Builds the scene shared by the CPU and OpenGL submission benchmarks: one camera, a shadowed sun,
// eight point lights and a grid of props. Each prop is its own object with its own MeshRenderer,
// so the count given is the number of renderers to gather.
void BuildCrowd(World& w, int meshes, bool boxesOnly = false) {
    SceneObject* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->Transform().SetPosition({0, 20, -60});
    cam->Transform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject* sun = w.CreateObject("Sun");
    sun->Transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->shadows = true;
    // The lamps stand in a row from x = -40 to x = 30, ten units apart; a range of 12 makes
    // neighbours overlap.
    for (int i = 0; i < 8; ++i) {
        SceneObject* lamp = w.CreateObject("Lamp");
        lamp->Transform().SetPosition({static_cast<float>(i * 10 - 40), 3, 0});
        auto* point = lamp->AddComponent<Light>();
        point->type = LightType::Point;
        point->range = 12;
    }
    const char* shapes[] = {"box", "sphere", "capsule", "cylinder"};
    for (int i = 0; i < meshes; ++i) {
        SceneObject* o = w.CreateObject("Prop");
        // Rows hold 50 props at a spacing of 2, and the integer division i / 50 picks the row.
        // Prop 123 has column 23 and row 2, so it lands at x = -4, z = 4. With 2000 props there
        // are 40 rows, reaching z = 78.
        o->Transform().SetPosition(
            {static_cast<float>(i % 50 - 25) * 2.0f, 0.5f, static_cast<float>(i / 50) * 2.0f});
        auto* r = o->AddComponent<MeshRenderer>();
        // Shapes repeat every 4 props and colours every 7, so 28 props pass before a pair repeats
        // and neighbours in a row differ in both unless only boxes are asked for.
        r->mesh = boxesOnly ? "box" : shapes[i % 4];
        r->color = {0.2f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.4f, 1};
    }
}

// 200 canvas elements: 150 images (a quarter of them filled bars, some radial) and 50 texts, in
// nested panels like the gameplay interface.
void BuildCanvas(World& w) {
    SceneObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* panel = nullptr;
    for (int i = 0; i < 200; ++i) {
        // A new panel starts at every twentieth element, ten in all. The first is made at i = 0,
        // so the panel is set before any element uses it as a parent.
        if (i % 20 == 0) panel = w.CreateObject("Panel", canvas);
        SceneObject* o = w.CreateObject("Element", panel);
        auto* r = o->AddComponent<RectLayout>();
        r->SetAnchors({0, 0}, {0, 0});
        // Twenty columns 60 apart and ten rows 70 apart: element 45 sits in column 5 of row 2, at
        // (340, 180). Size 50 leaves gaps, so elements do not overlap.
        r->SetAnchoredPosition(
            {static_cast<float>(i % 20) * 60.0f + 40, static_cast<float>(i / 20) * 70.0f + 40});
        r->SetSize({50, 50});
        // Remainder 3 of 4 gives 50 texts. Among the 150 images, remainders 1 and 5 of 8 give 25
        // horizontal and 25 radial fills, and the other 100 stay plain.
        if (i % 4 == 3) {
            auto* t = o->AddComponent<Text>();
            t->SetText("Ammo 30/120");
            t->SetFontSize(18);
        } else {
            auto* img = o->AddComponent<Image>();
            if (i % 8 == 1) {
                img->SetFillMethod(FillMethod::Horizontal);
                img->SetFillAmount(0.6f);
            } else if (i % 8 == 5) {
                img->SetFillMethod(FillMethod::Radial360);
                img->SetFillAmount(0.3f);
            }
        }
    }
}

// Measures gathering and painting without a graphics device. Draw() is called directly instead of
// Runtime::Frame, so the other work of a frame stays out of the figure.
void BM_SubmitFrameCpu(benchmark::State& state) {
    Log::SetConsole(false);
    RegisterRenderTypes();
    RegisterUiTypes();
    Runtime runtime;
    runtime.AddSubsystem(std::make_unique<UiSystem>());
    RenderSystem* rs =
        InstallRenderSystem(runtime, std::make_shared<NullRenderer>(NullRenderer::Options{.record = true}));
    BuildCrowd(runtime.GetWorld(), 2000);
    BuildCanvas(runtime.GetWorld());
    for (auto _ : state) {
        rs->Draw();
        // Touching the gathered mesh list keeps the compiler from treating the work behind it as
        // unused.
        benchmark::DoNotOptimize(rs->LastFrame().meshes.data());
    }
    // Read after the loop, from the last frame. Nothing in the scene changes between iterations,
    // so that frame stands for the others, and the counters show whether the workload has the
    // expected size.
    state.counters["meshes"] = static_cast<double>(rs->LastFrame().meshes.size());
    state.counters["canvas_vertices"] = static_cast<double>(rs->LastCanvas().vertices.size());
    state.counters["canvas_texts"] = static_cast<double>(rs->LastCanvas().texts.size());
}
BENCHMARK(BM_SubmitFrameCpu)->Unit(benchmark::kMicrosecond);

// Opens a window for the OpenGL benchmarks, or skips without a display.
struct GlBench {
    // The runtime is declared before the host and so outlives it during destruction. That is why
    // the destructor has to separate the two by hand before the window closes.
    Runtime runtime;
    WindowedHost host;
    RenderSystem* rs = nullptr;
    // On failure the benchmark is already marked as skipped and rs stays null, so the caller must
    // return at once without entering its timing loop.
    bool Open(benchmark::State& state) {
        if (!HasDisplay()) {
            state.SkipWithError("no display: run under xvfb-run");
            return false;
        }
        WindowedOptions o;
        // With vsync on, Present could wait for the display's refresh and the result would show
        // the refresh interval instead of the cost of the frame.
        o.vsync = false;
        std::string error;
        if (!host.Open(o, &error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        rs = InstallRenderSystem(runtime, host.GetRenderer());
        return true;
    }
    ~GlBench() {
        // The render system lets go of the renderer before the host closes. The pointer is null
        // when Open failed, hence the check.
        if (rs) rs->SetRenderer(nullptr);
        host.Close();
    }
};

// state.range(0): 0 the mixed primitives (the software renderer is bound by their vertices), 1
// boxes only (closer to the cost of submitting).
void BM_SubmitFrameOpenGl(benchmark::State& state) {
    Log::SetConsole(false);
    RegisterRenderTypes();
    RegisterUiTypes();
    GlBench b;
    if (!b.Open(state)) return;
    b.runtime.AddSubsystem(std::make_unique<UiSystem>());
    // Argument 1 replaces the mixed shapes by boxes but keeps the object count, so the gap between
    // the two runs comes from the geometry and not from the number of objects.
    BuildCrowd(b.runtime.GetWorld(), 2000, state.range(0) == 1);
    BuildCanvas(b.runtime.GetWorld());
    for (auto _ : state) {
        b.host.PumpEvents();
        b.rs->Draw();
        b.host.Present();
    }
}
// Wall time is used because a software renderer's worker threads and waiting in Present do not
// show up in the CPU time of this thread.
BENCHMARK(BM_SubmitFrameOpenGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unlike the submission benchmark this runs Runtime::Frame, so updating the runtime is part of the
// figure. The scene has one box, a floor, a shadowed sun and a post-process volume.
void BM_FixtureSceneFrameOpenGl(benchmark::State& state) {
    Log::SetConsole(false);
    RegisterRenderTypes();
    GlBench b;
    if (!b.Open(state)) return;
    World& w = b.runtime.GetWorld();
    SceneObject* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->Transform().SetPosition({0, 1, -4});
    cam->AddComponent<Camera>();
    SceneObject* box = w.CreateObject("Box");
    box->Transform().SetPosition({0, 1, 0});
    box->AddComponent<MeshRenderer>()->color = {1, 0, 0, 1};
    w.CreateObject("Floor")->AddComponent<MeshRenderer>()->mesh = "plane";
    SceneObject* sun = w.CreateObject("Sun");
    sun->Transform().SetEulerAngles({50, 20, 0});
    auto* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->shadows = true;
    auto* v = w.CreateObject("Hurt")->AddComponent<PostProcessVolume>();
    v->intensity = 0.7f;
    for (auto _ : state) {
        b.host.PumpEvents();
        // The time step is a fixed 1/60 s whatever the frame really took, so a slow renderer does
        // not change the simulated work.
        b.runtime.Frame(1.0f / 60);
        b.host.Present();
    }
}
BENCHMARK(BM_FixtureSceneFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// An episode's corridor at night as the player starts it: ground and walls with procedural
// surfaces, crates, barrels and trees from the model files, six zombies of eleven model parts, eight
// lamps and the flashlight, the moon with its shadow, sky, height fog and bloom.
void BuildNightEpisode(World& w) {
    // The model names below are relative to the content root, so it is set before any prop is
    // added. Without the environment variable the current directory is taken, and the benchmark
    // must then be started from the directory that holds content.
    const char* root = std::getenv("NN_SOURCE_DIR");
    ContentRoot::Set(std::string(root ? root : ".") + "/content");
    SceneObject* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->Transform().SetPosition({0, 1.7f, 2});
    cam->Transform().LookAt({0, 1.2f, 30});
    cam->AddComponent<Camera>()->farClip = 200;
    // The flashlight is a child of the camera, so it takes over the camera's position and
    // direction without being placed itself.
    SceneObject* torch = w.CreateObject("Flashlight", cam);
    auto* spot = torch->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->range = 30;
    spot->intensity = 1.6f;
    spot->shadows = true;
    SceneObject* moon = w.CreateObject("Moon");
    moon->Transform().SetEulerAngles({50, -30, 0});
    auto* sun = moon->AddComponent<Light>();
    sun->intensity = 0.55f;
    sun->shadows = true;
    auto* look = w.CreateObject("Look")->AddComponent<RenderSettings>();
    look->fog = true;
    look->fogDensity = 0.035f;
    look->fogHeightFalloff = 0.25f;
    look->sky = true;
    look->bloom = 0.8f;
    w.CreateObject("AO")->AddComponent<PostProcessVolume>()->intensity = 0.5f;
    // Position is the centre of the prop and scale its size along each axis for the box
    // primitives; a surface material is optional and the models go without one.
    auto add = [&](const char* mesh, Vec3 at, Vec3 scale, SurfaceMaterial m = SurfaceMaterial::None) {
        SceneObject* o = w.CreateObject("Prop");
        o->Transform().SetPosition(at);
        o->Transform().SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = m;
    };
    // The ground is 1 thick and centred at y = -0.5, so its top is y = 0. The walls are centred at
    // x = -12 and 12 with the same thickness, which puts their inner faces at -11.5 and 11.5,
    // where the bullet holes below are placed.
    add("box", {0, -0.5f, 46}, {24, 1, 92}, SurfaceMaterial::Asphalt);
    add("box", {-12, 3, 46}, {1, 6, 92}, SurfaceMaterial::Brick);
    add("box", {12, 3, 46}, {1, 6, 92}, SurfaceMaterial::Brick);
    // Twelve groups stand 7 units apart from z = 6 to z = 83. Even groups have the crate and the
    // tree on the right and the barrel on the left; odd groups swap the sides.
    for (int i = 0; i < 12; ++i) {
        const float z = 6.0f + static_cast<float>(i) * 7;
        add("models/crate.json", {i % 2 ? -7.0f : 6.0f, 1, z}, Vec3(2));
        add("models/barrel.json", {i % 2 ? 8.0f : -8.0f, 0.6f, z + 2}, {0.8f, 1.2f, 0.8f});
        add("models/tree.json", {i % 2 ? -10.0f : 10.0f, 3, z + 4}, {3, 6, 3});
    }
    const std::pair<const char*, Vec3> parts[] = {
        {"zombie_hips", {0.34f, 0.22f, 0.2f}},      {"zombie_chest", {0.4f, 0.32f, 0.22f}},
        {"zombie_head", {0.22f, 0.26f, 0.24f}},     {"zombie_upperarm", {0.12f, 0.3f, 0.12f}},
        {"zombie_upperarm", {0.12f, 0.3f, 0.12f}},  {"zombie_forearm", {0.1f, 0.28f, 0.1f}},
        {"zombie_forearm", {0.1f, 0.28f, 0.1f}},    {"zombie_thigh", {0.16f, 0.45f, 0.16f}},
        {"zombie_thigh", {0.16f, 0.45f, 0.16f}},    {"zombie_shin", {0.13f, 0.45f, 0.13f}},
        {"zombie_shin", {0.13f, 0.45f, 0.13f}}};
    // Six zombies in three columns, each 6 units further away than the one before. Their parts are
    // simply stacked 0.12 apart with a small sideways shift, not posed: what matters is the load
    // of 6 * 11 = 66 separate mesh objects.
    for (int z = 0; z < 6; ++z) {
        int k = 0;
        for (const auto& [name, scale] : parts) {
            const Vec3 at{static_cast<float>(z % 3) * 3 - 3 + static_cast<float>(k % 2) * 0.2f,
                          0.3f + static_cast<float>(k) * 0.12f, 12.0f + static_cast<float>(z) * 6};
            // The joined name is a temporary that lives only until add returns, so the mesh field
            // has to hold its own copy of the text.
            add((std::string("models/") + name + ".json").c_str(), at, scale);
            ++k;
        }
    }
    // A fight's marks: a full pool of bullet holes on the walls and the ground ahead.
    if (RenderEffects* fx = RenderEffects::Current())
        for (size_t i = 0; i < RenderEffects::kMaxDecals; ++i) {
            // Depth repeats every 16 decals, from z = 6 to 28.5, and i % 3 picks ground, left wall
            // or right wall. Decal 17 gets z = 7.5 and lands on the right wall at x = 11.5, y =
            // 1.8, with its normal facing back into the corridor.
            const float z = 6.0f + static_cast<float>(i % 16) * 1.5f;
            if (i % 3 == 0)
                fx->Decal({0.3f * static_cast<float>(i % 7) - 1, 0, z}, {0, 1, 0});
            else
                fx->Decal({i % 3 == 1 ? -11.5f : 11.5f, 1.0f + 0.1f * static_cast<float>(i % 9), z},
                          {i % 3 == 1 ? 1.0f : -1.0f, 0, 0});
        }
    // Lamps alternate between the sides, 10 units apart in depth from z = 8 to z = 78.
    for (int i = 0; i < 8; ++i) {
        SceneObject* lamp = w.CreateObject("Lamp");
        lamp->Transform().SetPosition({i % 2 ? -9.0f : 9.0f, 4, 8.0f + static_cast<float>(i) * 10});
        auto* point = lamp->AddComponent<Light>();
        point->type = LightType::Point;
        point->color = {1, 0.75f, 0.45f, 1};
        point->intensity = 1.5f;
        point->range = 9;
    }
}

// state.range(0): the quality level.
void BM_NightEpisodeSubmitCpu(benchmark::State& state) {
    Log::SetConsole(false);
    RegisterRenderTypes();
    Runtime runtime;
    RenderSystem* rs =
        InstallRenderSystem(runtime, std::make_shared<NullRenderer>(NullRenderer::Options{.record = true}));
    // The level is set through a static call and not on this runtime, so each night benchmark sets
    // its own before building the scene instead of relying on what ran earlier.
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    BuildNightEpisode(runtime.GetWorld());
    for (auto _ : state) {
        rs->Draw();
        benchmark::DoNotOptimize(rs->LastFrame().meshes.data());
    }
    state.counters["meshes"] = static_cast<double>(rs->LastFrame().meshes.size());
    state.counters["lights"] = static_cast<double>(rs->LastFrame().lights.size());
    state.counters["decals"] = static_cast<double>(rs->LastFrame().decals.size());
    double triangles = 0;
    // Triangles are summed per submitted mesh entry, so a model used by several objects counts
    // once for each entry: two entries of a 12-triangle box add 24.
    for (const RenderMesh& m : rs->LastFrame().meshes) triangles += static_cast<double>(rs->Meshes().Get(m.mesh).TriangleCount());
    state.counters["triangles"] = triangles;
}
// DenseRange includes both ends, which gives one run for each of the levels 0, 1 and 2.
BENCHMARK(BM_NightEpisodeSubmitCpu)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_NightEpisodeFrameOpenGl(benchmark::State& state) {
    Log::SetConsole(false);
    RegisterRenderTypes();
    GlBench b;
    if (!b.Open(state)) return;
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    BuildNightEpisode(b.runtime.GetWorld());
    // Counts frames across the whole loop, so frames 0, 6, 12 and so on fire a flash. The reported
    // time is an average over frames that start a flash and frames that do not.
    int frame = 0;
    for (auto _ : state) {
        // The player firing a rifle: a muzzle flash every sixth frame.
        if (frame++ % 6 == 0) b.rs->Effects().MuzzleFlash({0.2f, 1.5f, 2.6f}, 1);
        b.host.PumpEvents();
        b.runtime.Frame(1.0f / 60);
        b.host.Present();
    }
    // The draw statistics exist only on the OpenGL renderer. If the host supplied another kind the
    // cast gives null and the counters report 0.
    auto gl = std::dynamic_pointer_cast<GlRenderer>(b.host.GetRenderer());
    state.counters["draw_calls"] = gl ? gl->DrawCalls() : 0;
    state.counters["triangles"] = gl ? static_cast<double>(gl->Triangles()) : 0;
    // A plain rate, iterations divided by time: 200 frames in 5 s give 40. Because the benchmark
    // is registered with UseRealTime, this is wall time and so the frame rate a player would see.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NightEpisodeFrameOpenGl)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
