/*
 * Keeps the list of sounding voices and turns it into stereo samples. Start appends voices, and
 * either Mix or Advance moves them forward through Step, which decides when a voice wraps or ends.
 * Ended and stopped voices are only flagged as finished; Prune or the next Start takes them out of
 * the list. The list, listener and master volume are shared between threads under one mutex, while
 * the start counts are touched outside it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
// A voice within a hundredth of a frame of its end has ended: float frame times summed over many
// frames fall just short of whole clip lengths.
constexpr double kEndSlack = 0.01;
}  // namespace

void AudioMixer::Start(Handle source, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                       bool oneShot, float volumeScale) {
    if (!clip || clip->FrameCount() == 0) return;
    // Counted before the lock, as starts_ belongs to the main thread. Null and empty clips have
    // already returned, so they are not counted.
    if (auto it = starts_.find(clip->Name()); it != starts_.end()) ++it->second;
    else starts_.emplace(clip->Name(), 1);
    std::lock_guard lock(mutex_);
    if (!oneShot) std::erase_if(voices_, [&](const Voice& v) { return v.source == source && !v.oneShot; });
    // Finished voices go before the limit is tested, so that they cannot cost a sounding voice its
    // place.
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
    if (voices_.size() >= maxVoices_) {
        // Serials only grow, so the smallest one marks the voice started first, whether main or
        // one-shot.
        auto oldest = std::min_element(voices_.begin(), voices_.end(),
                                       [](const Voice& a, const Voice& b) { return a.serial < b.serial; });
        voices_.erase(oldest);
    }
    Voice v;
    v.source = source;
    v.clip = std::move(clip);
    v.params = params;
    v.volumeScale = std::max(0.0f, volumeScale);
    v.oneShot = oneShot;
    v.serial = ++serial_;
    voices_.push_back(std::move(v));
}

// Flags main and one-shot voices alike without erasing them, so no clip is released here.
void AudioMixer::StopSource(Handle source) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source) v.finished = true;
}

void AudioMixer::UpdateSource(Handle source, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.source != source) continue;
        // A one-shot must keep loop off even when its source loops, or it would never end.
        const bool loop = v.oneShot ? false : params.loop;
        v.params = params;
        v.params.loop = loop;
    }
}

bool AudioMixer::IsPlaying(Handle source) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == source && !v.finished; });
}

double AudioMixer::MainVoiceTime(Handle source) const {
    std::lock_guard lock(mutex_);
    // Position counts clip frames, so this is the place in the clip and not the time elapsed: at
    // pitch 2, one second of playing reads as 2.
    for (const Voice& v : voices_)
        if (v.source == source && !v.oneShot && !v.finished) return v.position / v.clip->SampleRate();
    return 0.0;
}

std::vector<Handle> AudioMixer::Sources() const {
    std::lock_guard lock(mutex_);
    std::vector<Handle> out;
    for (const Voice& v : voices_)
        if (std::find(out.begin(), out.end(), v.source) == out.end()) out.push_back(v.source);
    return out;
}

size_t AudioMixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

void AudioMixer::SetListener(const Vec3& position, const Quat& rotation) {
    std::lock_guard lock(mutex_);
    listenerPosition_ = position;
    // Panning needs just the right-hand axis, so the full rotation is not kept.
    listenerRight_ = rotation * kRight;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    // Tested for finiteness first, since std::clamp would let NaN through and spoil every mixed
    // sample.
    master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

uint64_t AudioMixer::FramesMixed() const {
    std::lock_guard lock(mutex_);
    return framesMixed_;
}

bool AudioMixer::Step(Voice& v, double frames) const {
    const double length = static_cast<double>(v.clip->FrameCount());
    v.position += frames;
    if (v.position + kEndSlack < length) return true;
    if (v.params.loop) {
        // The remainder keeps the overshoot, so the loop stays in time: 100.5 in a clip of 100
        // frames becomes 0.5.
        v.position = std::fmod(v.position, length);
        return true;
    }
    return false;
}

void AudioMixer::Advance(double seconds) {
    if (seconds <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.finished) continue;
        // Seconds become clip frames: 0.5 s of a 44100 Hz clip at pitch 2 is 44100 frames. Pitch 0
        // holds the voice where it is.
        if (!Step(v, seconds * v.clip->SampleRate() * v.params.pitch)) v.finished = true;
    }
}

// Locks for outside callers. Mix already holds the mutex, which is not recursive, so it must call
// the Locked form directly.
void AudioMixer::SpatialGain(const VoiceParams& p, float& gain, float& pan) const {
    std::lock_guard lock(mutex_);
    SpatialGainLocked(p, gain, pan);
}

void AudioMixer::SpatialGainLocked(const VoiceParams& p, float& gain, float& pan) const {
    gain = 1.0f;
    pan = 0.0f;
    const float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f) return;
    const Vec3 offset = p.position - listenerPosition_;
    const float distance = glm::length(offset);
    const float lo = std::max(0.0f, p.minDistance);
    // Keeps hi above lo, so the division below never has a zero divisor when both distances are
    // equal.
    const float hi = std::max(lo + 1e-3f, p.maxDistance);
    const float attenuation = distance <= lo   ? 1.0f
                              : distance >= hi ? 0.0f
                                               : 1.0f - (distance - lo) / (hi - lo);
    // Blends flat and attenuated level. With distances 1 and 5, a voice 3 units away has
    // attenuation 0.5; at blend 0.5 the gain is 0.5 + 0.25 = 0.75.
    gain = (1.0f - blend) + blend * attenuation;
    // At the listener's own position there is no direction to normalise, so pan stays 0.
    if (distance > 1e-4f) pan = blend * std::clamp(glm::dot(offset / distance, listenerRight_), -1.0f, 1.0f);
}

void AudioMixer::Mix(float* out, int frames, int outputRate) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    if (frames <= 0 || outputRate <= 0) return;
    std::lock_guard lock(mutex_);
    framesMixed_ += static_cast<uint64_t>(frames);
    for (Voice& v : voices_) {
        if (v.finished) continue;
        const AudioClip& clip = *v.clip;
        const std::vector<float>& s = clip.Samples();
        const size_t length = clip.FrameCount();
        const int ch = clip.Channels();
        float gain, pan;
        SpatialGainLocked(v.params, gain, pan);
        gain *= master_ * std::clamp(v.params.volume, 0.0f, 1.0f) * v.volumeScale;
        // Panning lowers the far side and never raises the near one: pan 0.25 gives left 0.75 and
        // right 1, and a centred voice keeps full level on both.
        const float left = gain * std::min(1.0f, 1.0f - pan), right = gain * std::min(1.0f, 1.0f + pan);
        // Clip frames per output frame, which covers both resampling and pitch: a 22050 Hz clip on
        // a 44100 Hz output at pitch 2 steps by 1.
        const double step = static_cast<double>(clip.SampleRate()) / outputRate * v.params.pitch;
        for (int i = 0; i < frames; ++i) {
            // Linear interpolation between neighbouring frames; the last frame holds.
            const size_t i0 = std::min(static_cast<size_t>(v.position), length - 1);
            // A looping voice blends its last frame into frame 0, which avoids a jump at the seam.
            const size_t i1 = i0 + 1 < length ? i0 + 1 : (v.params.loop ? 0 : i0);
            const float f = static_cast<float>(v.position - std::floor(v.position));
            const float l = s[i0 * ch] + (s[i1 * ch] - s[i0 * ch]) * f;
            const float r = ch == 2 ? s[i0 * 2 + 1] + (s[i1 * 2 + 1] - s[i0 * 2 + 1]) * f : l;
            out[i * 2] += l * left;
            out[i * 2 + 1] += r * right;
            if (!Step(v, step)) {
                v.finished = true;
                break;
            }
        }
    }
    // Voices are summed without limit above, so the total is clipped once at the end.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Prune() {
    std::vector<Voice> dead;  // released after the lock: a clip's last owner may be a finished voice
    {
        std::lock_guard lock(mutex_);
        // Live voices keep their order. The finished ones are moved into dead, so their clip
        // pointers change hands without a release under the lock.
        auto it =
            std::stable_partition(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; });
        dead.assign(std::make_move_iterator(it), std::make_move_iterator(voices_.end()));
        voices_.erase(it, voices_.end());
    }
}

uint64_t AudioMixer::StartCount(std::string_view clipName) const {
    auto it = starts_.find(clipName);
    return it == starts_.end() ? 0 : it->second;
}

}  // namespace engine
