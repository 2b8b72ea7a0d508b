// Cost of advancing running tweens, per frame (goal: 10,000 tweens under 1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct Scene {
    Runtime runtime;
    TweenSystem* tweens = runtime.AddSubsystem(std::make_unique<TweenSystem>());
    std::vector<SceneObject*> objects;
    std::vector<float> values;
    explicit Scene(int n) : values(static_cast<size_t>(n), 0.0f) {
        for (int i = 0; i < n; ++i) objects.push_back(runtime.GetWorld().CreateObject("T"));
    }
};

// One kind on every object; long durations so they all keep running.
void BM_ScaleTweens(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    for (SceneObject* o : s.objects) Tweens::Scale(o->Transform(), 2.0f, 1e6f).SetEase(Ease::OutBounce);
    for (auto _ : state) s.tweens->Tweens(kFrame, kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScaleTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The game's mix: scale, local move, local rotation and a value tween through lambdas.
void BM_MixedTweens(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    for (size_t i = 0; i < s.objects.size(); ++i) {
        Transform& t = s.objects[i]->Transform();
        switch (i % 4) {
            case 0: Tweens::Scale(t, 1.2f, 1e6f); break;
            case 1: Tweens::LocalMove(t, {1, 2, 3}, 1e6f); break;
            case 2: Tweens::LocalRotate(t, Vec3(0, 90, 0), 1e6f); break;
            default: {
                float* v = &s.values[i];
                Tweens::FloatTo(*s.objects[i], [v] { return *v; }, [v](float x) { *v = x; }, 60.0f, 1e6f);
            }
        }
    }
    for (auto _ : state) s.tweens->Tweens(kFrame, kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MixedTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Chains: every tween lasts 0.1 s and starts the next from its completion (slots are reused).
void BM_ChainedTweens(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    struct Chain {
        static void Step(SceneObject* o, bool up) {
            Tweens::Scale(o->Transform(), up ? 1.2f : 1.0f, 0.1f).OnComplete([o, up] { Step(o, !up); });
        }
    };
    for (SceneObject* o : s.objects) Chain::Step(o, true);
    for (auto _ : state) s.tweens->Tweens(kFrame, kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainedTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole runtime frame with 10,000 tweens, for the tween phase in context.
void BM_FrameWithTweens(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    for (SceneObject* o : s.objects) Tweens::LocalMove(o->Transform(), {0, 1, 0}, 1e6f);
    for (auto _ : state) s.runtime.Frame(kFrame);
    state.counters["tween_ms"] = s.runtime.Timings().tweens;
}
BENCHMARK(BM_FrameWithTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace
