#pragma once
// Registers the audio components by name for content: "AudioSource", "AudioListener".
namespace engine {
void RegisterAudioTypes();
}
