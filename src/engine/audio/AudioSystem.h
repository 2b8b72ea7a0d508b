#pragma once
// The audio service: owns the clip library, the mixer and the backend. Frame phase 9 (EndFrame): the
// parameters and positions of playing sources and the listener pose go to the mixer, the null backend
// moves time on by the frame's unscaled time (sound plays in real time, not game time), and finished
// voices are removed. Headless runs and unit tests use the null backend.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Component;

enum class AudioBackendKind { Null, Sdl };

struct AudioSystemDef {
    AudioBackendKind backend = AudioBackendKind::Null;
    std::string contentDir = "content";  // the clips document and WAV files are relative to it
    AudioSettings settings{};
};

class AudioSystem final : public Subsystem {
public:
    explicit AudioSystem(AudioSystemDef def = {});
    ~AudioSystem() override;
    const char* Name() const override { return "audio"; }

    // The running runtime's audio service, or null.
    static AudioSystem* Get();

    AudioClipLibrary& Clips() { return clips_; }
    AudioMixer& Mixer() { return mixer_; }
    // "sdl" or "null" (also "null" when the device could not be opened).
    const char* BackendName() const { return backend_->Name(); }

    // Listener pose used while no AudioListener component is enabled.
    void SetListener(const Vec3& position, const Quat& rotation);
    void SetListenerComponent(Component* listener);
    void ClearListenerComponent(Component* listener);

    void EndFrame() override;

private:
    AudioSystemDef def_;
    AudioClipLibrary clips_;
    AudioMixer mixer_;
    std::unique_ptr<AudioBackend> backend_;
    Ref<Component> listener_;
    Vec3 listenerPosition_{0.0f};
    Quat listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
