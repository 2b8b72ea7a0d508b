/*
 * Builds sound clips from silence, a synthesis recipe or WAV data. FromRecipe adds each layer's
 * wave or noise, shaped by its envelope, into one mono buffer and applies the overall volume last.
 * FromWavFile reads the whole file and hands it to FromWavBytes, where SDL decodes it and converts
 * it to floats at the file's own rate. Each path ends in the constructor, which settles the rate,
 * the channel count and whole frames.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>

#include "engine/audio/ClipRecipe.h"
#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(std::max(1, sampleRate)),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
    assert((channels == 1 || channels == 2) && "AudioClip holds mono or stereo samples");
    // Drops a trailing partial frame: 7 stereo samples become 6.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, float seconds, int sampleRate) {
    // A negative length gives an empty clip; 0.5 s at 48000 Hz gives 24000 frames.
    const size_t frames = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate));
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, 1,
                                             std::vector<float>(frames, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// Synthesis

namespace {

// Envelope level at time t (seconds) into a layer of length d. When attack, decay and release do not
// fit, they shrink in proportion so short blips still start and end at silence.
float EnvelopeAt(const ClipEnvelope& e, float t, float d) {
    float a = e.attack, dc = e.decay, r = e.release;
    const float total = a + dc + r;
    // For example, attack 0.1, decay 0.1 and release 0.2 in a 0.2 s layer total 0.4, so k is 0.5
    // and they become 0.05, 0.05 and 0.1.
    if (total > d && total > 0.0f) {
        const float k = d / total;
        a *= k;
        dc *= k;
        r *= k;
    }
    // A zero attack or decay never reaches its division, because the comparison before it is then
    // false.
    if (t < a) return t / a;
    if (t < a + dc) return 1.0f + (e.sustain - 1.0f) * ((t - a) / dc);
    // Fades from the sustain level, not from 1: with sustain 0.5, release 0.2 and d 1, the level
    // at 0.9 is 0.25.
    if (t > d - r) return r > 0.0f ? e.sustain * std::max(0.0f, (d - t) / r) : 0.0f;
    return e.sustain;
}

float Oscillator(Waveform w, double phase) {  // phase in cycles, 0..1
    switch (w) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(phase * 2.0 * std::numbers::pi));
        case Waveform::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        case Waveform::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5, then falls back through 0 at 0.75.
            return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
        case Waveform::Saw:
            return static_cast<float>(2.0 * phase - 1.0);
        case Waveform::Noise:
            // FromRecipe makes noise itself, as it needs state between samples.
            break;
    }
    return 0.0f;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromRecipe(std::string name, const ClipRecipe& recipe) {
    const double rate = kRecipeRate;
    const size_t frames = static_cast<size_t>(std::ceil(recipe.length * rate));
    std::vector<float> out(frames, 0.0f);
    for (size_t li = 0; li < recipe.layers.size(); ++li) {
        const ClipLayer& L = recipe.layers[li];
        // Capped so that a layer starting past the end gets no samples instead of writing outside
        // the buffer.
        const size_t begin = std::min(frames, static_cast<size_t>(L.start * rate));
        // A length of 0 means up to the recipe's end, and a longer one is cut there: start 0.8 and
        // length 0.5 in a 1 s recipe leave 0.2 s.
        const float lengthSeconds =
            L.length > 0.0f ? std::min(L.length, recipe.length - L.start) : recipe.length - L.start;
        if (lengthSeconds <= 0.0f) continue;
        const size_t count = std::min(frames - begin, static_cast<size_t>(lengthSeconds * rate));
        // Seeded from the recipe and the layer index, so a rebuilt recipe repeats its noise while
        // its layers differ from each other. Seed 2, layer 1 gives 15840.
        std::minstd_rand noise(recipe.seed * 7919u + static_cast<uint32_t>(li) + 1u);
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        float held = uniform(noise);
        double phase = 0.0;
        // The floor keeps the ratio f1 / f0 from dividing by zero.
        const double f0 = std::max(1e-3f, L.frequency);
        // Without a sweep target the ratio is 1 and the pitch holds. From 200 to 800 Hz, the
        // halfway point is at 400 Hz.
        const double f1 = L.sweepTo > 0.0f ? L.sweepTo : f0;
        // Exponential glide (even across octaves): the frequency is multiplied by the same step each sample.
        const double glide = std::pow(f1 / f0, 1.0 / static_cast<double>(count));
        double f = f0;
        for (size_t i = 0; i < count; ++i, f *= glide) {
            const float t = static_cast<float>(i / rate);
            float s;
            if (L.wave == Waveform::Noise) {
                // No frequency means a fresh random value each sample; otherwise a value is held
                // for one cycle, which makes coarser noise. This tests L.frequency because f has
                // been raised above zero.
                if (L.frequency <= 0.0f) {
                    held = uniform(noise);
                } else if ((phase += f / rate) >= 1.0) {
                    phase -= std::floor(phase);
                    held = uniform(noise);
                }
                s = held;
            } else {
                s = Oscillator(L.wave, phase);
                // Adding up phase, rather than computing it from t, keeps the wave continuous
                // while f glides.
                phase += f / rate;
                // Oscillator expects 0..1; without the wrap a square wave would stay at -1.
                phase -= std::floor(phase);
            }
            out[begin + i] += s * L.volume * EnvelopeAt(L.envelope, t, lengthSeconds);
        }
    }
    // Clamped only after all layers are summed and scaled: two peaks of 0.8 at volume 0.5 give
    // 0.8, with no clipping.
    for (float& s : out) s = std::clamp(s * recipe.volume, -1.0f, 1.0f);
    return std::make_shared<const AudioClip>(std::move(name), kRecipeRate, 1, std::move(out));
}

// ---------------------------------------------------------------------------------------------
// WAV, decoded by SDL (it copes with the many ways files get the header wrong), converted to float.

std::shared_ptr<const AudioClip> AudioClip::FromWavFile(std::string name, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("audio: cannot read WAV file '" + path + "'");
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWavBytes(std::move(name), bytes, path);
}

std::shared_ptr<const AudioClip> AudioClip::FromWavBytes(std::string name, std::string_view bytes,
                                                         std::string_view where) {
    const std::string at(where);
    if (bytes.size() < 44) {
        Log::Error("audio: " + at + ": not a WAV file (" + std::to_string(bytes.size()) + " bytes)");
        return nullptr;
    }
    // SDL takes the size as an int, so it must fit before the cast below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        Log::Error("audio: " + at + ": WAV file too large");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream on success and on failure, so it is not closed here.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        Log::Error("audio: " + at + ": malformed WAV (" + SDL_GetError() + ")");
        return nullptr;
    }
    const int channels = wav.channels >= 2 ? 2 : 1;
    std::vector<float> samples;
    // Later failures are collected here instead of returning at once, so that the SDL buffer is
    // freed on every path.
    std::string problem;
    if (wav.freq < 1000 || wav.freq > 384000) {
        problem = "sample rate " + std::to_string(wav.freq) + " Hz is not supported";
    } else {
        SDL_AudioCVT cvt;
        // Source and target rates are equal, so only the sample format and channel count change.
        if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS,
                              static_cast<Uint8>(channels), wav.freq) < 0) {
            problem = std::string("cannot convert its sample format (") + SDL_GetError() + ")";
        } else {
            const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
            // Whole frames only: 10 bytes of 16-bit stereo, at 4 bytes a frame, make 2 frames.
            const size_t frames = frameBytes ? length / frameBytes : 0;
            if (frames == 0) {
                problem = "it holds no samples";
            } else if (static_cast<double>(frames) / wav.freq > kMaxWavSeconds) {
                problem = "longer than " + std::to_string(static_cast<int>(kMaxWavSeconds)) + " seconds";
            } else {
                cvt.len = static_cast<int>(frames * frameBytes);
                // SDL converts in place and the result may be larger than the source: 1000 bytes
                // of 16-bit mono become 2000 as float.
                std::vector<Uint8> work(static_cast<size_t>(cvt.len) *
                                        static_cast<size_t>(std::max(1, cvt.len_mult)));
                std::copy(buffer, buffer + cvt.len, work.begin());
                cvt.buf = work.data();
                if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
                    problem = std::string("conversion failed (") + SDL_GetError() + ")";
                } else {
                    // len_cvt is filled in by SDL_ConvertAudio, so without a conversion the source
                    // length applies.
                    const size_t outBytes =
                        cvt.needed ? static_cast<size_t>(cvt.len_cvt) : static_cast<size_t>(cvt.len);
                    samples.resize(outBytes / sizeof(float));
                    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
                    // Float files can hold NaN or values beyond full scale. NaN needs its own
                    // test, because clamp would let it through.
                    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
                }
            }
        }
    }
    SDL_FreeWAV(buffer);
    if (!problem.empty()) {
        Log::Error("audio: " + at + ": " + problem);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::move(name), wav.freq, channels, std::move(samples));
}

}  // namespace engine
