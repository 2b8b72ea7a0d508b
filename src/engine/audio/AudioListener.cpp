/*
 * Registers the component as the audio system's listener on enable and withdraws it on disable, if
 * an AudioSystem exists.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::OnEnable() {
    if (AudioSystem* a = AudioSystem::Get()) a->SetListenerComponent(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* a = AudioSystem::Get()) a->ClearListenerComponent(this);
}

}  // namespace engine
