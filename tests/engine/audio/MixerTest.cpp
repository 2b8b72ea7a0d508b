/*
 * Checks the mixer's arithmetic without an audio device. Tests start voices on clips of constant
 * level, call Mix with a chosen frame count and output rate, then read samples from the
 * interleaved stereo buffer. A constant clip makes an expected sample simply clip level times
 * gains, so the numbers can be worked by hand. Playback moves on only through Mix, which makes the
 * end of a voice exact to the frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

using namespace engine;

namespace {
// A stereo clip gets its right side negated, so swapped or summed channels would show at once. At
// the default rate of 1000, mixed at 1000, one clip frame fills one output frame.
std::shared_ptr<const AudioClip> Constant(float value, size_t frames, int channels = 1, int rate = 1000) {
    std::vector<float> s(frames * static_cast<size_t>(channels), value);
    if (channels == 2)
        for (size_t i = 0; i < frames; ++i) s[i * 2 + 1] = -value;
    return std::make_shared<const AudioClip>("c", rate, channels, s);
}
const Handle kSource{1, 1};
}  // namespace

TEST(Mixer, DistanceAttenuatesAndPansThreeDimensionalVoices) {
    AudioMixer m;
    m.SetListener(Vec3(0.0f), Quat(1, 0, 0, 0));
    VoiceParams p;
    p.spatialBlend = 1.0f;
    p.minDistance = 2.0f;
    p.maxDistance = 10.0f;
    struct Case {
        Vec3 at;
        float gain, pan;
    } cases[] = {
        {{0, 0, 1}, 1.0f, 0.0f},    // inside the minimum distance
        {{6, 0, 0}, 0.5f, 1.0f},    // halfway, to the right
        {{-6, 0, 0}, 0.5f, -1.0f},  // halfway, to the left
        {{0, 0, 20}, 0.0f, 0.0f},   // beyond the maximum
    };
    // The 0.5 at distance 6 fits a straight fall between the limits: (10 - 6) / (10 - 2).
    for (const Case& c : cases) {
        p.position = c.at;
        float gain, pan;
        m.SpatialGain(p, gain, pan);
        EXPECT_NEAR(gain, c.gain, 1e-5f);
        EXPECT_NEAR(pan, c.pan, 1e-5f);
    }
    p.spatialBlend = 0.5f;  // half 2D: never below half level
    p.position = {0, 0, 20};
    float gain, pan;
    m.SpatialGain(p, gain, pan);
    EXPECT_NEAR(gain, 0.5f, 1e-5f);
}

TEST(Mixer, MixSumsVoicesScaledByVolumeAndEndsThem) {
    AudioMixer m;
    VoiceParams p;
    p.volume = 0.5f;
    m.Start(kSource, Constant(0.4f, 100), p, true);
    // The last argument scales this voice on top of p.volume: 0.4 * 0.5 * 0.5 = 0.1, which with
    // the first voice's 0.2 gives 0.3.
    m.Start(kSource, Constant(0.4f, 50), p, true, 0.5f);
    std::vector<float> out(2 * 80);
    m.Mix(out.data(), 80, 1000);
    EXPECT_NEAR(out[0], 0.4f * 0.5f + 0.4f * 0.25f, 1e-5f);
    EXPECT_NEAR(out[1], out[0], 1e-6f);     // mono goes to both sides
    EXPECT_NEAR(out[2 * 60], 0.2f, 1e-5f);  // the short voice has ended
    EXPECT_EQ(m.VoiceCount(), 1u);
    // The 100-frame voice has 20 frames left after the first 80, so frame 30 of this block is
    // silent.
    m.Mix(out.data(), 80, 1000);
    EXPECT_NEAR(out[2 * 30], 0.0f, 1e-6f);
    EXPECT_FALSE(m.IsPlaying(kSource));
    EXPECT_EQ(m.FramesMixed(), 160u);
    m.Prune();
    EXPECT_TRUE(m.Sources().empty());
}

TEST(Mixer, StereoClipsKeepTheirSidesAndPitchResamples) {
    AudioMixer m;
    m.Start(kSource, Constant(0.3f, 100, 2, 2000), VoiceParams{}, false);
    std::vector<float> out(2 * 10);
    m.Mix(out.data(), 10, 1000);  // 2000 Hz clip on a 1000 Hz device: two clip frames per output frame
    EXPECT_NEAR(out[0], 0.3f, 1e-5f);
    EXPECT_NEAR(out[1], -0.3f, 1e-5f);
    // Ten output frames used 20 clip frames, so the time is in clip seconds: 20 / 2000 = 0.01.
    EXPECT_NEAR(m.MainVoiceTime(kSource), 20.0 / 2000.0, 1e-9);
}

TEST(Mixer, VoiceLimitDropsTheOldest) {
    AudioMixer m(2);
    m.Start(Handle{1, 1}, Constant(0.1f, 100), VoiceParams{}, true);
    m.Start(Handle{2, 1}, Constant(0.1f, 100), VoiceParams{}, true);
    m.Start(Handle{3, 1}, Constant(0.1f, 100), VoiceParams{}, true);
    EXPECT_EQ(m.VoiceCount(), 2u);
    EXPECT_FALSE(m.IsPlaying(Handle{1, 1}));
    EXPECT_TRUE(m.IsPlaying(Handle{3, 1}));
}
