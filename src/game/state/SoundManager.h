#pragma once
// The sound service: background music (looping) and effects (one-shot) on two audio sources of its
// own object. Reached as SoundManager::Instance() (created on first use, see Singleton). Clips are
// named by the AudioClips fields; "" means no clip and is ignored where a clip is required.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "game/state/Singleton.h"

namespace game {

class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr const char* kSoundsSettingsKey = "sounds_settings_key";

    std::string _defaultBGClip;  // music played by Play()
    bool _soundEnabled = true;   // master switch: when false no effect or music is started
    bool _effectEnabled = true;
    bool _musicEnabled = true;
    engine::Ref<engine::AudioSource> _BGAudioSource;  // music; settings screens set its volume directly
    engine::Ref<engine::AudioSource> _FGAudioSource;  // effects
    float _effectsVolume = 1.0f;                      // 0..1, last value given through SetEffectsVolume
    float _musicVolume = 1.0f;                        // 0..1

    static void Describe(engine::Describer<SoundManager>& d);

    // Once on the effects source, overlapping earlier effects.
    void PlayEffect(const std::string& clip);
    // Replaces the music with `clip`, looping, from its start.
    void PlayBackgroundMusic(const std::string& clip);
    // Starts `clip` on the effects source with the given looping, whatever the master switch.
    void PlayEffect(const std::string& clip, bool loop);
    // Stops the effects source, then plays `clip` on it.
    void PlayVocal(const std::string& clip);
    // Stops the effects source (the argument is not used).
    void StopEffect(const std::string& clip);
    bool IsEffectsPlaying() const;
    void Play();

    bool EnableSounds() const { return _soundEnabled; }
    void SetEnableSounds(bool on);
    bool MusicEnabled() const { return _musicEnabled; }
    void SetMusicEnabled(bool on);
    bool EffectsEnabled() const { return _effectEnabled; }
    void SetEffectsEnabled(bool on);
    void SetEffectsVolume(float volume);  // clamped to 0..1
    void SetMusicVolume(float volume);    // clamped to 0..1
    const std::string& DefaultBGClip() const { return _defaultBGClip; }
    void SetDefaultBGClip(std::string clip) { _defaultBGClip = std::move(clip); }
    void Pause() { SetEnableSounds(false); }
    void Resume() { SetEnableSounds(true); }
    void PersistSetting();

    void OnCreate() override;
    void OnFirstFrame() override;
};

}  // namespace game
