#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry::Instance().Register<AudioSource>("AudioSource");
    TypeRegistry::Instance().Register<AudioListener>("AudioListener");
}

}  // namespace engine
