/*
 * Connects a scene component to the mixer. The source holds its settings and a cached clip; Play
 * and PlayOneShot resolve a clip, take a snapshot of the settings through Params and start a voice
 * under the component's handle. Stopping and playback queries go through the same handle, so the
 * source keeps no record of its voices. Without an AudioSystem these calls do nothing or report
 * silence.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
// Needed before each clamp, because std::clamp returns NaN unchanged.
float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
}  // namespace

void AudioSource::Describe(Describer<AudioSource>& d) {
    d.Field("Clip", &AudioSource::clipName_);
    d.Field("Loop", &AudioSource::loop_);
    d.Field("Volume", &AudioSource::volume_);
    d.Field("Pitch", &AudioSource::pitch_);
    d.Field("SpatialBlend", &AudioSource::spatialBlend_);
    d.Field("MinDistance", &AudioSource::minDistance_);
    d.Field("MaxDistance", &AudioSource::maxDistance_);
    d.Field("PlayOnEnable", &AudioSource::playOnEnable_);
    d.Method("Play", &AudioSource::Play);
    d.Method("Stop", &AudioSource::Stop);
    // PlayOneShot is overloaded, so its address alone would be ambiguous; the wrapper with a
    // single signature is registered instead.
    d.Method("PlayOneShot", &AudioSource::PlayOneShotNamed);
}

AudioSource::~AudioSource() {
    // Voices hold their own clip pointer and only a handle to the source, so they would sound on
    // after it is gone.
    if (AudioSystem* a = AudioSystem::Get()) a->Mixer().StopSource(GetHandle());
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    clip_ = std::move(clip);
    clipName_ = clip_ ? clip_->Name() : std::string();
}

void AudioSource::SetClipName(std::string name) {
    clipName_ = std::move(name);
    // Dropping the cached clip makes the next Clip() look the name up in the library.
    clip_.reset();
}

std::shared_ptr<const AudioClip> AudioSource::Clip() {
    // Content can change clipName_ without a setter, so the cached clip counts only while its name
    // still matches.
    if (clip_ && clip_->Name() == clipName_) return clip_;
    clip_.reset();
    if (clipName_.empty()) return nullptr;
    if (AudioSystem* a = AudioSystem::Get()) clip_ = a->Clips().Find(clipName_);
    return clip_;
}

// Content writes the members directly, so the ranges are applied where the values are read.
float AudioSource::Volume() const {
    return std::clamp(Finite(volume_, 1.0f), 0.0f, 1.0f);
}
void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(Finite(v, 1.0f), 0.0f, 1.0f);
}
float AudioSource::Pitch() const {
    return std::clamp(Finite(pitch_, 1.0f), 0.0f, 3.0f);
}
void AudioSource::SetPitch(float p) {
    pitch_ = std::clamp(Finite(p, 1.0f), 0.0f, 3.0f);
}
float AudioSource::SpatialBlend() const {
    return std::clamp(Finite(spatialBlend_, 0.0f), 0.0f, 1.0f);
}
void AudioSource::SetSpatialBlend(float b) {
    spatialBlend_ = std::clamp(Finite(b, 0.0f), 0.0f, 1.0f);
}
void AudioSource::SetDistances(float lo, float hi) {
    minDistance_ = std::max(0.0f, Finite(lo, 1.0f));
    // The upper distance never falls below the lower one: SetDistances(10, 5) stores 10 and 10.
    maxDistance_ = std::max(minDistance_, Finite(hi, 500.0f));
}

VoiceParams AudioSource::Params() const {
    VoiceParams p;
    p.volume = Volume();
    p.pitch = Pitch();
    p.loop = loop_;
    p.spatialBlend = SpatialBlend();
    // Applies the same limits as SetDistances, since these fields may have been written directly.
    p.minDistance = std::max(0.0f, Finite(minDistance_, 1.0f));
    p.maxDistance = std::max(p.minDistance, Finite(maxDistance_, 500.0f));
    p.position = Transform().Position();
    return p;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    AudioSystem* a = AudioSystem::Get();
    if (!a) return;
    // The voice gets a copy of the settings; later changes reach it only through
    // AudioMixer::UpdateSource. If no clip is found, a voice already playing is left alone.
    if (auto clip = Clip()) a->Mixer().Start(GetHandle(), std::move(clip), Params(), false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    if (AudioSystem* a = AudioSystem::Get())
        a->Mixer().Start(GetHandle(), std::move(clip), Params(), true, Finite(volumeScale, 1.0f));
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
    AudioSystem* a = AudioSystem::Get();
    // Tested before the lookup, so an inactive source neither builds a clip nor logs an unknown
    // name.
    if (!a || !IsActiveAndEnabled()) return;
    PlayOneShot(a->Clips().Find(clipName), volumeScale);
}

void AudioSource::Stop() {
    if (AudioSystem* a = AudioSystem::Get()) a->Mixer().StopSource(GetHandle());
}

bool AudioSource::IsPlaying() const {
    AudioSystem* a = AudioSystem::Get();
    return a && a->Mixer().IsPlaying(GetHandle());
}

float AudioSource::Time() const {
    AudioSystem* a = AudioSystem::Get();
    return a ? static_cast<float>(a->Mixer().MainVoiceTime(GetHandle())) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnEnable_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
