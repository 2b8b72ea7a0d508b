/*
 * Checks how anchors, pivot, position and size turn into corners in window pixels, how a canvas
 * scales with its window, and which element a point hits. The corner tests pass a 1280x720 window
 * straight to UiLayout::QuadOf, which matches the reference resolution, so the expected numbers
 * are plain canvas units. Hit tests go through the UiSystem instead and depend on the screen size
 * given to the input system. No test here runs a frame, so each change to an element must show in
 * the very next query.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/UiLayout.h"

using namespace engine;
using test::UiTest;

namespace {
// Corners 0 and 2 are opposite ends of the diagonal, which is enough to fix an unrotated
// rectangle. Do not use this for turned quads.
void ExpectCorners(const UiQuad& q, Vec2 tl, Vec2 br, const char* what) {
    EXPECT_NEAR(q.corners[0].x, tl.x, 1e-3f) << what;
    EXPECT_NEAR(q.corners[0].y, tl.y, 1e-3f) << what;
    EXPECT_NEAR(q.corners[2].x, br.x, 1e-3f) << what;
    EXPECT_NEAR(q.corners[2].y, br.y, 1e-3f) << what;
}
}  // namespace

TEST_F(UiTest, RectsFollowAnchorsPivotAndPositionWithTheOriginTopLeft) {
    Canvas* canvas = MakeCanvas("Canvas");
    const struct {
        const char* what;
        // With equal anchors, size is the element's size: the centred case starts at (640, 360),
        // moves by (10, 20) to (650, 380), and half of 100x50 off each side gives (600, 355) to
        // (700, 405). With anchors apart, size is added to the span between them: 1280 - 20 = 1260
        // wide, so the stretched case runs from 10 to 1270.
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec2 wantMin, wantMax;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {600, 355}, {700, 405}},
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {5, 5}, {15, 15}},
        {"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {10, 10}, {1265, 705}, {1275, 715}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10}, {1270, 710}},
        {"bar along the top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 40}, {0, 8}, {1280, 48}},
    };
    for (const auto& c : cases) {
        SceneObject* o = runtime.GetWorld().CreateObject(c.what, &canvas->Object());
        auto* r = o->AddComponent<RectLayout>();
        r->SetAnchors(c.anchorMin, c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetAnchoredPosition(c.position);
        r->SetSize(c.size);
        const auto q = UiLayout::QuadOf(*o, {1280, 720});
        // The quad is optional, so it must be present before it is dereferenced.
        ASSERT_TRUE(q);
        ExpectCorners(*q, c.wantMin, c.wantMax, c.what);
    }
}

TEST_F(UiTest, ChildrenLayOutInTheirParentAndScaleAndTurnAboutThePivot) {
    Canvas* canvas = MakeCanvas("Canvas");
    SceneObject* panel = MakeRect(canvas->Object(), "Panel", {100, 100}, {400, 200});
    SceneObject* child = MakeRect(*panel, "Child", {10, 20}, {50, 50});
    ExpectCorners(*UiLayout::QuadOf(*child, {1280, 720}), {110, 120}, {160, 170}, "offset by the parent");

    // The panel grows about its pivot (its top-left corner here); the child goes with it.
    panel->Transform().SetLocalScale({2, 2, 1});
    ExpectCorners(*UiLayout::QuadOf(*panel, {1280, 720}), {100, 100}, {900, 500}, "scaled panel");
    // The child's offset and size both double: 100 + 2 * 10 = 120 and 100 + 2 * 20 = 140, then 2 *
    // 50 = 100 more on each axis.
    ExpectCorners(*UiLayout::QuadOf(*child, {1280, 720}), {120, 140}, {220, 240}, "child of a scaled panel");

    // A quarter turn about z keeps the area; a quarter turn about y leaves nothing to see or hit.
    panel->Transform().SetLocalScale({1, 1, 1});
    panel->Transform().SetLocalEulerAngles({0, 0, 90});
    const UiQuad turned = *UiLayout::QuadOf(*panel, {1280, 720});
    EXPECT_NEAR(std::abs(turned.Area()), 400.0f * 200.0f, 1.0f);
    // Corners 0 and 1 span the panel's width, so this side must still be 400 long after the turn.
    EXPECT_NEAR(glm::length(turned.corners[1] - turned.corners[0]), 400.0f, 1e-2f);
    panel->Transform().SetLocalEulerAngles({0, 90, 0});
    const UiQuad edgeOn = *UiLayout::QuadOf(*panel, {1280, 720});
    EXPECT_NEAR(edgeOn.Area(), 0.0f, 1e-2f);
    // The point is the centre of the unturned panel, so it would be inside if the turn were
    // ignored.
    EXPECT_FALSE(edgeOn.Contains({300, 200}));

    EXPECT_FALSE(UiLayout::QuadOf(probe->Object(), {1280, 720})) << "not under a canvas";
}

TEST_F(UiTest, TheScaleFactorKeepsTheReferenceProportions) {
    Canvas* canvas = MakeCanvas("Canvas");
    const struct {
        Vec2 screen;
        // 0 follows the width and 1 the height. A 2560x720 window has ratios 2 and 1, and halfway
        // between gives the square root of 2, not 1.5, so the blend is geometric.
        float match;
        float want;
    } cases[] = {
        {{1280, 720}, 0.5f, 1.0f}, {{2560, 1440}, 0.5f, 2.0f}, {{640, 360}, 0.0f, 0.5f},
        {{2560, 720}, 0.0f, 2.0f}, {{2560, 720}, 1.0f, 1.0f},  {{2560, 720}, 0.5f, std::sqrt(2.0f)},
        {{0, 0}, 0.5f, 1.0f},  // degenerate windows fall back to 1
    };
    for (const auto& c : cases) {
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(c.screen), c.want, 1e-5f) << c.screen.x << "x" << c.screen.y;
    }
    // At twice the reference size a point in window pixels hits the element at half the coordinates.
    canvas->SetMatchWidthOrHeight(0.5f);
    input->SetScreenSize({2560, 1440});
    Button* b = MakeButton(canvas->Object(), "B", {100, 100}, {50, 50});
    // At scale 2, the pixel 250 is canvas unit 125, inside 100 to 150. Pixel 125 is unit 62.5 and
    // misses.
    EXPECT_EQ(ui->HitTest({250, 250}).button, b);
    EXPECT_EQ(ui->HitTest({125, 125}).button, nullptr);
}

TEST_F(UiTest, HitTestingPicksTheTopmostTargetAmongLiveCanvases) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Canvas* late = MakeCanvas("Late", 0);  // same order as Low, enabled later: above it
    Button* a = MakeButton(low->Object(), "A", {0, 0}, {100, 100});
    Button* b = MakeButton(low->Object(), "B", {50, 50}, {100, 100});  // later sibling: on top of A
    SceneObject* label = MakeRect(b->Object(), "Label", {0, 0}, {100, 100});
    label->AddComponent<Text>()->SetText("B");  // not a raycast target: B still takes the click
    Button* top = MakeButton(high->Object(), "Top", {400, 400}, {100, 100});
    Button* lateBtn = MakeButton(late->Object(), "LateBtn", {0, 0}, {20, 20});

    // Inside A only: B starts at x = 50 and LateBtn ends at y = 20.
    EXPECT_EQ(ui->HitTest({20, 60}).button, a);
    EXPECT_EQ(ui->HitTest({75, 75}).button, b);
    EXPECT_EQ(ui->HitTest({10, 10}).button, lateBtn);
    EXPECT_EQ(ui->HitTest({450, 450}).button, top);
    EXPECT_EQ(ui->HitTest({900, 600}).graphic, nullptr);

    // An icon inside a button hands the click to the button.
    SceneObject* icon = MakeRect(a->Object(), "Icon", {30, 30}, {10, 10});
    icon->AddComponent<Image>();
    // The graphic is the object that was hit, while the button is found further up among its
    // parents.
    EXPECT_EQ(ui->HitTest({35, 35}).graphic, icon);
    EXPECT_EQ(ui->HitTest({35, 35}).button, a);

    // A panel over the buttons blocks them.
    SceneObject* panel = MakeRect(high->Object(), "Panel", {0, 0}, {300, 300});
    panel->AddComponent<Image>();
    UiHit blocked = ui->HitTest({75, 75});
    EXPECT_EQ(blocked.graphic, panel);
    // The panel has no button on it or above it, so the hit ends there instead of falling through
    // to B below.
    EXPECT_EQ(blocked.button, nullptr);
    panel->SetActive(false);
    EXPECT_EQ(ui->HitTest({75, 75}).button, b);

    // Disabled canvases, inactive elements and disabled images take no part.
    high->SetEnabled(false);
    EXPECT_EQ(ui->HitTest({450, 450}).graphic, nullptr);
    b->Object().SetActive(false);
    EXPECT_EQ(ui->HitTest({75, 75}).button, a);
    // The button component stays enabled, but without a live image there is nothing for the
    // pointer to hit.
    a->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(ui->HitTest({75, 75}).graphic, nullptr);
    // The list holds enabled canvases only, the lowest first; Late follows Low though their sort
    // orders are equal.
    EXPECT_EQ(ui->Canvases(), (std::vector<Canvas*>{low, late}));
}
