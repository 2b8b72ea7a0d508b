#pragma once
// Registers the game-state component types by name for content: "GameManager", "SaveData",
// "SaveNotice", "SoundManager", "AudioClips"; and the engine's interface types, which the save notice
// in the bootstrap template is made of.
namespace game {
void RegisterStateTypes();
}
