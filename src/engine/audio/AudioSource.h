#pragma once
// A sound emitter on a scene object. Play() starts the clip as the source's main voice (restarting it);
// PlayOneShot() adds a voice that overlaps earlier ones. Volume, pitch and spatial settings apply to
// every voice of the source, loop to the main voice. Disabling the source or deactivating its object
// stops all its voices. Playing needs an AudioSystem in the runtime; without one nothing sounds.
//
// Content: {"type": "AudioSource", "Clip": "PickUp", "Loop": true, "Volume": 0.5, "PlayOnEnable": true}
// where "Clip" names a clip of the clip library.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    static void Describe(Describer<AudioSource>& d);

    void SetClip(std::shared_ptr<const AudioClip> clip);
    // The clip set in code, or the one named in content (looked up in the clip library).
    std::shared_ptr<const AudioClip> Clip();
    const std::string& ClipName() const { return clipName_; }
    void SetClipName(std::string name);

    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float Volume() const;  // 0..1
    void SetVolume(float volume);
    float Pitch() const;  // 0..3
    void SetPitch(float pitch);
    float SpatialBlend() const;  // 0: 2D .. 1: 3D
    void SetSpatialBlend(float blend);
    bool Is3D() const { return SpatialBlend() > 0.0f; }
    float MinDistance() const { return minDistance_; }
    float MaxDistance() const { return maxDistance_; }
    void SetDistances(float minDistance, float maxDistance);
    bool PlayOnEnable() const { return playOnEnable_; }
    void SetPlayOnEnable(bool on) { playOnEnable_ = on; }

    void Play();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    void PlayOneShot(std::string_view clipName, float volumeScale = 1.0f);
    void Stop();
    // True while any voice of this source sounds (main or one-shot).
    bool IsPlaying() const;
    // Seconds into the main voice's clip (0 when it is not playing).
    float Time() const;

    VoiceParams Params() const;

    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;

private:
    void PlayOneShotNamed(std::string clipName) { PlayOneShot(std::string_view(clipName)); }

    std::string clipName_;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;    // units
    float maxDistance_ = 500.0f;  // units
    bool playOnEnable_ = false;
};

}  // namespace engine
