// Frame dispatch, routine resumption and scene loading costs of the core runtime.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentRoot.h"
#include "engine/content/ContentScenes.h"
#include "engine/content/ContentSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {
// The work per call is a single increment, so the timing shows the dispatch around it. `speed`
// gives the scene loader a described field to fill.
class Ticker : public Component {
public:
    int ticks = 0;
    float speed = 1;
    void OnFrame() override { ++ticks; }
    static void Describe(Describer<Ticker>& d) { d.Field("speed", &Ticker::speed); }
};

// The loop never finishes, so each routine is there to be resumed on every pass.
class Sleeper : public Component {
public:
    int wakes = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            ++wakes;
        }
    }
};
}  // namespace

// Whole frames with N live components; the reported figure is per component.
static void BM_FrameDispatch(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) rt.GetWorld().CreateObject("T")->AddComponent<Ticker>();
    // One full frame first keeps any first-frame work out of the timing.
    rt.Frame(1.0f / 60);
    for (auto _ : state) rt.GetWorld().RunFrame();
    state.SetItemsProcessed(state.iterations() * n);
    // Rate plus invert yields seconds per component: 10000 components in 0.2 ms give 2e-8, which
    // the console prints as 20n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000);

static void BM_ResumeRoutines(benchmark::State& state) {
    Runtime rt;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* s = rt.GetWorld().CreateObject("S")->AddComponent<Sleeper>();
        s->StartRoutine(s->Loop());
    }
    auto& clock = Time::Mutable();
    for (auto _ : state) {
        // No Runtime::Frame runs in this loop, so the frame count is advanced by hand before the
        // routines are resumed.
        ++clock.frames;
        rt.Routines().ResumeReady();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000);

static void BM_LoadScene5000(benchmark::State& state) {
    // The scene written below names its components "BenchTicker", so the type must be registered
    // before the load.
    TypeRegistry::Instance().Register<Ticker>("BenchTicker");
    const std::string dir = std::filesystem::temp_directory_path().string() + "/nn_bench_content";
    std::filesystem::create_directories(dir + "/scenes");
    std::ofstream(dir + "/settings.json") << "{}";
    {
        // The inner scope closes the stream, so the whole file is on disk before a scene is loaded
        // from it.
        std::ofstream f(dir + "/scenes/Big.json");
        f << "{\"objects\":[";
        for (int i = 0; i < 5000; ++i) {
            if (i) f << ",";
            f << "{\"name\":\"O" << i << "\",\"position\":[" << i << ",0,0],\"components\":[{\"type\":\"BenchTicker\",\"speed\":2}]}";
        }
        f << "]}";
    }
    // The root has to be set before Reload, so that the settings come from the folder just
    // written.
    ContentRoot::Set(dir);
    ContentSettings::Reload();
    // Outlives every Runtime below, which receives only its address.
    ContentScenes scenes;
    for (auto _ : state) {
        // A new Runtime per pass means each load starts from an empty world; its construction and
        // destruction are timed as well.
        Runtime rt;
        rt.Scenes().SetSource(&scenes);
        rt.Scenes().Load("Big");
        // Called directly, so the load completes without running a frame.
        rt.Scenes().ApplyPending();
        benchmark::DoNotOptimize(rt.GetWorld().Roots().size());
    }
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);
