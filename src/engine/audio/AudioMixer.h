#pragma once
// The voices that are sounding, shared by the main thread (start, stop, parameters) and the audio
// device's thread (Mix). Every call takes one mutex; a device callback mixing 64 voices x 1024 frames
// holds it about 0.3 ms (release build; 21 ms of sound at 48 kHz). Output is interleaved stereo float.
//
// Time moves forward either by Mix (a device pulling samples) or by Advance (no device: the same
// playing state by clip length and elapsed time). Finished voices are marked by either and removed by
// Prune on the main thread, so clip memory is never released on the audio thread.
#include <cstdint>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioClip;

struct VoiceParams {
    float volume = 1.0f;         // 0..1, the source's volume
    float pitch = 1.0f;          // playback rate, 0..3
    bool loop = false;           // main voice only; one-shots never loop
    float spatialBlend = 0.0f;   // 0: flat 2D, 1: fully attenuated by distance and panned
    float minDistance = 1.0f;    // units; full level inside
    float maxDistance = 500.0f;  // units; silent beyond (linear roll-off in between)
    Vec3 position{0.0f};         // world position of the source
};

class AudioMixer {
public:
    explicit AudioMixer(size_t maxVoices = 64) : maxVoices_(maxVoices == 0 ? 1 : maxVoices) {}

    // The main voice of a source replaces its previous main voice; one-shots add a voice each and
    // overlap. Over the voice limit the oldest voice is dropped.
    void Start(Handle source, std::shared_ptr<const AudioClip> clip, const VoiceParams& params, bool oneShot,
               float volumeScale = 1.0f);
    void StopSource(Handle source);
    // Parameters of every voice of the source (loop: main voice only).
    void UpdateSource(Handle source, const VoiceParams& params);
    bool IsPlaying(Handle source) const;
    // Seconds into the main voice's clip; 0 when it has none.
    double MainVoiceTime(Handle source) const;
    // Sources with at least one voice (finished or not), for the per-frame parameter pass.
    std::vector<Handle> Sources() const;
    size_t VoiceCount() const;  // unfinished voices
    // Times a clip (by name) was started since the mixer was made; main thread (scripts).
    uint64_t StartCount(std::string_view clipName) const;
    const std::map<std::string, uint64_t, std::less<>>& StartCounts() const { return starts_; }

    void SetListener(const Vec3& position, const Quat& rotation);
    void SetMasterVolume(float volume);

    void Advance(double seconds);
    void Mix(float* stereoOut, int frames, int outputRate);
    void Prune();
    uint64_t FramesMixed() const;

    // Gain (0..1) and pan (-1 left .. 1 right) of a voice at `position` for the current listener.
    void SpatialGain(const VoiceParams& p, float& gain, float& pan) const;

private:
    struct Voice {
        Handle source;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        float volumeScale = 1.0f;
        bool oneShot = false;
        bool finished = false;
        double position = 0;  // frames into the clip
        uint64_t serial = 0;
    };
    bool Step(Voice& v, double frames) const;  // false once a voice without loop runs out
    void SpatialGainLocked(const VoiceParams& p, float& gain, float& pan) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::map<std::string, uint64_t, std::less<>> starts_;  // main thread only
    size_t maxVoices_;
    uint64_t serial_ = 0;
    uint64_t framesMixed_ = 0;
    float master_ = 1.0f;
    Vec3 listenerPosition_{0.0f};
    Vec3 listenerRight_{1.0f, 0.0f, 0.0f};
};

}  // namespace engine
