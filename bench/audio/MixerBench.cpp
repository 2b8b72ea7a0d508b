// Cost of one device callback: N voices mixed into 1024 stereo frames (the audio thread holds the
// mixer's lock this long), and of rendering a recipe clip.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipRecipe.h"

using namespace engine;

static void BM_Mix1024Frames(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    AudioMixer mixer(static_cast<size_t>(voices));
    auto clip = AudioClip::Silent("s", 60.0f);
    VoiceParams p;
    p.loop = true;
    p.spatialBlend = 1.0f;
    p.pitch = 1.1f;
    for (int i = 0; i < voices; ++i) mixer.Start(Handle{static_cast<uint32_t>(i + 1), 1}, clip, p, false);
    std::vector<float> out(2 * 1024);
    for (auto _ : state) {
        mixer.Mix(out.data(), 1024, 48000);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Mix1024Frames)->Arg(1)->Arg(16)->Arg(64);

static void BM_RenderOneSecondRecipe(benchmark::State& state) {
    ClipRecipe r;
    r.length = 1.0f;
    r.layers = {ClipLayer{.wave = Waveform::Square, .frequency = 220, .sweepTo = 880},
                ClipLayer{.wave = Waveform::Noise, .frequency = 4000, .volume = 0.3f}};
    for (auto _ : state) benchmark::DoNotOptimize(AudioClip::FromRecipe("b", r));
}
BENCHMARK(BM_RenderOneSecondRecipe);
