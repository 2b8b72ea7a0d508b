// The SDL audio device: SDL calls MixCallback on its own thread; the mixer's mutex guards the voices.
#include <SDL.h>

#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

class SdlAudioBackend final : public AudioBackend {
public:
    ~SdlAudioBackend() override { Close(); }
    const char* Name() const override { return "sdl"; }

    bool Open(AudioMixer& mixer, const AudioSettings& settings) override {
        Close();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Error(std::string("audio: cannot start SDL audio (") + SDL_GetError() + ")");
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = settings.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(settings.bufferFrames);
        want.callback = &SdlAudioBackend::MixCallback;
        want.userdata = this;
        mixer_ = &mixer;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            Log::Error(std::string("audio: cannot open an audio device (") + SDL_GetError() + ")");
            mixer_ = nullptr;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        rate_ = have.freq;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() override {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        mixer_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Advance(AudioMixer&, double) override {}

private:
    static void MixCallback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlAudioBackend*>(user);
        self->mixer_->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)),
                          self->rate_);
    }

    SDL_AudioDeviceID device_ = 0;
    AudioMixer* mixer_ = nullptr;
    int rate_ = 44100;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend() {
    return std::make_unique<SdlAudioBackend>();
}

}  // namespace engine
