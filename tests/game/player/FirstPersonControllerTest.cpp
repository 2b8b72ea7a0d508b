// Movement of the first-person controller over real physics: crouching, walk and run speeds, the
// step cycle and footsteps, jumping and landing, looking.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "game/player/PlayerTestWorld.h"

namespace playertest {
namespace {

using engine::Input;

// Leaves out height, so settling on the ground or following its slope does not count as speed.
float Horizontal(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Drives the real controller with scripted input. Stick and key holds last for a set time, so
// tests wait for them to run out before starting the next case.
class MovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.BuildPlayer();
        w.Frames(10);  // first frames, settle on the ground
    }
    // Holds the stick for `seconds` (unscaled) and returns the average horizontal speed over the
    // last half, once the controller has reached its speed.
    float HeldSpeed(float h, float v, float seconds = 1.0f) {
        // Both axes are held for the whole time: the first half brings the controller up to speed
        // and the second is measured.
        Input::SetScriptedAxis("Horizontal", h, seconds);
        Input::SetScriptedAxis("Vertical", v, seconds);
        w.Seconds(seconds / 2);
        const Vec3 a = w.Pos();
        // Time in physics steps: the player moves only in them.
        int steps = 0;
        // Stops 0.05 s early so that the stick is not released inside the measurement. With 1 s
        // held, 0.5 s is warm-up and about 0.45 s is measured.
        const double end = engine::Time::RealTime() + seconds / 2 - 0.05;
        while (engine::Time::RealTime() < end) {
            w.Frames(1);
            // A frame may run no physics step or several, so the steps are counted, not assumed.
            steps += w.Rt().PhysicsStepsLastFrame();
        }
        const Vec3 b = w.Pos();
        return Horizontal(b - a) / (steps * engine::Time::kFixedStep);
    }
    PlayerTestWorld w;
};

TEST_F(MovementTest, CrouchingHalvesHeightAndWalkSpeedAndStandingRestoresBothExactly) {
    auto* cc = w.player->GetComponent<engine::CharacterController>();
    const float height = cc->Height();
    const float speed = w.fps->m_WalkSpeed;
    // The controller must have recorded its standing values at the start, because standing up
    // restores from them.
    ASSERT_EQ(w.fps->OriginalHeight, height);
    ASSERT_EQ(w.fps->orignalspeed, speed);

    w.fps->Crouch();
    EXPECT_TRUE(w.fps->isCrouching);
    // Halving a float is exact, so plain equality holds here and again after standing up.
    EXPECT_EQ(cc->Height(), height * 0.5f);
    EXPECT_EQ(w.fps->m_WalkSpeed, speed * 0.5f);
    EXPECT_TRUE(w.log.Contains("Player is Crouching/////////////"));
    // The margin is 5% of the full walk speed, which is 10% of the crouched speed.
    EXPECT_NEAR(HeldSpeed(0, 1), speed * 0.5f, 0.05f * speed);

    w.fps->Crouch();
    EXPECT_FALSE(w.fps->isCrouching);
    EXPECT_EQ(cc->Height(), height);
    EXPECT_EQ(w.fps->m_WalkSpeed, speed);
    EXPECT_TRUE(w.log.Contains("Player is standing/////////////"));
}

TEST_F(MovementTest, RunKeyRunsStandingButDoesNothingWhileCrouched) {
    const float walk = w.fps->m_WalkSpeed;
    const float run = w.fps->m_RunSpeed;
    Input::HoldKey("LeftShift", 1.0f);
    EXPECT_NEAR(HeldSpeed(0, 1), run, 0.05f * run);
    EXPECT_FALSE(w.fps->m_IsWalking);
    // Lets the key and the stick run out, so the crouched half starts from a player who is walking
    // again.
    w.Seconds(0.2);
    ASSERT_TRUE(w.fps->m_IsWalking);

    w.fps->Crouch();
    Input::HoldKey("LeftShift", 1.0f);
    EXPECT_NEAR(HeldSpeed(0, 1), walk * 0.5f, 0.05f * walk);
    EXPECT_TRUE(w.fps->m_IsWalking);
}

TEST_F(MovementTest, DiagonalInputIsNeverFasterThanStraightInput) {
    const float walk = w.fps->m_WalkSpeed;
    struct Case {
        float h, v;
    };
    // An unlimited (1, 1) has length 1.41 and would move 41% faster. The pair of 0.7 has length
    // 0.99 and must pass almost unchanged, which the lower bound checks.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{-1, 1}, Case{1, -1}, Case{1, 0}, Case{0.7f, 0.7f}}) {
        SCOPED_TRACE(::testing::Message() << "stick " << c.h << ", " << c.v);
        const float speed = HeldSpeed(c.h, c.v, 0.6f);
        EXPECT_LE(speed, walk * 1.02f);
        EXPECT_GT(speed, walk * 0.9f);
        EXPECT_LE(glm::length(w.fps->m_Input), 1.0f + 1e-5f);
        // Lets the held stick expire so it cannot leak into the next direction.
        w.Seconds(0.2);
    }
}

TEST_F(MovementTest, FootstepsNeverRepeatTheSameClip) {
    // A fixed seed makes the choice of clips the same on every run.
    engine::Random::Seed(3);
    std::vector<std::string> played;
    Input::SetScriptedAxis("Vertical", 1, 4.0f);
    int seen = w.fps->FootstepsPlayed();
    for (int i = 0; i < 240; ++i) {
        w.Frames(1);
        if (w.fps->FootstepsPlayed() != seen) {
            seen = w.fps->FootstepsPlayed();
            // The controller keeps the clip it has just played in slot 0, so reading that slot
            // after the counter changes tells which clip it was.
            played.push_back(w.fps->m_FootstepSounds[0]);
        }
    }
    // Without enough footsteps the comparison below would pass while checking next to nothing.
    ASSERT_GE(played.size(), 5u);
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << "step " << i;
}

TEST_F(MovementTest, FewerThanTwoFootstepClipsIsOneContentErrorAndNoFootstep) {
    // With one clip there is no different one to choose. Walking for 2 s calls for several
    // footsteps, yet the error may appear only once.
    w.fps->m_FootstepSounds = {"Digit"};
    Input::SetScriptedAxis("Vertical", 1, 2.0f);
    w.Seconds(2.0);
    EXPECT_EQ(w.fps->FootstepsPlayed(), 0);
    EXPECT_EQ(w.log.CountSeverity(engine::Severity::Error), 1u);
    EXPECT_TRUE(w.log.ContainsPrefix("FirstPersonController on 'Player': m_FootstepSounds needs at least 2 clips"));
}

TEST_F(MovementTest, StepCycleAdvancesAtTheWalkAndRunRates) {
    struct Case {
        bool run;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.run ? "running" : "walking");
        if (c.run) Input::HoldKey("LeftShift", 2.0f);
        Input::SetScriptedAxis("Vertical", 1, 2.0f);
        w.Seconds(0.5);
        auto* cc = w.player->GetComponent<engine::CharacterController>();
        // Walking adds twice the walk speed to the cycle's rate, while running uses its own
        // configured factor.
        const float k = c.run ? w.fps->m_RunstepLenghten : 2.0f;
        const float speed = c.run ? w.fps->m_RunSpeed : w.fps->m_WalkSpeed;
        double expected = 0, actual = 0;
        for (int i = 0; i < 30; ++i) {
            const float before = w.fps->m_StepCycle;
            w.Frames(1);
            const int steps = w.Rt().PhysicsStepsLastFrame();
            // Each physics step adds (velocity + k * speed) * step time. Walking at 5 with k = 2,
            // for example, the cycle gains 15 per second.
            expected += (glm::length(cc->Velocity()) + k * speed) * engine::Time::kFixedStep * steps;
            actual += w.fps->m_StepCycle - before;
        }
        EXPECT_NEAR(actual, expected, expected * 0.01);
        // Outlasts the 2 s hold, so the key and stick of this case are released before the next.
        w.Seconds(1.6);
    }
}

TEST_F(MovementTest, JumpLeavesTheGroundAndLandingEndsTheJump) {
    auto* cc = w.player->GetComponent<engine::CharacterController>();
    const float ground = w.Pos().y;
    ASSERT_TRUE(cc->IsGrounded());
    Input::PressButton("Jump");
    w.Frames(3);
    EXPECT_TRUE(w.fps->m_Jumping);
    // The request flag is used up once the jump begins; left set, it could start another jump on
    // landing.
    EXPECT_FALSE(w.fps->m_Jump);
    w.Frames(10);
    EXPECT_GT(w.Pos().y, ground + 0.5f);
    w.Seconds(1.5);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_FALSE(w.fps->m_Jumping);
    EXPECT_NEAR(w.Pos().y, ground, 0.05f);
}

TEST_F(MovementTest, LookAtTurnsBodyAndCameraAndTheLookKeepsIt) {
    engine::Camera* cam = w.fps->m_Camera.Get();
    ASSERT_NE(cam, nullptr);
    // The offset lies to the side and below, so both the body's turn and the camera's tilt are
    // needed.
    const Vec3 target = cam->Transform().Position() + Vec3(5, -2, 5);
    w.fps->LookAt(target);
    // The look code runs on each of these frames and must continue from the new direction, not
    // swing back to the old one.
    w.Frames(3);
    const Vec3 want = glm::normalize(target - cam->Transform().Position());
    // A dot product of 0.999 allows an error of about 2.6 degrees.
    EXPECT_GT(glm::dot(cam->Transform().Forward(), want), 0.999f);
    EXPECT_NEAR(w.player->Transform().Forward().y, 0.0f, 1e-4f);  // the body only turns about up
}

TEST_F(MovementTest, MouseLookPitchIsClamped) {
    Input::SetScriptedAxis("Mouse Y", 1, 3.0f);  // look up hard, well past straight up
    w.Seconds(3.1);
    engine::Camera* cam = w.fps->m_Camera.Get();
    EXPECT_GT(cam->Transform().Forward().y, 0.999f);
    EXPECT_LE(engine::AngleDegrees(cam->Transform().Forward(), engine::kUp), 0.5f);
}

TEST_F(MovementTest, RunningKicksTheFieldOfViewUpAndWalkingBringsItBack) {
    w.fps->m_UseFovKick = true;
    engine::Camera* cam = w.fps->m_Camera.Get();
    const float original = cam->fieldOfView;
    Input::SetScriptedAxis("Vertical", 1, 3.0f);
    w.Seconds(0.3);
    // The key is down from 0.3 s to 1.6 s. The first check, at 1.5 s, still sees running, and the
    // second, at 2.9 s, sees walking with the stick still held.
    Input::HoldKey("LeftShift", 1.3f);
    w.Seconds(1.2);
    EXPECT_NEAR(cam->fieldOfView, original + w.fps->m_FovKick.FOVIncrease, 0.2f);
    w.Seconds(1.4);  // walking again
    // The kick must end on the starting value itself, or the view would drift a little with each
    // run.
    EXPECT_FLOAT_EQ(cam->fieldOfView, original);
}

TEST_F(MovementTest, HeadBobMovesTheCameraOnlyWhileWalking) {
    engine::Transform& cam = w.fps->m_Camera->Transform();
    const Vec3 rest = w.fps->m_OriginalCameraPosition;
    w.Seconds(0.5);  // the landing dip of the first touch-down is over
    EXPECT_NEAR(glm::length(cam.LocalPosition() - rest), 0.0f, 1e-4f);
    Input::SetScriptedAxis("Vertical", 1, 1.0f);
    float spread = 0;
    for (int i = 0; i < 50; ++i) {
        w.Frames(1);
        // Keeps the largest distance from rest in either direction, because the bob moves both
        // ways.
        spread = std::max(spread, std::abs(cam.LocalPosition().y - rest.y));
    }
    // The lower bound shows that there is a real bob and the upper one that it stays within its
    // configured range.
    EXPECT_GT(spread, 0.5f * w.fps->m_HeadBob.VerticalBobRange);
    EXPECT_LE(spread, w.fps->m_HeadBob.VerticalBobRange + 1e-4f);
    w.Seconds(1.5);  // stopped: back to rest height
    EXPECT_NEAR(cam.LocalPosition().y, rest.y, 1e-4f);
}

}  // namespace
}  // namespace playertest
