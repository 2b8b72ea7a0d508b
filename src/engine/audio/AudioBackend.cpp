/*
 * Forwards the null backend's elapsed seconds straight to the mixer.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

void NullAudioBackend::Advance(AudioMixer& mixer, double seconds) {
    mixer.Advance(seconds);
}

}  // namespace engine
