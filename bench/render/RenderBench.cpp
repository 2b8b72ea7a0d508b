// Frame submission cost: 2,000 mesh objects and 200 canvas elements gathered and painted (null
// renderer, CPU only; goal under 2 ms), the same submitted to OpenGL, and the small fixture scene's
// whole frame under the software renderer (for the record).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PostProcessVolume.h"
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

void BuildCrowd(World& w, int meshes, bool boxesOnly = false) {
    SceneObject* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->Transform().SetPosition({0, 20, -60});
    cam->Transform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject* sun = w.CreateObject("Sun");
    sun->Transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->shadows = true;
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
        o->Transform().SetPosition(
            {static_cast<float>(i % 50 - 25) * 2.0f, 0.5f, static_cast<float>(i / 50) * 2.0f});
        auto* r = o->AddComponent<MeshRenderer>();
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
        if (i % 20 == 0) panel = w.CreateObject("Panel", canvas);
        SceneObject* o = w.CreateObject("Element", panel);
        auto* r = o->AddComponent<RectLayout>();
        r->SetAnchors({0, 0}, {0, 0});
        r->SetAnchoredPosition(
            {static_cast<float>(i % 20) * 60.0f + 40, static_cast<float>(i / 20) * 70.0f + 40});
        r->SetSize({50, 50});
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
        benchmark::DoNotOptimize(rs->LastFrame().meshes.data());
    }
    state.counters["meshes"] = static_cast<double>(rs->LastFrame().meshes.size());
    state.counters["canvas_vertices"] = static_cast<double>(rs->LastCanvas().vertices.size());
    state.counters["canvas_texts"] = static_cast<double>(rs->LastCanvas().texts.size());
}
BENCHMARK(BM_SubmitFrameCpu)->Unit(benchmark::kMicrosecond);

// Opens a window for the OpenGL benchmarks, or skips without a display.
struct GlBench {
    Runtime runtime;
    WindowedHost host;
    RenderSystem* rs = nullptr;
    bool Open(benchmark::State& state) {
        if (!HasDisplay()) {
            state.SkipWithError("no display: run under xvfb-run");
            return false;
        }
        WindowedOptions o;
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
    BuildCrowd(b.runtime.GetWorld(), 2000, state.range(0) == 1);
    BuildCanvas(b.runtime.GetWorld());
    for (auto _ : state) {
        b.host.PumpEvents();
        b.rs->Draw();
        b.host.Present();
    }
}
BENCHMARK(BM_SubmitFrameOpenGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        b.runtime.Frame(1.0f / 60);
        b.host.Present();
    }
}
BENCHMARK(BM_FixtureSceneFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
