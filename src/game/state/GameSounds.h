#pragma once
// The usual way every Part plays one of the named sounds: the AudioClips clip through the sound
// service, as an effect or as the background music.
//
//     GameSounds::Effect(&AudioClips::PickUp);
//     GameSounds::Music(&AudioClips::GamePlayClip);
//
// Without a live AudioClips (a scene that holds none) nothing plays; the sound service is created on
// first use as usual.
#include <string>

#include "game/state/AudioClips.h"

namespace game {

class GameSounds {
public:
    using Clip = std::string AudioClips::*;
    static void Effect(Clip clip);
    static void Music(Clip clip);
};

}  // namespace game
