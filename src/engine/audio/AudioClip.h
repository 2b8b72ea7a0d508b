#pragma once
// Sampled sound: interleaved float samples in -1..1, mono or stereo, at its own sample rate. Clips
// are immutable once built and shared (std::shared_ptr<const AudioClip>) by every source playing them,
// including the mixer on the audio thread.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ClipRecipe;

class AudioClip {
public:
    static constexpr int kRecipeRate = 44100;  // Hz, sample rate of synthesised clips
    static constexpr float kMaxWavSeconds = 600.0f;

    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    size_t FrameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    float Length() const {
        return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_);
    }  // seconds
    const std::vector<float>& Samples() const { return samples_; }

    // Renders a recipe (mono, kRecipeRate). The recipe is assumed valid (ClipRecipe::Parse checks it).
    static std::shared_ptr<const AudioClip> FromRecipe(std::string name, const ClipRecipe& recipe);
    // PCM WAV (8/16/32-bit integer or 32-bit float; mono or stereo; more channels are mixed down to
    // stereo). A missing or malformed file gives one error line and null.
    static std::shared_ptr<const AudioClip> FromWavFile(std::string name, const std::string& path);
    static std::shared_ptr<const AudioClip> FromWavBytes(std::string name, std::string_view bytes,
                                                         std::string_view where);
    static std::shared_ptr<const AudioClip> Silent(std::string name, float seconds,
                                                   int sampleRate = kRecipeRate);

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

}  // namespace engine
