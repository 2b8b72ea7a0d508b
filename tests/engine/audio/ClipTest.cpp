/*
 * Checks how audio clips come into being: from JSON recipes, from WAV bytes, and by name through
 * the clip library, with the audio settings at the end. Recipe tests render a clip and measure its
 * samples with Peak and ZeroCrossings instead of comparing them with stored sound. Tests of bad
 * input count the lines caught by a CaptureSink, since a broken file or entry should give exactly
 * one. The last test loads the game's own content and therefore depends on the working directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/ClipRecipe.h"
#include "engine/core/Log.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

// Largest absolute sample in [from, to). The range is cut off at the end of the clip, and an empty
// range gives 0.
float Peak(const AudioClip& c, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < c.Samples().size(); ++i) p = std::max(p, std::fabs(c.Samples()[i]));
    return p;
}

// Counts sign changes between neighbours, with zero taken as positive: 0.2, -0.1, 0, 0.3 gives 2.
// Unlike Peak it does not cut off the range, so to must not exceed the number of samples.
int ZeroCrossings(const AudioClip& c, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((c.Samples()[i - 1] < 0) != (c.Samples()[i] < 0)) ++n;
    return n;
}

// A rejected recipe fails the test with the parser's message and gives null, so callers assert the
// result before they measure it.
std::shared_ptr<const AudioClip> Render(const char* json) {
    std::string error;
    auto r = ClipRecipe::Parse(Json::parse(json), &error);
    EXPECT_TRUE(r) << error;
    return r ? AudioClip::FromRecipe("t", *r) : nullptr;
}

}  // namespace

TEST(ClipRecipe, RejectsBadRecipesWithTheMemberNamed) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"wave": "sqare"})", "wave: unknown waveform 'sqare'"},
        {R"({"length": 0})", "length: must be more than 0"},
        {R"({"length": -1})", "length: -1 is outside"},
        {R"({"length": "long"})", "length: expected a number"},
        {R"({"frequency": 1e9})", "frequency:"},
        {R"({"volume": 2})", "volume:"},
        {R"({"sustain": 1.5})", "sustain:"},
        {R"({"freq": 440})", "freq: unknown member"},
        {R"({"layers": []})", "layers: expected an array of 1 to"},
        {R"({"layers": [{"wave": "sine"}, 3]})", "layers[1]: expected an object"},
        {R"({"layers": [{"wave": "sine", "colour": 1}]})", "layers[0].colour: unknown member"},
        {R"({"wave": "sine", "layers": [{}]})", "wave: belongs inside a layer"},
        {R"({"seed": -3})", "seed:"},
        {R"([1, 2])", "a recipe is a JSON object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ClipRecipe::Parse(Json::parse(c.json), &error)) << c.json;
        // The table holds only part of each message, enough to pin the member named and, for
        // layers, its index.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST(ClipRecipe, ToneHasItsLengthPitchAndEnvelope) {
    auto c = Render(R"({"wave": "sine", "frequency": 441, "length": 0.5, "volume": 0.5,
                        "attack": 0.05, "release": 0.05})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Channels(), 1);
    EXPECT_NEAR(c->Length(), 0.5f, 1e-4f);
    // 441 Hz crosses zero 882 times a second: about 88 in the steady 0.1 s from 0.2 s.
    const size_t r = AudioClip::kRecipeRate;
    EXPECT_NEAR(ZeroCrossings(*c, r / 5, r * 3 / 10), 88, 2);
    // The window from 0.2 s to 0.3 s lies after the 0.05 s attack and before the release at 0.45
    // s, so the peak there is the plain volume.
    EXPECT_NEAR(Peak(*c, r / 5, r * 3 / 10), 0.5f, 0.01f);
    // Starts and ends at silence (attack and release).
    EXPECT_LT(Peak(*c, 0, 20), 0.01f);
    EXPECT_LT(Peak(*c, c->Samples().size() - 20, c->Samples().size()), 0.01f);
}

TEST(ClipRecipe, SweepRaisesThePitchOverTheClip) {
    auto c = Render(R"({"wave": "square", "frequency": 200, "sweepTo": 1600, "length": 1.0})");
    ASSERT_TRUE(c);
    const size_t r = AudioClip::kRecipeRate;
    // Compares the first and last tenth of the clip. The pitch rises eightfold from end to end,
    // but each window averages over part of the rise, so the test asks for a factor of 5 only.
    const int early = ZeroCrossings(*c, 0, r / 10), late = ZeroCrossings(*c, r * 9 / 10, r);
    EXPECT_GT(late, early * 5);
}

TEST(ClipRecipe, NoiseIsRepeatableBySeedAndLayersStartAtTheirOffset) {
    const char* recipe = R"({"seed": 7, "length": 0.4, "layers": [
        {"wave": "noise", "frequency": 0, "length": 0.1, "volume": 0.8},
        {"wave": "triangle", "frequency": 300, "start": 0.2, "volume": 0.6}]})";
    auto a = Render(recipe), b = Render(recipe);
    ASSERT_TRUE(a && b);
    // Equal sample for sample: noise has to come from the seed alone and not from state left
    // behind by the first render.
    EXPECT_EQ(a->Samples(), b->Samples());
    const size_t r = AudioClip::kRecipeRate;
    EXPECT_GT(Peak(*a, 0, r / 10), 0.3f);            // noise
    // The noise ends at 0.1 s and the triangle starts at 0.2 s. Between them the samples must be
    // exactly zero, not just quiet.
    EXPECT_EQ(Peak(*a, r * 11 / 100, r / 5), 0.0f);  // gap between the parts
    EXPECT_GT(Peak(*a, r / 4, r * 3 / 10), 0.3f);    // the tone
    auto other = Render(R"({"seed": 8, "wave": "noise", "frequency": 0, "length": 0.1})");
    auto first = Render(R"({"seed": 7, "wave": "noise", "frequency": 0, "length": 0.1})");
    // The two recipes differ in the seed only, so the seed must really reach the noise.
    EXPECT_NE(other->Samples(), first->Samples());
}

TEST(Wav, Decodes16BitMonoAndStereo) {
    CaptureSink log;
    auto mono =
        AudioClip::FromWavBytes("m", audiotest::Wav16({0, 16384, -16384, 32767}, 1, 22050), "mono.wav");
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->Channels(), 1);
    EXPECT_EQ(mono->SampleRate(), 22050);
    ASSERT_EQ(mono->FrameCount(), 4u);
    // Samples are scaled by about 1/32768: 16384 becomes 0.5.
    EXPECT_NEAR(mono->Samples()[1], 0.5f, 1e-3f);
    EXPECT_NEAR(mono->Samples()[2], -0.5f, 1e-3f);

    auto stereo =
        AudioClip::FromWavBytes("s", audiotest::Wav16({100, -100, 8192, -8192}, 2, 44100), "stereo.wav");
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->Channels(), 2);
    // A frame is one sample per channel, so four samples in stereo make two frames.
    ASSERT_EQ(stereo->FrameCount(), 2u);
    // Samples stay interleaved: index 2 is the first channel of the second frame, 8192 / 32768 =
    // 0.25, and index 3 is the second channel.
    EXPECT_NEAR(stereo->Samples()[2], 0.25f, 1e-3f);
    EXPECT_NEAR(stereo->Samples()[3], -0.25f, 1e-3f);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}

TEST(Wav, BadFilesGiveOneErrorLineAndNoClip) {
    const std::string good = audiotest::Wav16(std::vector<int16_t>(100, 1000), 1, 44100);
    std::string badFormat = good;
    // Byte 20 is the start of the format fields: 12 bytes of RIFF header and 8 of chunk header
    // come before it.
    badFormat[20] = 9;  // format tag no decoder knows
    std::string noData = audiotest::Wav16({}, 1, 44100);
    std::string badRate = good;
    // Bytes 24 to 27 hold the sample rate, after the 2-byte format tag and the 2-byte channel
    // count.
    badRate[24] = badRate[25] = badRate[26] = badRate[27] = 0;
    // Empty, cut off after the first tag, no WAV at all, cut off inside the format chunk (bytes 20
    // to 35), then the three altered files.
    const std::string cases[] = {"",     "RIFF", std::string(200, 'x'), good.substr(0, 30), badFormat,
                                 noData, badRate};
    int i = 0;
    for (const std::string& bytes : cases) {
        // A new sink for each case, so that the count belongs to this file alone.
        CaptureSink log;
        EXPECT_FALSE(AudioClip::FromWavBytes("x", bytes, "case.wav")) << "case " << i;
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u) << "case " << i;
        EXPECT_TRUE(log.ContainsPrefix("audio: case.wav: ")) << "case " << i;
        ++i;
    }
    CaptureSink log;
    EXPECT_FALSE(AudioClip::FromWavFile("x", "/nonexistent/dir/missing.wav"));
    EXPECT_TRUE(log.Contains("audio: cannot read WAV file '/nonexistent/dir/missing.wav'"));
}

TEST(ClipLibrary, LoadsRecipesAndWavsAndReportsEachBrokenEntryOnce) {
    auto dir = audiotest::ScratchDir("library");
    std::filesystem::create_directories(dir / "audio");
    // 441 samples at 44100 Hz make the 0.01 s expected of "Click" below.
    audiotest::WriteFile(dir / "audio/click.wav",
                         audiotest::Wav16(std::vector<int16_t>(441, 2000), 1, 44100));
    audiotest::WriteFile(dir / "audio/broken.wav", "RIFF....not really");
    audiotest::WriteFile(dir / "audio/clips.json", R"({
        "Beep": {"wave": "sine", "frequency": 880, "length": 0.2},
        "Click": "audio/click.wav",
        "Theme": {"wav": "audio/click.wav"},
        "Broken": {"wave": "sine", "length": -2},
        "Escape": "../secret.wav",
        "BadWav": {"wav": "audio/broken.wav"}
    })");
    CaptureSink log;
    AudioClipLibrary lib;
    ASSERT_TRUE(lib.Load(dir.string(), "audio/clips.json"));
    // BadWav is not among them: Load does not read the WAV files, so a broken one shows up only
    // when its clip is looked up.
    EXPECT_EQ(log.CountSeverity(Severity::Error), 2u);  // Broken, Escape
    EXPECT_TRUE(
        log.ContainsPrefix("audio: " + (dir / "audio/clips.json").string() + ": clip 'Broken': length:"));
    // Six entries less the two rejected ones. BadWav still counts, as its entry is well formed.
    EXPECT_EQ(lib.Count(), 4u);

    auto beep = lib.Find("Beep");
    ASSERT_TRUE(beep);
    EXPECT_NEAR(beep->Length(), 0.2f, 1e-4f);
    EXPECT_EQ(lib.Find("Beep"), beep);  // built once
    auto click = lib.Find("Click");
    ASSERT_TRUE(click);
    EXPECT_NEAR(click->Length(), 0.01f, 1e-4f);
    EXPECT_TRUE(lib.Find("Theme"));

    log.Clear();
    EXPECT_FALSE(lib.Find("BadWav"));
    EXPECT_FALSE(lib.Find("BadWav"));
    EXPECT_FALSE(lib.Find("Nope"));
    EXPECT_FALSE(lib.Find("Nope"));
    // Four failed lookups but two lines, one for each name. A failed clip is remembered and not
    // reported again.
    EXPECT_EQ(log.CountSeverity(Severity::Error), 2u);
    EXPECT_TRUE(log.Contains("audio: unknown clip 'Nope'"));

    // A broken document later changes nothing that was loaded.
    audiotest::WriteFile(dir / "audio/more.json", "{\"Beep\": ");
    log.Clear();
    EXPECT_FALSE(lib.Load(dir.string(), "audio/more.json"));
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    // The same clip object as before, so the failed Load neither emptied the library nor rebuilt
    // its clips.
    EXPECT_EQ(lib.Find("Beep"), beep);
    std::filesystem::remove_all(dir);
}

TEST(AudioSettings, ReadsMembersAndFallsBackToDefaultsOnABadOne) {
    CaptureSink log;
    auto s = AudioSettings::Parse(
        Json::parse(R"({"clips": "a/b.json", "sampleRate": 48000, "masterVolume": 0.5})"));
    EXPECT_EQ(s.clipsFile, "a/b.json");
    EXPECT_EQ(s.sampleRate, 48000);
    EXPECT_FLOAT_EQ(s.masterVolume, 0.5f);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    // A number that is not whole, a value out of range, an unknown member and a root that is not
    // an object. Each gives one line and leaves the defaults in force.
    for (const char* bad :
         {R"({"sampleRate": 12.5})", R"({"masterVolume": 3})", R"({"voices": 3})", R"([])"}) {
        log.Clear();
        auto d = AudioSettings::Parse(Json::parse(bad));
        EXPECT_EQ(d.sampleRate, 44100) << bad;
        EXPECT_FLOAT_EQ(d.masterVolume, 1.0f) << bad;
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u) << bad;
    }
}

// The game's own content: the "audio" settings and every clip of the clips document build cleanly.
TEST(AudioContent, SettingsAndClipsLoadWithoutErrors) {
    std::ifstream in("content/settings.json");
    ASSERT_TRUE(in) << "run from the source root";
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // turns into an ordinary test failure.
    const Json settings = Json::parse(in, nullptr, false);
    ASSERT_FALSE(settings.is_discarded());
    // Created before the settings are parsed, so that their errors are caught along with those of
    // the clips.
    CaptureSink log;
    const AudioSettings s = AudioSettings::Parse(settings.value("audio", Json()));
    AudioClipLibrary lib;
    ASSERT_TRUE(lib.Load("content", s.clipsFile));
    // Load alone is not enough: looking up every name is what renders the recipes and reads the
    // WAV files.
    for (const std::string& name : lib.Names()) EXPECT_TRUE(lib.Find(name)) << name;
    // Any captured line fails the test, not only errors, and its text becomes the failure message.
    for (const LogLine& l : log.Lines()) ADD_FAILURE() << l.text;
}
