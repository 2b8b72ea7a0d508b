// The kick of a shot, the sniper scope's zoom levels and the crosshair's size.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/player/CameraRecoil.h"
#include "game/player/CrossHair.h"
#include "game/player/ZoomInOut.h"
#include "game/state/GameManager.h"
#include "PlayerTestWorld.h"

namespace {

using engine::Vec3;

// False as soon as one component is NaN or infinite.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Tests here create the objects they need in a bare world; no player is built beforehand.
class AimTest : public ::testing::Test {
protected:
    playertest::PlayerTestWorld w;
    engine::World& World() { return w.Rt().GetWorld(); }
};

TEST_F(AimTest, RecoilKicksWithinItsReachAndSpringsBackToRest) {
    engine::SceneObject* holder = World().CreateObject("Recoil");
    auto* r = holder->AddComponent<game::CameraRecoil>();
    r->Snapiness = 6.0f;
    r->ReturnSpeed = 2.0f;
    w.Frames(1);

    // Many kicks from rest: the upward kick is fixed, the others stay within their reach.
    for (int i = 0; i < 50; ++i) {
        // Starting each kick from zero lets the checks below measure one kick alone, not a sum of
        // several.
        r->TargetRotation = Vec3(0.0f);
        r->AddRecoil(-3.0f, 1.5f, 0.5f);
        EXPECT_FLOAT_EQ(r->TargetRotation.x, -3.0f);
        EXPECT_LE(std::abs(r->TargetRotation.y), 1.5f);
        EXPECT_LE(std::abs(r->TargetRotation.z), 0.5f);
    }
    // The component also remembers the upward kick it was last given.
    EXPECT_FLOAT_EQ(r->XRecoil, -3.0f);
    EXPECT_TRUE(w.log.Contains("Adding Recoil"));

    // A kick with no sideways reach only tilts the view up; the view follows, then returns.
    r->TargetRotation = r->CurrentRotation = Vec3(0.0f);
    // With zero reach the random parts can only be zero, so the target can be compared exactly.
    r->AddRecoil(-4.0f, 0.0f, 0.0f);
    EXPECT_EQ(r->TargetRotation, Vec3(-4.0f, 0.0f, 0.0f));
    w.Frames(3);
    EXPECT_LT(r->CurrentRotation.x, -0.1f) << "the view kicked up";
    EXPECT_EQ(r->CurrentRotation.y, 0.0f);
    EXPECT_EQ(r->CurrentRotation.z, 0.0f);
    const float peak = r->CurrentRotation.x;
    w.Seconds(4.0);
    // Up is negative here, so a greater value is one closer to rest.
    EXPECT_GT(r->CurrentRotation.x, peak);
    EXPECT_NEAR(r->CurrentRotation.x, 0.0f, 0.01f) << "back at rest";
    EXPECT_NEAR(r->TargetRotation.x, 0.0f, 0.01f);
    const Vec3 e = engine::ToEulerDegrees(holder->Transform().LocalRotation());
    EXPECT_NEAR(std::fmod(e.x + 360.0f, 360.0f) > 180 ? e.x - 360 : e.x, 0.0f, 0.05f);
}

TEST_F(AimTest, RecoilInterpolationIsClampedAndNeverNaN) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Each row blends from a to b by t. For example, -4 towards 0 at 0.25 gives -3. A t of 5 acts
    // as 1, while -1 and NaN act as 0. Rows with a zero vector matter because it has no direction
    // to turn from or to.
    const struct {
        Vec3 a, b;
        float t;
        Vec3 want;
    } cases[] = {
        {Vec3(0.0f), Vec3(0.0f), 0.5f, Vec3(0.0f)},                    // both at rest
        {Vec3(0.0f), Vec3(-4, 0, 0), 0.5f, Vec3(-2, 0, 0)},            // from rest
        {Vec3(-4, 0, 0), Vec3(0.0f), 0.25f, Vec3(-3, 0, 0)},           // back to rest
        {Vec3(-4, 0, 0), Vec3(-2, 0, 0), 5.0f, Vec3(-2, 0, 0)},        // factor above 1
        {Vec3(-4, 0, 0), Vec3(-2, 0, 0), -1.0f, Vec3(-4, 0, 0)},       // factor below 0
        {Vec3(-4, 0, 0), Vec3(-2, 0, 0), nan, Vec3(-4, 0, 0)},         // factor not a number
        {Vec3(-4, 0, 0), Vec3(4, 0, 0), 1.0f, Vec3(4, 0, 0)},          // opposite directions
    };
    for (const auto& c : cases) {
        const Vec3 got = game::CameraRecoil::Slerp(c.a, c.b, c.t);
        EXPECT_TRUE(Finite(got)) << c.t;
        // Measures the distance between the vectors, so a stray value on any axis fails the row,
        // not just one on x.
        EXPECT_NEAR(glm::length(got - c.want), 0.0f, 1e-4f) << c.a.x << " -> " << c.b.x << " at " << c.t;
    }
    // Turning keeps the length between the two.
    const Vec3 mid = game::CameraRecoil::Slerp(Vec3(2, 0, 0), Vec3(0, 2, 0), 0.5f);
    // A straight blend would give (1, 1, 0), whose length is about 1.41. Only a true turn keeps 2.
    EXPECT_NEAR(glm::length(mid), 2.0f, 1e-4f);

    // A frame with a huge return speed or a broken kick leaves finite angles.
    engine::SceneObject* holder = World().CreateObject("Recoil");
    auto* r = holder->AddComponent<game::CameraRecoil>();
    // Multiplied by a frame's time, this is still far above 1, so the blend has to clamp its
    // factor.
    r->ReturnSpeed = 1e9f;
    r->Snapiness = inf;
    // NaN survives every later addition, so if this kick reached the target, the valid kick after
    // it could not bring the angles back.
    r->AddRecoil(nan, 1.0f, 1.0f);
    r->AddRecoil(-2.0f, 1.0f, 1.0f);
    w.Frames(2);
    EXPECT_TRUE(Finite(r->CurrentRotation));
    EXPECT_TRUE(Finite(r->TargetRotation));
    EXPECT_EQ(r->TargetRotation, Vec3(0.0f)) << "a return factor clamped to 1 lands on rest, no overshoot";
}

// Adds the scope's buttons, label and camera to the bare world. Members of the UI manager are
// filled in by hand, since no scene supplies them.
class ZoomTest : public AimTest {
protected:
    ZoomTest() {
        ui = game::UImanager::Instance();
        auto button = [&](const char* name) {
            engine::SceneObject* o = World().CreateObject(name);
            o->AddComponent<engine::Button>();
            return o;
        };
        ui->ZoomInBtn = button("ZoomIn");
        ui->ZoomOutBtn = button("ZoomOut");
        ui->ZoomTxt = World().CreateObject("ZoomTxt")->AddComponent<engine::Text>();
        cam = World().CreateObject("Cam");
        camera = cam->AddComponent<engine::Camera>();
        zoom = cam->AddComponent<game::ZoomInOut>();
        // These three tables share one index, the zoom level. A smaller field of view magnifies
        // more, so level 2 with 6 degrees is the one labelled 10x.
        zoom->ZoomValue = {20, 12, 6};
        zoom->ZoomTxtfactor = {"3x", "5x", "10x"};
        zoom->ZoomInBtnScale = {1.0f, 1.2f, 1.4f};
        zoom->CurrentZoomLevel = 0;
        // The component sets the label during its first frame, which the first zoom test relies
        // on.
        w.Frames(1);
    }
    // True when either button is disabled. A false result therefore proves that both can be
    // pressed, while a true one does not say which is locked.
    bool Locked() const {
        return !ui->ZoomInBtn->GetComponent<engine::Button>()->Interactable() ||
               !ui->ZoomOutBtn->GetComponent<engine::Button>()->Interactable();
    }
    std::string Label() const { return ui->ZoomTxt->GetText(); }

    game::UImanager* ui;
    engine::SceneObject* cam;
    engine::Camera* camera;
    game::ZoomInOut* zoom;
};

TEST_F(ZoomTest, LevelsWrapBothWaysWithLabelsFieldOfViewAndALockWhileTheZoomRuns) {
    EXPECT_EQ(game::ZoomInOut::instance(), zoom);
    EXPECT_EQ(Label(), "3x") << "the first frame shows the current level's label";
    // Covers both wraps: in from the last level goes 2 to 0, and out from the first goes 0 to 2.
    const struct {
        int from;
        bool in;
        int to;
        const char* label;
    } steps[] = {{0, true, 1, "5x"}, {1, true, 2, "10x"}, {2, true, 0, "3x"}, {0, false, 2, "10x"}, {2, false, 1, "5x"}};
    for (const auto& s : steps) {
        // Set directly, so no step depends on where the one before it ended.
        zoom->CurrentZoomLevel = s.from;
        s.in ? zoom->ZoomIn() : zoom->ZoomOut();
        EXPECT_EQ(zoom->CurrentZoomLevel, s.to) << s.from << (s.in ? " in" : " out");
        EXPECT_EQ(Label(), s.label);
        EXPECT_TRUE(Locked()) << "a change locks both buttons";
        // Checks at 0.3 s and 0.5 s fall on either side of the zoom's 0.4 s, so a lock that ends
        // early or late is caught.
        w.Seconds(0.3);
        EXPECT_TRUE(Locked()) << "for the 0.4 s of the zoom";
        w.Seconds(0.2);
        EXPECT_FALSE(Locked());
        // The zoom is over by now, so the field of view must sit on the table's value, not near
        // it.
        EXPECT_FLOAT_EQ(camera->fieldOfView, static_cast<float>(zoom->ZoomValue[s.to]));
        EXPECT_NEAR(ui->ZoomInBtn->Transform().LocalScale().x, zoom->ZoomInBtnScale[s.to], 1e-4f);
    }
}

TEST_F(ZoomTest, OpeningTheScopeRepeatedlyCyclesEveryLevelAndNeverLeavesTheList) {
    zoom->CurrentZoomLevel = 2;  // content's start: the first opening shows level 0
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        zoom->AdvanceOnScopeEntry();
        seen.push_back(zoom->CurrentZoomLevel);
        // Longer than the 0.4 s zoom, so each opening starts after the last one has finished.
        w.Seconds(0.45);
    }
    // Seven openings from level 2 go through all three levels twice and then wrap to 0 once more.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(Label(), "3x");
}

TEST_F(ZoomTest, WithNoCameraTheButtonsUnlockAtOnceAndAnEmptyTableIsAContentError) {
    // Both the cached pointer and the component go, so the zoom can neither use the old camera nor
    // find it again. The fixture's `camera` must not be used after this.
    zoom->_mainCAm = nullptr;
    camera->SetEnabled(false);
    World().Destroy(camera);
    w.Frames(1);
    zoom->ZoomIn();
    EXPECT_FALSE(Locked()) << "nothing to wait for";
    EXPECT_EQ(zoom->CurrentZoomLevel, 1);

    w.log.Clear();
    zoom->ZoomValue.clear();
    zoom->CurrentZoomLevel = 0;
    game::ZoomInOut* z = zoom;
    // Every way into the zoom code is tried, since each one indexes the table. One error from each
    // makes the four counted below.
    const std::function<void()> steps[] = {[z] { z->ZoomIn(); }, [z] { z->ZoomOut(); },
                                           [z] { z->AdvanceOnScopeEntry(); }, [z] { z->ZoomEffect(); }};
    for (const auto& step : steps) {
        step();
        // Wrapping down through an empty table would give size - 1, which is -1 and no valid
        // index.
        EXPECT_EQ(zoom->CurrentZoomLevel, 0) << "never -1";
        EXPECT_FALSE(Locked());
    }
    EXPECT_EQ(w.log.CountSeverity(engine::Severity::Error), 4u);
    EXPECT_TRUE(w.log.ContainsPrefix("content error: Cam: ZoomInOut.ZoomIn: ZoomValue has no zoom levels"));

    // A label table shorter than the levels: the label step is skipped with an error, the zoom runs.
    zoom->ZoomValue = {20, 12};
    zoom->ZoomTxtfactor = {"3x"};
    // Level 1 exists in ZoomValue but in neither the label table nor the scale table, which
    // accounts for the two errors expected below.
    zoom->ZoomInBtnScale = {};
    w.log.Clear();
    const std::string before = Label();
    zoom->ZoomIn();
    EXPECT_EQ(zoom->CurrentZoomLevel, 1);
    EXPECT_EQ(Label(), before) << "no label for level 1: the text stays";
    EXPECT_EQ(w.log.CountSeverity(engine::Severity::Error), 2u);
}

TEST_F(AimTest, CrosshairSizeFollowsAimAndMovement) {
    engine::SceneObject* player = World().CreateObject("Player");
    auto* pm = player->AddComponent<game::PlayerManager>();
    engine::SceneObject* mark = World().CreateObject("CrossHair");
    auto* rect = mark->AddComponent<engine::RectLayout>();
    auto* ch = mark->AddComponent<game::CrossHair>();
    ch->CrossHairIconPanel = rect;
    ch->Player = player;
    // The rows depend on their order, because each starts from the size the previous one reached.
    // The last row has no flag set and must stay at the 50 left by the idle row.
    const struct {
        bool aim, run, walk, idle;
        float want;
    } cases[] = {
        {true, true, false, false, 25.0f},   // aiming while running: the aim flag wins
        {false, true, false, false, 100.0f},
        {false, false, true, false, 75.0f},
        {false, false, false, true, 50.0f},
        {false, false, false, false, 50.0f},  // no flag: left as it was
    };
    for (const auto& c : cases) {
        pm->IsAim = c.aim;
        pm->IsRunning = c.run;
        pm->IsWalking = c.walk;
        pm->IsIdle = c.idle;
        // Long enough for the easing to come within the tolerance of its target.
        w.Seconds(1.0);
        EXPECT_NEAR(ch->CurrentSize, c.want, 0.05f);
        EXPECT_NEAR(rect->Size().x, ch->CurrentSize, 1e-4f);
        EXPECT_NEAR(rect->Size().y, ch->CurrentSize, 1e-4f);
    }
    // It eases: one frame moves part of the way.
    pm->IsIdle = false;
    // The size is about 50 from the last row and heads for 100, so a single frame must land
    // strictly between the two.
    pm->IsRunning = true;
    w.Frames(1);
    EXPECT_GT(ch->CurrentSize, 50.0f);
    EXPECT_LT(ch->CurrentSize, 100.0f);
}

}  // namespace
