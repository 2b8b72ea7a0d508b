// The episode checks of --check-content over the real content: the gameplay scene built once per
// run, and each episode's navmeshes (with its doors open, in the order they open, with the wave's
// blockers up).
#include <benchmark/benchmark.h>

#include "Registration.h"
#include "engine/content/ContentChecker.h"
#include "game/checks/EpisodeChecker.h"

namespace {

void BM_EpisodeChecks(benchmark::State& state) {
    static const bool built = [] {
        ninenights::RegisterAllTypes();
        return engine::ContentChecker::CheckAll(NN_SOURCE_CONTENT_DIR).empty();
    }();
    if (!built) {
        state.SkipWithError("the content does not build");
        return;
    }
    size_t faults = 0;
    for (auto _ : state) faults = game::EpisodeChecker::CheckAll().size();
    state.counters["faults"] = static_cast<double>(faults);
}
BENCHMARK(BM_EpisodeChecks)->Unit(benchmark::kMillisecond);

}  // namespace
