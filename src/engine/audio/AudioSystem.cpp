#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem(AudioSystemDef def)
    : def_(std::move(def)), mixer_(static_cast<size_t>(def_.settings.maxVoices)) {
    mixer_.SetMasterVolume(def_.settings.masterVolume);
    if (!def_.settings.clipsFile.empty()) clips_.Load(def_.contentDir, def_.settings.clipsFile);
    if (def_.backend == AudioBackendKind::Sdl) {
        backend_ = MakeSdlAudioBackend();
        if (!backend_->Open(mixer_, def_.settings)) backend_.reset();  // the error is logged; play silently
    }
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioSystem::~AudioSystem() {
    backend_->Close();
}

AudioSystem* AudioSystem::Get() {
    return Runtime::Exists() ? Runtime::Current().Find<AudioSystem>() : nullptr;
}

void AudioSystem::SetListener(const Vec3& position, const Quat& rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void AudioSystem::SetListenerComponent(Component* listener) {
    listener_ = listener;
}

void AudioSystem::ClearListenerComponent(Component* listener) {
    if (listener_.Get() == listener) listener_.Reset();
}

void AudioSystem::EndFrame() {
    if (Component* l = listener_.Get())
        mixer_.SetListener(l->Transform().Position(), l->Transform().Rotation());
    else
        mixer_.SetListener(listenerPosition_, listenerRotation_);

    for (Handle h : mixer_.Sources()) {
        auto* source = dynamic_cast<AudioSource*>(Registry::Resolve(h));
        if (!source || !source->IsActiveAndEnabled())
            mixer_.StopSource(h);
        else
            mixer_.UpdateSource(h, source->Params());
    }
    backend_->Advance(mixer_, Time::UnscaledDeltaTime());
    mixer_.Prune();
}

}  // namespace engine
