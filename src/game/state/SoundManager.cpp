/*
 * Plays music and effects through two audio sources added to its own object, and keeps the
 * switches and volumes that act on them. Creation adds the sources and reads the stored sound
 * switch; the first frame then takes the volumes from the game data. Except for the effect call
 * with a loop argument, play requests check the master switch first. Setters for switches and
 * volumes store the value and pass it on to a source at once, but the sound switch reaches the
 * store only through PersistSetting.
 */
#include "game/state/SoundManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameManager.h"

namespace game {

namespace {
std::string Lower(std::string s) {
    // Each byte is passed as unsigned char because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
// NaN and infinities become full volume, as clamp alone would not remove a NaN; finite input is
// clamped, so 1.7 gives 1 and -0.2 gives 0.
float Volume01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

void SoundManager::Describe(engine::Describer<SoundManager>& d) {
    d.Field("_defaultBGClip", &SoundManager::_defaultBGClip);
    d.Field("_soundEnabled", &SoundManager::_soundEnabled);
    d.Field("_effectEnabled", &SoundManager::_effectEnabled);
    d.Field("_musicEnabled", &SoundManager::_musicEnabled);
    d.Field("_BGAudioSource", &SoundManager::_BGAudioSource);
    d.Field("_FGAudioSource", &SoundManager::_FGAudioSource);
    d.Field("_effectsVolume", &SoundManager::_effectsVolume);
    d.Field("_musicVolume", &SoundManager::_musicVolume);
    // Bindings pass the clip by its library name.
    using ClipCall = void (SoundManager::*)(const std::string&);
    // PlayEffect is overloaded, so the cast is needed to select the one-argument form.
    d.Method("PlayEffect", static_cast<ClipCall>(&SoundManager::PlayEffect));
    d.Method("PlayBackgroundMusic", &SoundManager::PlayBackgroundMusic);
    d.Method("PlayVocal", &SoundManager::PlayVocal);
    d.Method("StopEffect", &SoundManager::StopEffect);
    d.Method("Create", &SoundManager::Create);
    d.Method("Play", &SoundManager::Play);
    d.Method("Pause", &SoundManager::Pause);
    d.Method("Resume", &SoundManager::Resume);
    d.Method("PersistSetting", &SoundManager::PersistSetting);
    // From here on the registered names lack the Set prefix but are bound to the setters: calling
    // "EnableSounds" by name changes the switch rather than reading it.
    d.Method("EnableSounds", &SoundManager::SetEnableSounds);
    d.Method("MusicEnabled", &SoundManager::SetMusicEnabled);
    d.Method("EffectsEnabled", &SoundManager::SetEffectsEnabled);
    d.Method("EffectsVolume", &SoundManager::SetEffectsVolume);
    d.Method("MusicVolume", &SoundManager::SetMusicVolume);
    d.Method("DefaultBGClip", &SoundManager::SetDefaultBGClip);
}

void SoundManager::OnCreate() {
    // Effects first, then music.
    _FGAudioSource = Object().AddComponent<engine::AudioSource>();
    _BGAudioSource = Object().AddComponent<engine::AudioSource>();
    const std::string current = _soundEnabled ? "True" : "False";
    // The present switch serves as the default, so a missing key leaves it unchanged. The text is
    // compared in lower case, but the original spelling is kept for the error message.
    const std::string text = engine::KeyValueStore::Current().GetString(kSoundsSettingsKey, current);
    const std::string lower = Lower(text);
    if (lower == "true") {
        _soundEnabled = true;
    } else if (lower == "false") {
        _soundEnabled = false;
    } else {
        engine::Log::Error(std::string("SoundManager: \"") + kSoundsSettingsKey + "\" holds \"" + text +
                           "\", which is not True or False; the sound switch stays " + current);
    }
}

void SoundManager::OnFirstFrame() {
    GameManager* gm = GameManager::instance();
    // Without game data both sources keep the volume they have. With it, the values go straight to
    // the sources, and _effectsVolume and _musicVolume are not updated.
    if (!gm || !gm->GData) return;
    if (auto* fg = _FGAudioSource.Get()) fg->SetVolume(gm->GData->Sound);
    if (auto* bg = _BGAudioSource.Get()) bg->SetVolume(gm->GData->Music);
}

void SoundManager::PlayEffect(const std::string& clip) {
    if (!_soundEnabled || clip.empty()) return;
    if (auto* fg = _FGAudioSource.Get()) fg->PlayOneShot(clip);
}

void SoundManager::PlayBackgroundMusic(const std::string& clip) {
    if (!_soundEnabled || clip.empty()) return;
    auto* bg = _BGAudioSource.Get();
    if (!bg) return;
    bg->SetClipName(clip);
    bg->SetLoop(true);
    bg->Play();
}

void SoundManager::PlayEffect(const std::string& clip, bool loop) {
    auto* fg = _FGAudioSource.Get();
    if (!fg) return;
    // This sets the source's own clip, unlike the one-shot form, so it replaces a clip set by an
    // earlier call here or by PlayVocal.
    fg->SetClipName(clip);
    fg->SetLoop(loop);
    fg->Play();
}

void SoundManager::PlayVocal(const std::string& clip) {
    if (!_soundEnabled || clip.empty()) return;
    auto* fg = _FGAudioSource.Get();
    if (!fg) return;
    fg->Stop();
    fg->SetClipName(clip);
    fg->Play();
}

void SoundManager::StopEffect(const std::string&) {
    if (auto* fg = _FGAudioSource.Get()) fg->Stop();
}

bool SoundManager::IsEffectsPlaying() const {
    auto* fg = _FGAudioSource.Get();
    return fg && fg->IsPlaying();
}

void SoundManager::Play() {
    if (_defaultBGClip.empty()) {
        engine::Log::Warning("Default Audio Clip is required for SoundManager ");
        return;
    }
    PlayBackgroundMusic(_defaultBGClip);
}

// Acts on both sources as well as on the flag that gates later play calls. Pause and Resume come
// through here, and neither writes the store.
void SoundManager::SetEnableSounds(bool on) {
    _soundEnabled = on;
    if (auto* bg = _BGAudioSource.Get()) bg->SetEnabled(on);
    if (auto* fg = _FGAudioSource.Get()) fg->SetEnabled(on);
}

void SoundManager::SetMusicEnabled(bool on) {
    _musicEnabled = on;
    if (auto* bg = _BGAudioSource.Get()) bg->SetEnabled(on);
}

void SoundManager::SetEffectsEnabled(bool on) {
    _effectEnabled = on;
    if (auto* fg = _FGAudioSource.Get()) fg->SetEnabled(on);
}

void SoundManager::SetEffectsVolume(float volume) {
    // The clamped value is both stored and applied, so after a call with 1.5 the field and the
    // source both get 1.
    _effectsVolume = Volume01(volume);
    if (auto* fg = _FGAudioSource.Get()) fg->SetVolume(_effectsVolume);
}

void SoundManager::SetMusicVolume(float volume) {
    _musicVolume = Volume01(volume);
    if (auto* bg = _BGAudioSource.Get()) bg->SetVolume(_musicVolume);
}

void SoundManager::PersistSetting() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    // Uses the two words that OnCreate accepts; the flush comes after the set so that it covers
    // the new value.
    store.SetString(kSoundsSettingsKey, _soundEnabled ? "True" : "False");
    store.Flush();
}

}  // namespace game
