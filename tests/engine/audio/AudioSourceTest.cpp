/*
 * Drives an AudioSource on the null backend and checks when its voices start, overlap, end and
 * stop. Frames steps the runtime, which moves playback on; the tests then ask the source for its
 * state and the mixer for its number of voices. Many checks follow a call with no frame in
 * between, so stopping, restarting and disabling must take effect at once. The frame counts come
 * from one relation: the half-second clip lasts 30 frames at normal pitch.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// A runtime with the null audio backend and one source; clips are silence of a given length.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        AudioSystemDef def;
        def.settings.clipsFile = "";
        audio = runtime.AddSubsystem(std::make_unique<AudioSystem>(def));
        object = runtime.GetWorld().CreateObject("Speaker");
        source = object->AddComponent<AudioSource>();
        half = AudioClip::Silent("half", 0.5f);
        // Puts the clip in the library as well, so that a source can find it by the name "half".
        audio->Clips().Add(half);
    }
    // Fixed steps make playback positions independent of how fast the test itself runs.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
    }

    Runtime runtime;
    // The three raw pointers belong to the runtime and its world. After the object is destroyed,
    // object and source must not be used.
    AudioSystem* audio;
    SceneObject* object;
    AudioSource* source;
    std::shared_ptr<const AudioClip> half;
};
}  // namespace

TEST_F(AudioSourceTest, PlaysForTheClipLengthInUnscaledTime) {
    EXPECT_STREQ(audio->BackendName(), "null");
    source->SetClip(half);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Time::SetTimeScale(0.0f);  // a paused game does not stop sound
    // 15 frames are 0.25 s, 14 more make 29 and the clip still plays, and the 30th reaches 0.5 s
    // and ends it.
    Frames(15);
    EXPECT_NEAR(source->Time(), 0.25f, 1e-3f);
    Frames(14);
    EXPECT_TRUE(source->IsPlaying());
    Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStopped) {
    source->SetClip(half);
    source->SetLoop(true);
    source->Play();
    Frames(100);
    EXPECT_TRUE(source->IsPlaying());
    // 100 frames are 1.667 s: three full passes of 0.5 s and 0.167 s into the fourth.
    EXPECT_NEAR(source->Time(), std::fmod(100.0f / 60.0f, 0.5f), 1e-3f);
    source->SetLoop(false);  // applies to the playing voice: it ends at the end of this pass
    // 20 frames add 0.333 s to the 0.167 s already played, which just reaches the end of the pass.
    Frames(20);
    EXPECT_FALSE(source->IsPlaying());
    source->SetLoop(true);
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndPlayRestartsTheMainVoice) {
    auto shortClip = AudioClip::Silent("short", 0.2f);
    source->PlayOneShot(half);
    // The second one-shot starts 6 frames after the first, so it also ends 6 frames later.
    Frames(6);
    source->PlayOneShot(half, 0.5f);
    EXPECT_EQ(audio->Mixer().VoiceCount(), 2u);  // the second did not cut the first
    Frames(24);                                  // the first ends at 0.5 s
    EXPECT_EQ(audio->Mixer().VoiceCount(), 1u);
    // No clip is set on the source yet, so IsPlaying must count one-shots as well as the main
    // voice.
    EXPECT_TRUE(source->IsPlaying());
    Frames(6);
    EXPECT_FALSE(source->IsPlaying());

    source->SetClip(half);
    source->Play();
    Frames(12);
    source->PlayOneShot(shortClip);
    source->Play();  // restarts from the start; the one-shot goes on
    EXPECT_EQ(source->Time(), 0.0f);
    // The restarted main voice and the one-shot. Had Play added a voice instead of restarting,
    // there would be three.
    EXPECT_EQ(audio->Mixer().VoiceCount(), 2u);
    source->Stop();  // stops one-shots too
    EXPECT_EQ(audio->Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DisabledInactiveOrDestroyedSourcesAreSilent) {
    source->SetClip(half);
    source->SetEnabled(false);
    // Both ways of starting are ignored while disabled, and enabling the source later does not
    // make up for them.
    source->Play();
    source->PlayOneShot(half);
    EXPECT_FALSE(source->IsPlaying());

    source->SetEnabled(true);
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());

    source->SetEnabled(true);
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());

    object->SetActive(true);
    source->PlayOneShot(half);
    // Taken before the destruction, because the mixer is asked by handle once the source itself is
    // gone.
    const Handle h = source->GetHandle();
    runtime.GetWorld().Destroy(object);
    Frames(1);
    EXPECT_FALSE(audio->Mixer().IsPlaying(h));
    EXPECT_EQ(audio->Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnEnableAndClipsByNameFromContent) {
    RegisterAudioTypes();
    const ComponentType* type = TypeRegistry::Instance().Find("AudioSource");
    ASSERT_TRUE(type);
    ASSERT_TRUE(type->info->FindField("Volume"));
    ASSERT_TRUE(type->info->FindMethod("PlayOneShot"));

    SceneObject* o = runtime.GetWorld().CreateObject("Music");
    // Inactive while it is set up, so that enabling happens only after the clip name and the flag
    // are in place. SetActive(true) then starts playback.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->SetClipName("half");
    s->SetPlayOnEnable(true);
    o->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());

    CaptureSink log;
    s->SetClipName("missing");
    // Played twice to show that an unknown name is logged once.
    s->Play();
    s->Play();
    EXPECT_EQ(log.Count("audio: unknown clip 'missing'"), 1u);
}

TEST_F(AudioSourceTest, VolumeAndPitchAreClampedAndPitchScalesTime) {
    source->SetVolume(3.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->Volume(), 0.0f);
    // NaN passes through ordinary comparisons unclamped, so it needs its own rule: the volume
    // becomes 1, not 0.
    source->SetVolume(std::nanf(""));
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetPitch(10.0f);
    EXPECT_EQ(source->Pitch(), 3.0f);

    source->SetPitch(2.0f);
    source->SetClip(half);
    source->Play();
    // At pitch 2 the 0.5 s clip lasts 0.25 s, which is 15 frames; after 14 it must still play.
    Frames(14);
    EXPECT_TRUE(source->IsPlaying());
    Frames(1);  // 0.25 s at double speed
    EXPECT_FALSE(source->IsPlaying());
}
