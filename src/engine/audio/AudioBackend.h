#pragma once
// Where mixed sound goes. A device backend pulls samples from the mixer on its own thread; the null
// backend has no device and moves the mixer's clock forward by the frame's unscaled time, so playing
// state (IsPlaying, Time) behaves the same with or without sound.
#include <memory>

namespace engine {

class AudioMixer;
struct AudioSettings;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // False (with one error line) when the device cannot be opened.
    virtual bool Open(AudioMixer& mixer, const AudioSettings& settings) = 0;
    virtual void Close() = 0;
    // Once per frame, main thread: seconds of unscaled time that passed.
    virtual void Advance(AudioMixer& mixer, double seconds) = 0;
};

class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    bool Open(AudioMixer&, const AudioSettings&) override { return true; }
    void Close() override {}
    void Advance(AudioMixer& mixer, double seconds) override;
};

// The SDL audio device (stereo float); defined in SdlAudioBackend.cpp so SDL stays out of headers.
std::unique_ptr<AudioBackend> MakeSdlAudioBackend();

}  // namespace engine
