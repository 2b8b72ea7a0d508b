#include "game/state/GameSounds.h"

#include "game/state/SoundManager.h"

namespace game {

void GameSounds::Effect(Clip clip) {
    AudioClips* clips = AudioClips::Instance();
    if (!clips) return;
    if (SoundManager* s = SoundManager::Instance()) s->PlayEffect(clips->*clip);
}

void GameSounds::Music(Clip clip) {
    AudioClips* clips = AudioClips::Instance();
    if (!clips) return;
    if (SoundManager* s = SoundManager::Instance()) s->PlayBackgroundMusic(clips->*clip);
}

}  // namespace game
