#pragma once
// Registers the game-state component types by name for content: "GameManager", "SaveData",
// "SaveNotice", "SoundManager", "AudioClips".
namespace game {
void RegisterStateTypes();
}
