// The canvas as it is painted for the renderer, without a GPU: positions in screen pixels from the
// canvas layout, fills, sprites, texts, button states, canvas order.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/CanvasPainter.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

namespace {

// Checks the draw list the UI painter produces, with a recording null renderer standing in for the
// GPU. Each test builds elements under the fixture's canvas, runs a frame through the runtime,
// then reads the commands, vertices and texts that the render system holds for that frame. A
// command is a range into one of those arrays, and its kind tells which one, so tests check the
// command count before they index. Expected positions are in pixels, half the canvas units passed
// to the layout.
struct Bounds {
    // Starts inverted, so the first vertex replaces both corners; a range with no vertices leaves
    // min above max.
    Vec2 min{1e9f}, max{-1e9f};
};

class CanvasPaint : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterUiTypes();
        ContentRoot::Set("tests/engine/render/fixtures/content");
        runtime_.AddSubsystem(std::make_unique<UiSystem>());
        // No input system: the canvas is painted for the renderer's 640 x 360 image, half the
        // canvas's 1280 x 720 reference, so one canvas unit is half a pixel.
        render_ = InstallRenderSystem(runtime_, std::make_shared<NullRenderer>(NullRenderer::Options{
                                                    .record = true, .size = {640, 360}}));
        canvas_ = runtime_.GetWorld().CreateObject("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    // An element at the canvas's top-left corner: pivot top-left at `pos`, `size` canvas units.
    SceneObject* Element(const char* name, Vec2 pos, Vec2 size, SceneObject* parent = nullptr) {
        // A null parent means the fixture's canvas, so only nested elements need to pass one.
        SceneObject* o = runtime_.GetWorld().CreateObject(name, parent ? parent : canvas_);
        auto* r = o->AddComponent<RectLayout>();
        // With both anchors on the same point, the size set below is the element's whole size and
        // does not depend on the parent's.
        r->SetAnchors({0, 0}, {0, 0});
        r->SetPivot({0, 0});
        r->SetAnchoredPosition(pos);
        r->SetSize(size);
        return o;
    }
    // Runs one whole frame, so changes made since the last call show up in the result. The list
    // belongs to the render system; read what you need from it before painting again.
    const UiDrawList& Paint() {
        runtime_.Frame(1.0f / 60);
        return render_->LastCanvas();
    }
    // Only for commands that draw vertices: a text command's `first` indexes `texts` instead.
    static Bounds Of(const UiDrawList& l, const UiDrawCommand& c) {
        Bounds b;
        for (uint32_t i = c.first; i < c.first + c.count; ++i) {
            b.min = glm::min(b.min, l.vertices[i].position);
            b.max = glm::max(b.max, l.vertices[i].position);
        }
        return b;
    }

    Runtime runtime_;
    CaptureSink log_;
    // Neither pointer is deleted here; both are set in SetUp and are null until then.
    RenderSystem* render_ = nullptr;
    SceneObject* canvas_ = nullptr;
};

}  // namespace

TEST_F(CanvasPaint, ImagesLandWhereTheLayoutPutsThemScaledToTheScreen) {
    SceneObject* icon = Element("Icon", {100, 200}, {300, 100});
    auto* img = icon->AddComponent<Image>();
    img->SetColor({1, 0, 0, 0.5f});
    const UiDrawList& l = Paint();
    EXPECT_EQ(l.screenSize, Vec2(640, 360));
    ASSERT_EQ(l.commands.size(), 1u);
    // Halving the units gives x from 100 / 2 = 50 to (100 + 300) / 2 = 200, and y from 200 / 2 =
    // 100 to (200 + 100) / 2 = 150.
    const Bounds b = Of(l, l.commands[0]);
    EXPECT_NEAR(b.min.x, 50, 1e-3f);
    EXPECT_NEAR(b.min.y, 100, 1e-3f);
    EXPECT_NEAR(b.max.x, 200, 1e-3f);
    EXPECT_NEAR(b.max.y, 150, 1e-3f);
    // An image with no sprite uses the white texture, so its vertex colour alone decides what is
    // seen.
    EXPECT_EQ(l.commands[0].texture, SpriteLibrary::kWhite);
    EXPECT_EQ(l.vertices[0].color, UiDrawList::PackColor({1, 0, 0, 0.5f}));

    icon->SetActive(false);
    EXPECT_TRUE(Paint().commands.empty());
    // The icon is switched back on first, so that the next empty list can only come from the
    // disabled canvas.
    icon->SetActive(true);
    canvas_->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(Paint().commands.empty());
}

TEST_F(CanvasPaint, FillAmountCutsTheImageFromItsOrigin) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        bool clockwise;
        float amount;
        Bounds expected;  // screen pixels; the image spans 0..100 in both directions
    };
    // Screen y grows downwards, so a vertical fill of 0.4 from the bottom covers 60..100, not
    // 0..40. A radial fill sweeps around the centre from its origin: half a turn clockwise from
    // the bottom passes the left side and ends at the top.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, true, 0.25f, {{0, 0}, {25, 100}}},
        {FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, {{75, 0}, {100, 100}}},
        {FillMethod::Vertical, FillOrigin::Bottom, true, 0.4f, {{0, 60}, {100, 100}}},
        {FillMethod::Vertical, FillOrigin::Top, true, 0.4f, {{0, 0}, {100, 40}}},
        {FillMethod::Radial360, FillOrigin::Top, true, 0.25f, {{50, 0}, {100, 50}}},  // the top-right quarter
        {FillMethod::Radial360, FillOrigin::Top, false, 0.25f, {{0, 0}, {50, 50}}},   // the top-left quarter
        {FillMethod::Radial360, FillOrigin::Bottom, true, 0.5f, {{0, 0}, {50, 100}}},  // the left half
        {FillMethod::Radial360, FillOrigin::Left, true, 1.0f, {{0, 0}, {100, 100}}},
    };
    // 200 units become 100 pixels, which lets the uv check below simply multiply by 100.
    SceneObject* bar = Element("Bar", {0, 0}, {200, 200});
    auto* img = bar->AddComponent<Image>();
    for (const Case& c : cases) {
        // Packs the case into one number for failure output: method in the hundreds, origin in the
        // tens, direction in the units. Method 1, origin 2, clockwise reads 121.
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + static_cast<int>(c.origin) * 10 +
                     (c.clockwise ? 1 : 0));
        // The same image serves all the cases, so each pass sets all four properties and inherits
        // nothing from the one before.
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillClockwise(c.clockwise);
        img->SetFillAmount(c.amount);
        const UiDrawList& l = Paint();
        ASSERT_EQ(l.commands.size(), 1u);
        const Bounds b = Of(l, l.commands[0]);
        EXPECT_NEAR(b.min.x, c.expected.min.x, 0.5f);
        EXPECT_NEAR(b.min.y, c.expected.min.y, 0.5f);
        EXPECT_NEAR(b.max.x, c.expected.max.x, 0.5f);
        EXPECT_NEAR(b.max.y, c.expected.max.y, 0.5f);
        // The texture follows the cut: uv = position / size here.
        for (uint32_t i = l.commands[0].first; i < l.commands[0].first + l.commands[0].count; ++i) {
            // A cut must crop the sprite, not squeeze it: a quarter filled from the left ends at x
            // = 25 with uv.x = 0.25. A squeezed sprite would reach 1 there and fail.
            EXPECT_NEAR(l.vertices[i].uv.x * 100, l.vertices[i].position.x, 1e-3f);
            EXPECT_NEAR(l.vertices[i].uv.y * 100, l.vertices[i].position.y, 1e-3f);
        }
    }
    // Nothing filled means no command at all, not a command with an empty quad.
    img->SetFillAmount(0);
    EXPECT_TRUE(Paint().commands.empty());
}

TEST_F(CanvasPaint, SpritesResolveOnceAndAMissingOneIsDrawnMagentaWithOneError) {
    Element("Ok", {0, 0}, {10, 10})->AddComponent<Image>()->SetSprite("green");
    Element("Lost", {20, 0}, {10, 10})->AddComponent<Image>()->SetSprite("lost_icon");
    // Several frames are needed to show that the failed lookup is remembered; an error logged on
    // each frame would make the count 3.
    for (int i = 0; i < 3; ++i) Paint();
    const UiDrawList& l = render_->LastCanvas();
    ASSERT_EQ(l.commands.size(), 2u);
    // Sprites that load get handles above the placeholder's, so this also rules out the white
    // texture.
    EXPECT_GT(l.commands[0].texture, SpriteLibrary::kPlaceholder);
    EXPECT_EQ(l.commands[1].texture, SpriteLibrary::kPlaceholder);
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 1u);
    // Only the start of the message is fixed: the sprite's name and the path of the object that
    // asked for it. The reason after it may vary.
    EXPECT_TRUE(log_.ContainsPrefix("sprite \"lost_icon\" (on Canvas/Lost): "));
}

TEST_F(CanvasPaint, TextsKeepTheirBoxAlignmentAndScaledFontSize) {
    SceneObject* label = Element("Label", {100, 100}, {400, 80});
    auto* t = label->AddComponent<Text>();
    t->SetText("Need Fuse to restore Power");
    t->SetFontSize(40);
    t->SetAlignment(TextAlignment::MiddleCenter);
    t->SetColor({1, 1, 0, 1});
    const UiDrawList& l = Paint();
    ASSERT_EQ(l.commands.size(), 1u);
    // Must hold before the next line, which uses `first` as an index into the texts.
    ASSERT_EQ(l.commands[0].kind, UiDrawCommand::Kind::Text);
    const UiText& out = l.texts[l.commands[0].first];
    EXPECT_EQ(out.text, "Need Fuse to restore Power");
    // 40 units at half a pixel each give 20. The box spans 100..500 by 100..180 units, hence the
    // left edge at 50 and the bottom edge at 90.
    EXPECT_NEAR(out.fontSize, 20, 1e-3f);
    EXPECT_NEAR(out.min.x, 50, 1e-3f);
    EXPECT_NEAR(out.max.y, 90, 1e-3f);
    EXPECT_EQ(out.align, UiTextAlign::MiddleCenter);
    EXPECT_EQ(out.color, UiDrawList::PackColor({1, 1, 0, 1}));
    label->Transform().SetLocalScale({2, 2, 1});  // a popping label grows its text too
    // The object's scale multiplies the canvas scale: 40 * 2 * 0.5 = 40.
    EXPECT_NEAR(Paint().texts[0].fontSize, 40, 1e-3f);
}

TEST_F(CanvasPaint, DrawingOrderFollowsTheHierarchyAndTheCanvasSortOrder) {
    SceneObject* back = Element("Back", {0, 0}, {100, 100});
    back->AddComponent<Image>()->SetColor({1, 0, 0, 1});
    Element("Front", {0, 0}, {50, 50}, back)->AddComponent<Image>()->SetColor({0, 1, 0, 1});
    // A second root canvas, created after the first. With sort orders 5 and 1 its panel is painted
    // last.
    SceneObject* popup = runtime_.GetWorld().CreateObject("Popup");
    popup->AddComponent<Canvas>()->SetSortOrder(5);
    SceneObject* panel = runtime_.GetWorld().CreateObject("Panel", popup);
    panel->AddComponent<Image>()->SetColor({0, 0, 1, 1});
    canvas_->GetComponent<Canvas>()->SetSortOrder(1);

    const UiDrawList& l = Paint();
    ASSERT_EQ(l.vertices.size(), 18u);  // three quads of two triangles
    // Each quad takes six vertices in painting order, so vertices 0, 6 and 12 identify the three
    // images by colour: parent, child, then popup.
    EXPECT_EQ(l.vertices[0].color, UiDrawList::PackColor({1, 0, 0, 1}));
    EXPECT_EQ(l.vertices[6].color, UiDrawList::PackColor({0, 1, 0, 1}));
    EXPECT_EQ(l.vertices[12].color, UiDrawList::PackColor({0, 0, 1, 1}));
    // 0 is below the other canvas's 1, so the popup's panel moves from the end of the list to its
    // start.
    popup->GetComponent<Canvas>()->SetSortOrder(0);
    EXPECT_EQ(Paint().vertices[0].color, UiDrawList::PackColor({0, 0, 1, 1}));
}

TEST_F(CanvasPaint, ButtonsThatAreNotInteractableAreDrawnFaded) {
    SceneObject* btn = Element("Reload", {0, 0}, {100, 50});
    // White, so that the faded colour expected below is the disabled colour itself, with no image
    // tint mixed in.
    btn->AddComponent<Image>()->SetColor({1, 1, 1, 1});
    auto* b = btn->AddComponent<Button>();
    EXPECT_EQ(Paint().vertices[0].color, UiDrawList::PackColor({1, 1, 1, 1}));
    b->SetInteractable(false);
    EXPECT_EQ(Paint().vertices[0].color, UiDrawList::PackColor(CanvasPainter::kDisabled));
}

TEST_F(CanvasPaint, SlidersShowTheirValueAsTheFilledPartOfTheTrack) {
    SceneObject* o = Element("Music", {0, 0}, {400, 40});
    auto* s = o->AddComponent<Slider>();
    s->SetValue(0.25f);
    const UiDrawList& l = Paint();
    ASSERT_EQ(l.vertices.size(), 18u);  // track, filled part, handle
    Bounds fill;
    // The second quad is the filled part. It is read straight from the vertices, so the test does
    // not depend on how the quads are grouped into commands.
    for (int i = 6; i < 12; ++i) {
        fill.min = glm::min(fill.min, l.vertices[static_cast<size_t>(i)].position);
        fill.max = glm::max(fill.max, l.vertices[static_cast<size_t>(i)].position);
    }
    EXPECT_NEAR(fill.min.x, 0, 1e-3f);
    EXPECT_NEAR(fill.max.x, 50, 1e-3f);  // a quarter of 200 pixels
}
