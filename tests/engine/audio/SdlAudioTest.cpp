// The real device path, on SDL's dummy driver (no sound card needed; it pulls samples in real time).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

TEST(SdlAudio, DummyDeviceMixesAPlayingClipToItsEnd) {
    // SDL reads this variable when its audio starts, so it must be set before the AudioSystem is
    // added.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Made before the runtime so that startup messages are caught; the last one explains a backend
    // other than "sdl".
    CaptureSink log;
    Runtime runtime;
    AudioSystemDef def;
    def.backend = AudioBackendKind::Sdl;
    def.settings.clipsFile = "";
    def.settings.bufferFrames = 512;
    auto* audio = runtime.AddSubsystem(std::make_unique<AudioSystem>(def));
    ASSERT_STREQ(audio->BackendName(), "sdl") << (log.Lines().empty() ? "" : log.Lines().back().text);
    auto* source = runtime.GetWorld().CreateObject("S")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Silent("blip", 0.1f));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // The device runs in real time, so the test has to wait for it; the deadline turns a stalled
    // device into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source->IsPlaying() && std::chrono::steady_clock::now() < deadline) {
        runtime.Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(source->IsPlaying());
    // 4410 frames are the clip's 0.1 seconds at 44100 Hz.
    EXPECT_GE(audio->Mixer().FramesMixed(), 4410u);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}
