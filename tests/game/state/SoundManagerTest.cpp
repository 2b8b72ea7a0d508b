// The sound service and its Singleton base.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/state/AudioClips.h"
#include "game/state/GameManager.h"
#include "game/state/GameTestRuntime.h"
#include "game/state/SoundManager.h"

using game::SoundManager;
using gametest::GameTestRuntime;

namespace {
constexpr const char* kCreated =
    "[Singleton] An instance of SoundManager is needed in the scene, so '(singleton) SoundManager' was "
    "created and "
    "kept across scene changes.";
// The two spaces before the dash belong to the expected text. Adjacent literals are joined without
// a line break, so the splits do not show in the message.
constexpr const char* kTwo =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
    "scene "
    "might fix it.";
constexpr const char* kQuit =
    "[Singleton] Instance 'SoundManager' already destroyed on application quit. Won't create again - "
    "returning null.";

// The count comes from the global audio system, not from the argument, and takes in music and
// effects together.
size_t Voices(GameTestRuntime&) {
    return engine::AudioSystem::Get()->Mixer().VoiceCount();
}
}  // namespace

// With no instance in the scene, the first call creates one on its own object and marks it to
// outlive scene changes. The Ref, unlike the raw pointer, would show if the scene change had
// destroyed it.
TEST(Singleton, FirstUseCreatesAnObjectThatSurvivesSceneChanges) {
    GameTestRuntime t;
    ASSERT_TRUE(t.LoadScene("Loading"));
    SoundManager* s = SoundManager::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Object().Name(), "(singleton) SoundManager");
    EXPECT_TRUE(t.log.Contains(kCreated));
    EXPECT_EQ(SoundManager::Instance(), s);  // the live instance is handed out without a new line
    EXPECT_EQ(t.log.Count(kCreated), 1u);
    engine::Ref<SoundManager> ref(s);
    ASSERT_TRUE(t.LoadScene("MainMenu"));
    t.Frames(1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(SoundManager::Instance(), ref.Get());
}

// The bootstrap template brings its own SoundManager. Instance() must find and adopt that one,
// told apart here by its plain object name, and not create a second beside it.
TEST(Singleton, AdoptsTheInstanceAlreadyInTheScene) {
    GameTestRuntime t;
    t.Bootstrap();
    SoundManager* s = SoundManager::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Object().Name(), "SoundManager");
    EXPECT_TRUE(t.log.Contains("[Singleton] Using instance already created: SoundManager"));
    EXPECT_FALSE(t.log.Contains(kCreated));
}

TEST(Singleton, TwoInstancesLogTheErrorAndOneIsReturned) {
    GameTestRuntime t;
    engine::World& w = t.Rt().GetWorld();
    SoundManager* a = w.CreateObject("A")->AddComponent<SoundManager>();
    SoundManager* b = w.CreateObject("B")->AddComponent<SoundManager>();
    SoundManager* got = SoundManager::Instance();
    // Which of the two is handed out is left open; callers may rely only on getting one of them
    // and on a single error being logged.
    EXPECT_TRUE(got == a || got == b);
    EXPECT_EQ(t.log.Count(kTwo), 1u);
    EXPECT_EQ(t.log.CountSeverity(engine::Severity::Error), 1u);
}

TEST(Singleton, InactiveInstancesAreNotFound) {
    GameTestRuntime t;
    engine::SceneObject* o = t.Rt().GetWorld().CreateObject("Sleeping");
    o->AddComponent<SoundManager>();
    o->SetActive(false);
    // The search passes over the component on the inactive object, so a new instance is created
    // although one exists.
    SoundManager* s = SoundManager::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Object().Name(), "(singleton) SoundManager");
}

TEST(Singleton, OnceAnInstanceWasDestroyedNoneIsHandedOut) {
    GameTestRuntime t;
    SoundManager* s = SoundManager::Instance();
    t.Rt().GetWorld().Destroy(&s->Object());
    t.Frames(1);
    // Destroying the instance shuts the singleton for the rest of the runtime: later calls return
    // null with a warning and create no replacement, so code that runs during shutdown has to
    // check the result.
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_TRUE(t.log.Contains(kQuit));
    EXPECT_EQ(t.log.CountSeverity(engine::Severity::Warning), 1u);
}

TEST(Singleton, ANewRuntimeStartsWithFreshState) {
    {
        // Ending this scope destroys the instance, which by itself would leave the singleton
        // refusing to create another. The next runtime must clear that state, or each test would
        // depend on those run before it.
        GameTestRuntime t;
        SoundManager::Instance();
    }  // shut down: the instance is destroyed
    GameTestRuntime t;
    EXPECT_NE(SoundManager::Instance(), nullptr);
    EXPECT_FALSE(t.log.Contains(kQuit));
}

TEST(SoundManager, CreationAddsTheEffectsSourceThenTheMusicSource) {
    GameTestRuntime t;
    SoundManager* s = SoundManager::Instance();
    auto sources = s->Object().GetComponents<engine::AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    // Components come back in the order they were added, so the effects source has to be created
    // first, then the music source.
    EXPECT_EQ(s->_FGAudioSource.Get(), sources[0]);
    EXPECT_EQ(s->_BGAudioSource.Get(), sources[1]);
    EXPECT_TRUE(s->_soundEnabled);
}

TEST(SoundManager, StoredSoundSwitchIsReadCaseInsensitively) {
    struct Case {
        const char* stored;
        bool enabled;
        bool error;
    };
    // Text that is neither true nor false in any letter case leaves sounds on and logs one error.
    const Case cases[] = {{"False", false, false},
                          {"false", false, false},
                          {"TRUE", true, false},
                          {"True", true, false},
                          {"maybe", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameTestRuntime t;
        // Stored before the first Instance() call, because the switch is read when the service is
        // created.
        t.store->SetString(SoundManager::kSoundsSettingsKey, c.stored);
        SoundManager* s = SoundManager::Instance();
        EXPECT_EQ(s->_soundEnabled, c.enabled);
        EXPECT_EQ(t.log.CountSeverity(engine::Severity::Error), c.error ? 1u : 0u);
        EXPECT_EQ(s->Object().GetComponents<engine::AudioSource>().size(),
                  2u);  // added before the switch is read
    }
}

TEST(SoundManager, SwitchedOffNothingStartsUntilSoundsAreEnabled) {
    GameTestRuntime t;
    t.store->SetString(SoundManager::kSoundsSettingsKey, "False");
    SoundManager* s = SoundManager::Instance();
    s->PlayBackgroundMusic("GamePlayClip");
    s->PlayEffect("PickUp");
    s->PlayVocal("Beep");
    t.Frames(1);
    // The count is zero for all three kinds of sound: music, effects and vocals obey the switch.
    EXPECT_EQ(Voices(t), 0u);
    EXPECT_FALSE(s->_BGAudioSource->IsPlaying());
    s->SetEnableSounds(true);
    s->PlayBackgroundMusic("GamePlayClip");
    s->PlayEffect("PickUp");
    t.Frames(1);
    EXPECT_TRUE(s->_BGAudioSource->IsPlaying());
    // Music is started as a loop, unlike an effect, which ends with its clip.
    EXPECT_TRUE(s->_BGAudioSource->Loop());
    EXPECT_TRUE(s->IsEffectsPlaying());
}

TEST(SoundManager, EffectsOverlapAndUnsetClipsAreIgnored) {
    GameTestRuntime t;
    SoundManager* s = SoundManager::Instance();
    s->PlayEffect("PickUp");
    s->PlayEffect("Weaponspickup");
    s->PlayEffect("");
    s->PlayBackgroundMusic("");
    t.Frames(1);
    // Both effects sound at once from the one effects source. The two empty names add no voice and
    // log nothing that this test depends on.
    EXPECT_EQ(Voices(t), 2u);
    EXPECT_FALSE(s->_BGAudioSource->IsPlaying());
    t.Seconds(0.5);  // both effects are shorter than this
    EXPECT_FALSE(s->IsEffectsPlaying());
}

TEST(SoundManager, MusicRestartsFromTheBeginningWithTheSameClip) {
    GameTestRuntime t;
    SoundManager* s = SoundManager::Instance();
    s->PlayBackgroundMusic("GamePlayClip");
    t.Seconds(1.0);
    // Confirms that playback has moved on; without this, the small time checked below would prove
    // nothing about a restart.
    EXPECT_GT(s->_BGAudioSource->Time(), 0.5f);
    s->PlayBackgroundMusic("GamePlayClip");
    t.Frames(1);
    EXPECT_LT(s->_BGAudioSource->Time(), 0.1f);
    // The old voice is replaced. Two would mean the same music playing over itself.
    EXPECT_EQ(Voices(t), 1u);
}

TEST(SoundManager, PlayWithoutADefaultClipWarns) {
    GameTestRuntime t;
    SoundManager* s = SoundManager::Instance();
    // Play() takes no clip name and relies on the default one, so without a default it only logs
    // the message.
    s->Play();
    EXPECT_TRUE(t.log.Contains("Default Audio Clip is required for SoundManager "));
    s->SetDefaultBGClip("MainMenuClip");
    s->Play();
    t.Frames(1);
    EXPECT_EQ(s->_BGAudioSource->ClipName(), "MainMenuClip");
    EXPECT_TRUE(s->_BGAudioSource->IsPlaying());
}

TEST(SoundManager, SwitchesAndVolumesReachTheSources) {
    GameTestRuntime t;
    SoundManager* s = SoundManager::Instance();
    // Volumes are clamped to 0..1 before they are stored and passed on: 1.7 becomes 1 and -2
    // becomes 0.
    s->SetEffectsVolume(1.7f);
    s->SetMusicVolume(-2.0f);
    EXPECT_FLOAT_EQ(s->_effectsVolume, 1.0f);
    EXPECT_FLOAT_EQ(s->_FGAudioSource->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(s->_musicVolume, 0.0f);
    s->SetMusicEnabled(false);
    EXPECT_FALSE(s->_BGAudioSource->Enabled());
    EXPECT_TRUE(s->_FGAudioSource->Enabled());
    // Pause turns off the master switch and both sources. Resume turns both back on, including the
    // music source that SetMusicEnabled(false) had disabled, so the separate music choice does not
    // outlast a pause.
    s->Pause();
    EXPECT_FALSE(s->EnableSounds());
    EXPECT_FALSE(s->_FGAudioSource->Enabled());
    s->Resume();
    EXPECT_TRUE(s->_BGAudioSource->Enabled() && s->_FGAudioSource->Enabled());
    // Looping effect through the second form ignores the master switch.
    s->Pause();
    // Needed after Pause, which disabled the effects source as well; the master switch stays off.
    s->SetEffectsEnabled(true);
    s->PlayEffect("Beep", true);
    t.Frames(1);
    EXPECT_TRUE(s->IsEffectsPlaying());
    // An empty name still stops the effect. A looping one would not end by itself.
    s->StopEffect("");
    EXPECT_FALSE(s->IsEffectsPlaying());
}

TEST(SoundManager, PersistSettingStoresTheSwitchAsTextAndFlushes) {
    GameTestRuntime t;
    SoundManager* s = SoundManager::Instance();
    s->SetEnableSounds(false);
    s->PersistSetting();
    // Written with a capital letter, one of the forms the service accepts when it reads the switch
    // back.
    EXPECT_EQ(t.store->GetString(SoundManager::kSoundsSettingsKey), "False");
    EXPECT_EQ(t.store->FlushCount(), 1);
}

TEST(SoundManager, FirstFrameTakesTheVolumesFromTheRecord) {
    GameTestRuntime t;
    auto record = t.Record();
    record->Sound = 0.3f;
    record->Music = 0.7f;
    t.Bootstrap();
    // The volumes are checked after a frame, since the service copies them from the record on its
    // first one: Sound goes to the effects source and Music to the music source.
    t.Frames(1);
    SoundManager* s = SoundManager::Instance();
    EXPECT_FLOAT_EQ(s->_FGAudioSource->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(s->_BGAudioSource->Volume(), 0.7f);
}

TEST(AudioClips, FirstRegistersALaterOneSurvivesWithoutRegistering) {
    GameTestRuntime t;
    auto tmpl = engine::TemplateLibrary::Get("audioclips");
    engine::SceneObject* a = engine::Instantiate(tmpl);
    ASSERT_NE(game::AudioClips::Instance(), nullptr);
    EXPECT_EQ(&game::AudioClips::Instance()->Object(), a);
    // The field's value equals its own name. The loop at the end looks up clips by field name, so
    // it stands for the values only while the two agree.
    EXPECT_EQ(game::AudioClips::Instance()->PickUp, "PickUp");
    engine::SceneObject* b = engine::Instantiate(tmpl);
    // The second copy must not take over the registration, so holders of the first instance keep a
    // valid one.
    EXPECT_EQ(&game::AudioClips::Instance()->Object(), a);
    EXPECT_TRUE(b->SurvivesSceneChange());
    EXPECT_FALSE(a->SurvivesSceneChange());
    // Every named clip exists in the clip library.
    for (const auto& f : engine::RecordOf<game::AudioClips>()->fields)
        EXPECT_TRUE(engine::AudioSystem::Get()->Clips().Has(f.name)) << f.name;
}
