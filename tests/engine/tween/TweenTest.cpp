/*
 * Runs tweens through a Runtime in fixed 1/60 s frames and compares the driven values with ones
 * worked out by hand. The static Tweens functions start a tween and return a handle, and the
 * TweenSystem added by the fixture advances it on each runtime frame. Most durations are whole
 * numbers of frames, so a test can stop exactly halfway or exactly at the end. The later tests
 * cover lifetime: killing, destroyed targets, callbacks that start or kill tweens, and the reuse
 * of slots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    // The system is added before a test body runs, because Tweens calls made without it give only
    // an empty handle and an error.
    TweenTest() { runtime.AddSubsystem(std::make_unique<TweenSystem>()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
    }
    SceneObject& Make(const char* name = "T") { return *runtime.GetWorld().CreateObject(name); }
    Runtime runtime;
};

// A component with a value a tween can drive through get/set lambdas.
class Dial : public Component {
public:
    float value = 0;
};

// Compares each component separately, so a failure shows which axis is off.
void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}
}  // namespace

TEST(Ease, EndsAndMidpoints) {
    const Ease all[] = {Ease::Default,  Ease::Linear,     Ease::InQuad,   Ease::OutQuad,
                        Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic, Ease::InOutCubic,
                        Ease::InBounce, Ease::OutBounce, Ease::InOutBounce};
    for (Ease e : all) {
        EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(EaseValue(e, 1.0f), 1.0f) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(EaseValue(e, -3.0f), 0.0f) << "clamped below";
        EXPECT_FLOAT_EQ(EaseValue(e, 7.0f), 1.0f) << "clamped above";
        // NaN counts as the start of the curve, so a bad input cannot spread into the animated
        // value.
        EXPECT_FLOAT_EQ(EaseValue(e, NAN), 0.0f);
    }
    // Worked values at 0.5: InQuad gives 0.5 * 0.5 = 0.25 and OutQuad mirrors it, 1 - 0.25 = 0.75.
    // InBounce mirrors OutBounce in the same way, 1 - 0.765625 = 0.234375. Default has to match
    // OutQuad.
    const struct {
        Ease ease;
        float atHalf;
    } cases[] = {{Ease::Linear, 0.5f},        {Ease::Default, 0.75f},    {Ease::OutQuad, 0.75f},
                 {Ease::InQuad, 0.25f},       {Ease::InOutQuad, 0.5f},   {Ease::InCubic, 0.125f},
                 {Ease::OutCubic, 0.875f},    {Ease::InOutCubic, 0.5f},  {Ease::OutBounce, 0.765625f},
                 {Ease::InBounce, 0.234375f}, {Ease::InOutBounce, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(EaseValue(c.ease, 0.5f), c.atHalf) << static_cast<int>(c.ease);
    // Out-bounce touches 1 at the end of its first fall and stays within 0..1.
    EXPECT_NEAR(EaseValue(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-6f);
    for (int i = 0; i <= 100; ++i) {
        const float v = EaseValue(Ease::OutBounce, static_cast<float>(i) / 100.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f + 1e-6f);
    }
}

TEST_F(TweenTest, EachKindReachesItsEndValueExactlyAndPassesHalfwayAtHalfTime) {
    SceneObject& a = Make("A");
    SceneObject& b = Make("B");
    SceneObject& c = Make("C");
    SceneObject& d = Make("D");
    Dial* dial = d.AddComponent<Dial>();
    Color tint{1, 1, 1, 1};
    // Three different values, so a ScaleY that also touched x or z would show.
    b.Transform().SetLocalScale({2, 3, 4});

    Tweens::Scale(a.Transform(), 3.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::ScaleY(b.Transform(), 1.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::LocalMove(c.Transform(), {10, -4, 2}, 0.5f).SetEase(Ease::Linear);
    // The first argument is the component whose life bounds the tween; the lambdas do the reading
    // and writing.
    Tweens::FloatTo(*dial, [dial] { return dial->value; }, [dial](float v) { dial->value = v; }, 8.0f, 0.5f)
        .SetEase(Ease::Linear);
    // The setter writes to a local of this test, which is fine because the tween has finished
    // before the test returns.
    Tweens::ColorTo(d, [&] { return tint; }, [&](const Color& v) { tint = v; }, Color(0, 0.5f, 1, 0), 0.5f)
        .SetEase(Ease::Linear);
    EXPECT_EQ(Tweens::ActiveCount(), 5u);

    // 15/60 = 0.25 s, half of each duration, so with linear easing each value stands midway: scale
    // y goes from 3 to 1 and reads 2.
    Frames(15);
    ExpectVec(a.Transform().LocalScale(), Vec3(2.0f), 1e-4f);
    ExpectVec(b.Transform().LocalScale(), {2, 2, 4}, 1e-4f);  // only y moves
    ExpectVec(c.Transform().LocalPosition(), {5, -2, 1}, 1e-4f);
    EXPECT_NEAR(dial->value, 4.0f, 1e-4f);
    EXPECT_NEAR(tint.w, 0.5f, 1e-4f);

    Frames(15);  // 30 frames of 1/60 s: exactly the duration
    // Compared without tolerance: the last frame must land on the requested end value itself, not
    // on a rounded interpolation.
    EXPECT_EQ(a.Transform().LocalScale(), Vec3(3.0f));
    EXPECT_EQ(b.Transform().LocalScale(), Vec3(2, 1, 4));
    EXPECT_EQ(c.Transform().LocalPosition(), Vec3(10, -4, 2));
    EXPECT_EQ(dial->value, 8.0f);
    EXPECT_EQ(tint, Color(0, 0.5f, 1, 0));
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, LocalRotationTakesTheShortestWayRound) {
    SceneObject& o = Make();
    o.Transform().SetLocalEulerAngles({0, 350, 0});
    Tweens::LocalRotate(o.Transform(), Vec3(0, 10, 0), 0.4f).SetEase(Ease::Linear);
    Frames(12);  // halfway
    const Vec3 mid = o.Transform().LocalEulerAngles();
    // Halfway from 350 to 10 lies 0, which may read as 0.01 or 359.99; taking the smaller distance
    // accepts both. The long way round would read 180.
    EXPECT_NEAR(std::min(mid.y, 360.0f - mid.y), 0.0f, 0.05f) << "went the long way through 180: " << mid.y;
    Frames(12);
    EXPECT_NEAR(o.Transform().LocalEulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroAndScaledOnesWait) {
    SceneObject& u = Make("U");
    SceneObject& s = Make("S");
    // The time scale is static state shared with other tests, so it is set back to 1 at the end.
    Time::SetTimeScale(0.0f);
    Tweens::Scale(u.Transform(), 2.0f, 0.5f);  // unscaled is the default
    Tween scaled = Tweens::Scale(s.Transform(), 2.0f, 0.5f).SetUnscaled(false);
    // The full 0.5 s for the unscaled tween, while the scaled one receives no time at all.
    Frames(30);
    EXPECT_EQ(u.Transform().LocalScale(), Vec3(2.0f));
    EXPECT_EQ(s.Transform().LocalScale(), Vec3(1.0f));
    EXPECT_TRUE(scaled.IsActive());

    Time::SetTimeScale(0.5f);  // half speed: twice as many frames
    // At half speed 30 frames add 0.25 s, half the duration; the next 30 bring it to 0.5 s and
    // finish it.
    Frames(30);
    EXPECT_TRUE(scaled.IsActive());
    Frames(30);
    EXPECT_FALSE(scaled.IsActive());
    EXPECT_EQ(s.Transform().LocalScale(), Vec3(2.0f));
    Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, ChainStepsStartFromCompletionAndWaitForTheNextFrame) {
    SceneObject& o = Make();
    std::vector<std::string> journal;
    Tweens::Scale(o.Transform(), 1.2f, 0.2f).SetEase(Ease::OutBounce).OnComplete([&] {
        journal.push_back("first done");
        EXPECT_EQ(o.Transform().LocalScale(), Vec3(1.2f)) << "end value is written before completion";
        // The inner callback runs long after the outer one has returned; the references it
        // captures belong to the test body, which is still alive then.
        Tweens::Scale(o.Transform(), 1.0f, 0.2f).SetEase(Ease::OutBounce).OnComplete([&] {
            journal.push_back("second done");
        });
    });
    // 0.2 s is 12 frames, so the first step completes on the last of these and starts the second
    // from inside its callback.
    Frames(12);
    ASSERT_EQ(journal, std::vector<std::string>{"first done"});
    EXPECT_EQ(o.Transform().LocalScale(), Vec3(1.2f)) << "the second step has not advanced in the same frame";
    // One frame short of the second step's 12. If that step had already advanced in the frame that
    // created it, it would finish here.
    Frames(11);
    EXPECT_EQ(journal.size(), 1u);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first done", "second done"}));
    EXPECT_EQ(o.Transform().LocalScale(), Vec3(1.0f));
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    SceneObject& a = Make("A");
    SceneObject& b = Make("B");
    int completions = 0;
    Tween ta = Tweens::LocalMove(a.Transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    Tween tb = Tweens::LocalMove(b.Transform(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    Frames(30);
    // A plain Kill leaves the value where it is, at 5 after half of the linear move, and skips the
    // completion callback.
    ta.Kill();
    // Passing true jumps to the end value and runs the callback.
    tb.Kill(true);
    EXPECT_NEAR(a.Transform().LocalPosition().x, 5.0f, 1e-3f);
    EXPECT_EQ(b.Transform().LocalPosition().x, 10.0f);
    EXPECT_EQ(completions, 1);
    // Enough frames to finish the move if the killed tween were still being advanced.
    Frames(60);
    EXPECT_NEAR(a.Transform().LocalPosition().x, 5.0f, 1e-3f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ta.IsActive());
    ta.Kill(true);  // stale handle: nothing happens
    EXPECT_EQ(completions, 1);

    // Every tween on one object.
    Tweens::Scale(a.Transform(), 2.0f, 1.0f);
    Tweens::LocalRotate(a.Transform(), Vec3(0, 90, 0), 1.0f);
    Tween other = Tweens::Scale(b.Transform(), 2.0f, 1.0f);
    // Returns how many tweens it ended: the scale and the rotation on a. The move killed earlier
    // no longer counts, and the one on b is untouched.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_TRUE(other.IsActive());
}

TEST_F(TweenTest, ATweenDiesWithItsTargetWithoutCompleting) {
    SceneObject& o = Make("Gone");
    SceneObject& holder = Make("Holder");
    Dial* dial = holder.AddComponent<Dial>();
    int completions = 0;
    Tween t = Tweens::Scale(o.Transform(), 2.0f, 0.5f).OnComplete([&] { ++completions; });
    // The lambdas hold a raw pointer to the component, so the tween has to end with it; another
    // frame would read a destroyed object.
    Tweens::FloatTo(*dial, [dial] { return dial->value; }, [dial](float v) { dial->value = v; }, 1.0f, 0.5f)
        .OnComplete([&] { ++completions; });
    Frames(5);
    runtime.GetWorld().Destroy(&o);
    runtime.GetWorld().Destroy(dial);  // only the component: the object stays
    // Well past the 25 frames both tweens had left, so a completion would have shown by now.
    Frames(60);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
    SceneObject& o = Make();
    Tweens::LocalMove(o.Transform(), {0, 10, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(20);
    EXPECT_EQ(o.Transform().LocalPosition(), Vec3(0.0f));
    o.Transform().SetLocalPosition({0, 4, 0});  // moved while the tween waits
    // Ten frames finish the 0.5 s delay and 15 cover half the move: 4 + (10 - 4) / 2 = 7. A start
    // value read at creation would give 5.
    Frames(10 + 15);
    EXPECT_NEAR(o.Transform().LocalPosition().y, 7.0f, 1e-3f);
    Frames(15);
    EXPECT_EQ(o.Transform().LocalPosition().y, 10.0f);
}

// Zero, NaN and negative durations are all treated as instant, and each still writes its end value
// and completes once.
TEST_F(TweenTest, ZeroAndInvalidDurationsFinishOnTheFirstFrame) {
    SceneObject& o = Make();
    int completions = 0;
    Tweens::Scale(o.Transform(), 3.0f, 0.0f).OnComplete([&] { ++completions; });
    Tweens::LocalMove(o.Transform(), {1, 2, 3}, NAN).OnComplete([&] { ++completions; });
    Tweens::LocalRotate(o.Transform(), Vec3(0, 45, 0), -2.0f).OnComplete([&] { ++completions; });
    Frames(1);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(o.Transform().LocalScale(), Vec3(3.0f));
    EXPECT_EQ(o.Transform().LocalPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, ShakeSwingsAroundTheStartAndReturnsToIt) {
    // A fixed seed makes the swings, and so the largest angle, the same on each run.
    Random::Seed(11);
    SceneObject& door = Make("Door");
    door.Transform().SetLocalEulerAngles({0, 30, 0});
    const Quat start = door.Transform().LocalRotation();
    Tween t = Tweens::ShakeRotation(door.Transform(), 0.5f, 20.0f, 10, 90.0f, true);
    float maxAngle = 0;
    // Stops one frame short of the 30 that make up 0.5 s, so the door is sampled only while it
    // shakes.
    for (int i = 0; i < 29; ++i) {
        Frames(1);
        const Quat q = door.Transform().LocalRotation();
        // The rotation is taken relative to the start, so the angle measures the swing alone and
        // not the 30 degrees the door already had.
        maxAngle = std::max(maxAngle, glm::degrees(glm::angle(glm::inverse(start) * q)));
    }
    EXPECT_GT(maxAngle, 2.0f) << "it shook";
    // Allows for 20 degrees on three axes at once, 20 * 1.732 = 34.6, plus one degree of slack.
    EXPECT_LT(maxAngle, 20.0f * std::sqrt(3.0f) + 1.0f) << "within its strength";
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    const Quat end = door.Transform().LocalRotation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(end, start)), 1.0f, 1e-6f);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensWhileTheyAreAdvanced) {
    SceneObject& a = Make("A");
    SceneObject& b = Make("B");
    Tween later = Tweens::Scale(b.Transform(), 5.0f, 1.0f);
    // A completion that kills another running tween and starts many (forcing the pool to grow).
    Tweens::Scale(a.Transform(), 2.0f, 0.0f).OnComplete([&] {
        later.Kill();
        for (int i = 0; i < 100; ++i) Tweens::LocalMove(a.Transform(), Vec3(static_cast<float>(i)), 0.1f);
    });
    Frames(1);
    EXPECT_FALSE(later.IsActive());
    // All 100 new tweens are there and the killed one is gone; 0.1 s is 6 frames, so the 10 that
    // follow finish them.
    EXPECT_EQ(Tweens::ActiveCount(), 100u);
    Frames(10);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, LongChainsReuseSlotsInsteadOfGrowingThePool) {
    SceneObject& o = Make();
    int steps = 0;
    // A std::function, so that the lambda can name itself and pass itself on as the next step's
    // completion.
    std::function<void()> next = [&] {
        ++steps;
        Tweens::Scale(o.Transform(), steps % 2 ? 1.2f : 1.0f, 0.0f).OnComplete(next);
    };
    // Starts 50 independent chains that share one counter. Each zero-length step completes in one
    // frame and starts its successor, which waits for the next.
    for (int i = 0; i < 50; ++i) Tweens::Scale(o.Transform(), 1.0f, 0.0f).OnComplete(next);
    Frames(200);
    EXPECT_EQ(steps, 50 * 200) << "one step per chain per frame";
    EXPECT_EQ(Tweens::ActiveCount(), 50u);
    // Leaves room for two slots per chain, an ending step and its successor. Without reuse, the
    // 10000 steps would need far more.
    EXPECT_LE(runtime.Find<TweenSystem>()->SlotCount(), 100u);
}

// Uses no fixture, since TweenTest would add the very system that has to be absent here.
TEST(TweenWithoutSystem, LogsAndReturnsAnEmptyHandle) {
    Runtime runtime;
    CaptureSink log;
    SceneObject* o = runtime.GetWorld().CreateObject("O");
    // The calls chained onto the empty handle must do no harm and log nothing more, which is why a
    // single error is expected below.
    Tween t = Tweens::Scale(o->Transform(), 2.0f, 0.1f).SetEase(Ease::Linear).OnComplete([] {});
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    runtime.Frame(kFrame);
    EXPECT_EQ(o->Transform().LocalScale(), Vec3(1.0f));
}
