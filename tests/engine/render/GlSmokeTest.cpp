// The OpenGL renderer under a real (or virtual) display: a small scene built in code is drawn and
// its pixels are checked. CTest runs this binary under xvfb-run with Mesa's software renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTweens.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenshotWriter.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WindowedHost.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

namespace {

constexpr int kWidth = 320, kHeight = 180;

struct Pixel {
    int r, g, b;
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

Pixel At(const ImageData& img, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}

std::string Describe(const Pixel& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// A canvas element with its top-left corner at `pos` and `size`, in the canvas's 1280 x 720 units.
SceneObject* CanvasElement(World& w, SceneObject* canvas, const char* name, Vec2 pos, Vec2 size) {
    SceneObject* o = w.CreateObject(name, canvas);
    auto* r = o->AddComponent<RectLayout>();
    r->SetAnchors({0, 0}, {0, 0});
    r->SetPivot({0, 0});
    r->SetAnchoredPosition(pos);
    r->SetSize(size);
    return o;
}

// A red box before the camera on a grey floor, lit by a sun from behind the camera; a canvas with a
// green image in the upper left; a vignette volume that starts inactive.
struct FixtureScene {
    SceneObject* camera;
    SceneObject* box;
    SceneObject* floor;
    SceneObject* sun;
    SceneObject* vignette;
    SceneObject* canvas;
    SceneObject* icon;

    explicit FixtureScene(World& w) {
        camera = w.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->Transform().SetPosition({0, 1, -4});
        auto* cam = camera->AddComponent<Camera>();
        cam->backgroundColor = {0.2f, 0.4f, 0.8f, 1};

        box = w.CreateObject("Box");
        box->Transform().SetPosition({0, 1, 0});
        auto* boxRenderer = box->AddComponent<MeshRenderer>();
        boxRenderer->mesh = "box";
        boxRenderer->color = {1, 0, 0, 1};

        floor = w.CreateObject("Floor");
        auto* floorRenderer = floor->AddComponent<MeshRenderer>();
        floorRenderer->mesh = "plane";
        floorRenderer->color = {0.5f, 0.5f, 0.5f, 1};

        sun = w.CreateObject("Sun");
        sun->Transform().SetEulerAngles({50, 20, 0});
        auto* light = sun->AddComponent<Light>();
        light->type = LightType::Directional;
        light->intensity = 0.8f;
        light->shadows = true;

        vignette = w.CreateObject("Hurt");
        auto* volume = vignette->AddComponent<PostProcessVolume>();
        volume->effect = PostEffect::Vignette;
        volume->intensity = 0.9f;
        vignette->SetActive(false);

        canvas = w.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        icon = CanvasElement(w, canvas, "Icon", {64, 72}, {256, 144});  // 5..25 % across, 10..30 % down
        icon->AddComponent<Image>()->SetSprite("green");
    }
};

class GlSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay())
            GTEST_SKIP()
                << "no display server: run under xvfb-run (scripts/setup installs xvfb), as CTest does";
        RegisterRenderTypes();
        RegisterUiTypes();
        ContentRoot::Set("tests/engine/render/fixtures/content");
        runtime_.AddSubsystem(std::make_unique<UiSystem>());
    }

    // Opens the window (one is kept across tests while the options stay the same: opening costs
    // more than drawing) and points this test's render system at it. Failing to open with a display
    // is a failure, not a skip: CI must really draw.
    void Open(WindowedOptions options = {}) {
        options.width = kWidth;
        options.height = kHeight;
        if (host_ && (!host_->IsOpen() || options.msaa != hostOptions_.msaa ||
                      options.litFragmentOverride != hostOptions_.litFragmentOverride)) {
            host_->Close();
            host_.reset();
        }
        if (!host_) {
            host_ = std::make_unique<WindowedHost>();
            std::string error;
            ASSERT_TRUE(host_->Open(options, &error)) << error;
            hostOptions_ = options;
        }
        host_->SetQuitHandler({});
        render_ = InstallRenderSystem(runtime_, host_->GetRenderer());
    }
    // CaptureScreenshot opens its own window.
    static void CloseSharedWindow() {
        if (host_) host_->Close();
        host_.reset();
    }

    ImageData Frames(int n = 3) {
        for (int i = 0; i < n; ++i) {
            host_->PumpEvents();
            runtime_.Frame(1.0f / 60);
            host_->Present();
        }
        ImageData img;
        auto gl = std::dynamic_pointer_cast<GlRenderer>(host_->GetRenderer());
        EXPECT_TRUE(gl && gl->ReadImage(img));
        EXPECT_EQ(img.width, kWidth);
        EXPECT_EQ(img.height, kHeight);
        return img;
    }

    void TearDown() override {
        if (render_) render_->SetRenderer(nullptr);
        if (host_ && host_->IsOpen()) {
            host_->SetCursorLocked(false);
            host_->PumpEvents();  // nothing left queued for the next test
        }
    }
    static void TearDownTestSuite() { CloseSharedWindow(); }

    static inline std::unique_ptr<WindowedHost> host_;
    static inline WindowedOptions hostOptions_;
    Runtime runtime_;
    RenderSystem* render_ = nullptr;
    CaptureSink log_;
};

TEST_F(GlSmoke, ScreenshotShowsTheRedBoxOnTheGreyFloorUnderTheSky) {
    CloseSharedWindow();
    FixtureScene scene(runtime_.GetWorld());
    const std::string path = (std::filesystem::temp_directory_path() / "nn_render_smoke.png").string();
    std::remove(path.c_str());
    ScreenshotOptions options;
    options.path = path;
    options.window.width = kWidth;
    options.window.height = kHeight;
    std::string error;
    ASSERT_TRUE(CaptureScreenshot(runtime_, options, &error)) << error;

    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<ImageData> img = SpriteLibrary::Decode(bytes.str(), &error);
    ASSERT_TRUE(img) << error;
    ASSERT_EQ(img->width, kWidth);
    ASSERT_EQ(img->height, kHeight);

    const Pixel middle = At(*img, kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 120) << "box " << Describe(middle);
    EXPECT_LT(middle.g, 40) << "box " << Describe(middle);
    EXPECT_LT(middle.b, 40) << "box " << Describe(middle);

    const Pixel floor = At(*img, kWidth / 2, kHeight - 5);
    EXPECT_NEAR(floor.r, floor.g, 6) << "floor " << Describe(floor);
    EXPECT_NEAR(floor.g, floor.b, 6) << "floor " << Describe(floor);
    EXPECT_GT(floor.r, 40) << "floor " << Describe(floor);

    const Pixel sky = At(*img, kWidth / 2, 3);
    EXPECT_GT(sky.b, sky.r + 60) << "sky " << Describe(sky);

    const Pixel icon = At(*img, kWidth * 15 / 100, kHeight * 20 / 100);
    EXPECT_LT(icon.r, 20) << "canvas image " << Describe(icon);
    EXPECT_GT(icon.g, 235) << "canvas image " << Describe(icon);
    EXPECT_LT(icon.b, 20) << "canvas image " << Describe(icon);
    const Pixel besideIcon = At(*img, kWidth * 30 / 100, kHeight * 20 / 100);
    EXPECT_GT(besideIcon.b, besideIcon.g) << "sky beside the image " << Describe(besideIcon);
    if (!std::getenv("NN_KEEP_SCREENSHOT")) std::remove(path.c_str());
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 0u);
}

TEST_F(GlSmoke, VignetteDarkensTheCornersOnlyWhileItsVolumeIsActive) {
    Open();
    FixtureScene scene(runtime_.GetWorld());
    const ImageData before = Frames();
    scene.vignette->SetActive(true);
    const ImageData during = Frames(1);
    scene.vignette->SetActive(false);
    const ImageData after = Frames(1);

    for (auto [x, y] : {std::pair{1, 1}, std::pair{kWidth - 2, 1}, std::pair{1, kHeight - 2},
                        std::pair{kWidth - 2, kHeight - 2}}) {
        const Pixel b = At(before, x, y), d = At(during, x, y), a = At(after, x, y);
        EXPECT_LT(d.Luma() * 2, b.Luma())
            << "corner " << x << "," << y << ": " << Describe(b) << " -> " << Describe(d);
        EXPECT_NEAR(a.Luma(), b.Luma(), 3) << "corner " << x << "," << y;
    }
    const Pixel centreBefore = At(before, kWidth / 2, kHeight / 2),
                centreDuring = At(during, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(centreDuring.r, centreBefore.r, 8) << "the vignette leaves the middle alone";
}

TEST_F(GlSmoke, DepthEffectsLeaveAStillViewOfFlatSurfacesAlone) {
    Open();
    FixtureScene scene(runtime_.GetWorld());
    const ImageData plain = Frames();
    for (PostEffect e : {PostEffect::AmbientOcclusion, PostEffect::MotionBlur}) {
        auto* v = runtime_.GetWorld().CreateObject("Effect")->AddComponent<PostProcessVolume>();
        v->effect = e;
        v->intensity = 1;
    }
    const ImageData effects = Frames(2);
    // The floor and the sky: no crease, no motion, so nothing to darken or smear.
    for (auto [x, y] : {std::pair{kWidth / 2, kHeight - 10}, std::pair{20, kHeight - 30},
                        std::pair{kWidth / 2, 5}, std::pair{kWidth - 20, kHeight * 2 / 3}}) {
        EXPECT_NEAR(At(effects, x, y).Luma(), At(plain, x, y).Luma(), 4) << x << "," << y;
    }
}

TEST_F(GlSmoke, MotionBlurSmearsTheBoxEdgesWhileTheCameraTurns) {
    Open();
    FixtureScene scene(runtime_.GetWorld());
    auto* blur = runtime_.GetWorld().CreateObject("Motion")->AddComponent<PostProcessVolume>();
    blur->effect = PostEffect::MotionBlur;
    blur->intensity = 1;
    // Pixels along the middle row that are neither box nor sky: the smear.
    auto smeared = [&](bool on) {
        blur->SetEnabled(on);
        scene.camera->Transform().SetEulerAngles({0, -4, 0});
        Frames(2);
        scene.camera->Transform().SetEulerAngles({0, 4, 0});
        const ImageData img = Frames(1);
        int n = 0;
        for (int x = 0; x < kWidth; ++x) {
            const Pixel p = At(img, x, kHeight / 2);
            if (p.r > 70 && p.b > 70) ++n;
        }
        return n;
    };
    const int sharp = smeared(false);
    const int blurred = smeared(true);
    EXPECT_GT(blurred, sharp + 6) << sharp << " vs " << blurred;
}

TEST_F(GlSmoke, WeaponCameraDrawsItsLayerOverTheMainCamera) {
    Open();
    FixtureScene scene(runtime_.GetWorld());
    constexpr int kWeaponLayer = 8;
    scene.camera->GetComponent<Camera>()->cullingMask = ~(1 << kWeaponLayer);

    SceneObject* weaponCam = runtime_.GetWorld().CreateObject("Weapon Camera", scene.camera);
    auto* wc = weaponCam->AddComponent<Camera>();
    wc->depth = 1;
    wc->clearFlags = ClearFlags::DepthOnly;
    wc->cullingMask = 1 << kWeaponLayer;
    wc->fieldOfView = 40;

    // A green gun that sits behind the red box in world space: only the weapon camera draws it, and
    // after its depth clear it lands on top.
    SceneObject* gun = runtime_.GetWorld().CreateObject("Gun");
    gun->SetLayer(kWeaponLayer);
    gun->Transform().SetPosition({0, 1, 3});
    gun->Transform().SetLocalScale({0.6f, 0.6f, 0.6f});
    auto* gunRenderer = gun->AddComponent<MeshRenderer>();
    gunRenderer->color = {0, 1, 0, 1};
    gunRenderer->unlit = true;

    const ImageData img = Frames();
    const Pixel middle = At(img, kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.g, 200) << Describe(middle);
    EXPECT_LT(middle.r, 30) << Describe(middle);
    // Beside the gun the main camera's red box still shows.
    const Vec3 edge =
        scene.camera->GetComponent<Camera>()->WorldToScreenPoint({0.45f, 1.0f, -0.5f}, {kWidth, kHeight});
    const Pixel red = At(img, static_cast<int>(edge.x), kHeight - 1 - static_cast<int>(edge.y));
    EXPECT_GT(red.r, 120) << Describe(red);
    EXPECT_LT(red.g, 40) << Describe(red);
}

TEST_F(GlSmoke, ShadowsDarkenTheFloorUnderAFloatingBoxWhenSwitchedOn) {
    Open();
    World& w = runtime_.GetWorld();
    SceneObject* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->Transform().SetPosition({0, 6, -6});
    cam->Transform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject* floor = w.CreateObject("Floor");
    floor->AddComponent<MeshRenderer>()->mesh = "plane";
    SceneObject* box = w.CreateObject("Box");
    box->Transform().SetPosition({0, 2, 0});
    box->Transform().SetLocalScale({2, 1, 2});
    box->AddComponent<MeshRenderer>();
    SceneObject* sun = w.CreateObject("Sun");
    sun->Transform().SetEulerAngles({90, 0, 0});  // straight down
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = true;

    QualitySettings::SetShadowQuality(ShadowQuality::All);
    const Pixel lit = [&] {
        QualitySettings::SetShadowQuality(ShadowQuality::Disable);
        return At(Frames(), kWidth / 2, kHeight / 2);
    }();
    QualitySettings::SetShadowQuality(ShadowQuality::All);
    const Pixel shadowed = At(Frames(1), kWidth / 2, kHeight / 2);
    EXPECT_LT(shadowed.Luma() + 40, lit.Luma()) << Describe(lit) << " -> " << Describe(shadowed);
}

// The moon's shadow covers the near and the far part of the view at every level (one map at low,
// two and three cascades above): floating boxes 4, 11 and 21 units ahead each darken the floor
// under them, and the boxes' shadows stay where they are when the view turns a little.
TEST_F(GlSmoke, TheMoonShadowReachesNearBoxesAtEveryLevelFarOnesAboveLowAndHoldsStill) {
    Open();
    World& w = runtime_.GetWorld();
    SceneObject* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->Transform().SetPosition({0, 6, -2});
    cam->Transform().LookAt({0, 0, 14});
    const Camera* camera = cam->AddComponent<Camera>();
    SceneObject* floor = w.CreateObject("Floor");
    floor->Transform().SetLocalScale({10, 1, 10});
    floor->AddComponent<MeshRenderer>()->mesh = "plane";
    const std::array<float, 3> ahead{4, 11, 21};
    for (float z : ahead) {
        SceneObject* box = w.CreateObject("Box");
        box->Transform().SetPosition({0, 2, z});
        box->Transform().SetLocalScale({2, 0.5f, 2});
        box->AddComponent<MeshRenderer>();
    }
    SceneObject* sun = w.CreateObject("Sun");
    sun->Transform().SetEulerAngles({90, 0, 0});  // straight down
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = true;

    auto floorUnder = [&](const ImageData& img, float z) {
        const Vec3 p = camera->WorldToScreenPoint({0, 0, z}, Vec2(kWidth, kHeight));
        return At(img, std::clamp(static_cast<int>(p.x), 0, kWidth - 1),
                  std::clamp(kHeight - 1 - static_cast<int>(p.y), 0, kHeight - 1));
    };
    for (int level = 0; level < QualitySettings::kLevels; ++level) {
        QualitySettings::SetQualityLevel(level);
        QualitySettings::SetShadowQuality(ShadowQuality::Disable);
        const ImageData lit = Frames();
        QualitySettings::SetShadowQuality(ShadowQuality::All);
        const ImageData shadowed = Frames();
        // At low only casters within a few metres of the camera go into the map: the far boxes
        // cast nothing there.
        auto casts = [&](float z) { return level > 0 || z < 8; };
        for (float z : ahead) {
            const Pixel a = floorUnder(lit, z), b = floorUnder(shadowed, z);
            if (casts(z)) {
                EXPECT_LT(b.Luma() + 30, a.Luma()) << "level " << level << ", " << z << " ahead: " << Describe(a)
                                                   << " -> " << Describe(b);
            } else {
                EXPECT_GT(b.Luma() + 10, a.Luma()) << "level " << level << ", " << z << " ahead: " << Describe(a)
                                                   << " -> " << Describe(b);
            }
        }
        // A small turn moves the slices' boxes; the shadow on the floor stays put.
        cam->Transform().LookAt({0.4f, 0, 14});
        const ImageData turned = Frames();
        for (float z : ahead) {
            if (casts(z)) {
                EXPECT_LT(floorUnder(turned, z).Luma() + 30, floorUnder(lit, z).Luma()) << "turned, level " << level;
            }
        }
        cam->Transform().LookAt({0, 0, 14});
    }
}

// The game's own window keeps no copy of its frames; a screenshot then draws the shown frame again
// and gets the same picture as the kept copy.
TEST_F(GlSmoke, AScreenshotWithoutAKeptCopyIsTheFrameShown) {
    Open();
    FixtureScene scene(runtime_.GetWorld());
    const ImageData kept = Frames();
    host_->KeepFrames(false);
    for (int i = 0; i < 2; ++i) {
        host_->PumpEvents();
        runtime_.Frame(1.0f / 60);
        host_->Present();
    }
    const std::string path = (std::filesystem::temp_directory_path() / "nn_render_unkept.png").string();
    std::string error;
    const bool written = host_->WriteScreenshot(path, &error);
    host_->KeepFrames(true);  // the window is shared with the next tests
    ASSERT_TRUE(written) << error;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<ImageData> shot = SpriteLibrary::Decode(bytes.str(), &error);
    std::remove(path.c_str());
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width, kept.width);
    ASSERT_EQ(shot->height, kept.height);
    for (const auto& [x, y] : {std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth / 2, kHeight - 5},
                               std::pair{kWidth / 2, 3}, std::pair{kWidth * 15 / 100, kHeight * 20 / 100}}) {
        const Pixel a = At(kept, x, y), b = At(*shot, x, y);
        EXPECT_NEAR(a.r, b.r, 3) << x << ", " << y << ": " << Describe(a) << " vs " << Describe(b);
        EXPECT_NEAR(a.g, b.g, 3) << x << ", " << y;
        EXPECT_NEAR(a.b, b.b, 3) << x << ", " << y;
    }
}

// The flashlight's shadow: a spot light straight down over a floating box darkens the floor under
// the box when the light casts shadows, at the levels that have the spot shadow map (not low).
TEST_F(GlSmoke, AShadowedSpotLightDarkensTheFloorUnderABoxExceptAtLowQuality) {
    Open();
    World& w = runtime_.GetWorld();
    SceneObject* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->Transform().SetPosition({0, 6, -6});
    cam->Transform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
    w.CreateObject("Floor")->AddComponent<MeshRenderer>()->mesh = "plane";
    SceneObject* box = w.CreateObject("Box");
    box->Transform().SetPosition({0, 1.5f, 0});
    box->AddComponent<MeshRenderer>();
    auto* look = w.CreateObject("Look")->AddComponent<RenderSettings>();
    look->ambientIntensity = 0.05f;
    SceneObject* torch = w.CreateObject("Torch");
    torch->Transform().SetPosition({0, 4, 0});
    torch->Transform().SetEulerAngles({90, 0, 0});  // straight down
    auto* spot = torch->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->spotAngle = 90;
    spot->range = 12;
    spot->intensity = 2;
    // The floor under the box, seen past its edge, and the lit floor beside it.
    const Vec3 under = cam->GetComponent<Camera>()->WorldToScreenPoint({0, 0, -0.85f}, {kWidth, kHeight});
    const Vec3 beside = cam->GetComponent<Camera>()->WorldToScreenPoint({1.8f, 0, 0}, {kWidth, kHeight});
    auto luma = [&](const ImageData& img, const Vec3& s) {
        return At(img, static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)).Luma();
    };
    QualitySettings::SetQualityLevel(2);
    spot->shadows = false;
    const ImageData open = Frames();
    spot->shadows = true;
    const ImageData shaded = Frames(1);
    EXPECT_LT(luma(shaded, under) + 30, luma(open, under));
    EXPECT_NEAR(luma(shaded, beside), luma(open, beside), 12);
    QualitySettings::SetQualityLevel(0);
    const ImageData low = Frames(1);
    EXPECT_GT(luma(low, under), luma(shaded, under) + 20) << "the low level has no spot shadow map";
    QualitySettings::SetQualityLevel(2);
}

// A shot's marks: the muzzle flash lights the dark floor around it for a moment, and an impact
// decal darkens the lit floor where it lies, not beside it.
TEST_F(GlSmoke, AMuzzleFlashLightsTheFloorAndADecalDarkensIt) {
    Open();
    World& w = runtime_.GetWorld();
    SceneObject* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->Transform().SetPosition({0, 3, -3});
    cam->Transform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
    w.CreateObject("Floor")->AddComponent<MeshRenderer>()->mesh = "plane";
    w.CreateObject("Look")->AddComponent<RenderSettings>()->ambientIntensity = 0.02f;
    const Vec3 centre = cam->GetComponent<Camera>()->WorldToScreenPoint({0, 0, 0}, {kWidth, kHeight});
    const Vec3 aside = cam->GetComponent<Camera>()->WorldToScreenPoint({0.6f, 0, 0}, {kWidth, kHeight});
    auto luma = [&](const ImageData& img, const Vec3& s) {
        return At(img, static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)).Luma();
    };
    const int dark = luma(Frames(), centre);
    render_->Effects().MuzzleFlash({0, 0.5f, 0}, 1);
    const int flashed = luma(Frames(1), centre);
    EXPECT_GT(flashed, dark + 40);
    SceneObject* sun = w.CreateObject("Sun");
    sun->Transform().SetEulerAngles({90, 0, 0});
    sun->AddComponent<Light>();
    render_->Effects().Decal({0, 0, 0}, {0, 1, 0}, 0.5f);
    const ImageData marked = Frames(8);  // the flash is over
    EXPECT_LT(luma(marked, centre) + 40, luma(marked, aside));
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 0u);
}

TEST_F(GlSmoke, AnUnknownPrimitiveDrawsAMagentaPlaceholderAfterOneErrorLine) {
    Open();
    FixtureScene scene(runtime_.GetWorld());
    scene.box->GetComponent<MeshRenderer>()->mesh = "dodecahedron";
    const ImageData img = Frames();
    const Pixel middle = At(img, kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 230) << Describe(middle);
    EXPECT_LT(middle.g, 20) << Describe(middle);
    EXPECT_GT(middle.b, 230) << Describe(middle);
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 1u);
    EXPECT_TRUE(log_.ContainsPrefix("mesh \"dodecahedron\" (on Box): unknown primitive"));
}

TEST_F(GlSmoke, AMissingSpriteIsMagentaAndTextIsDrawnOnTheCanvas) {
    Open();
    FixtureScene scene(runtime_.GetWorld());
    scene.icon->GetComponent<Image>()->SetSprite("no_such_sprite");
    SceneObject* label = CanvasElement(runtime_.GetWorld(), scene.canvas, "Label", {700, 40}, {560, 200});
    auto* text = label->AddComponent<Text>();
    text->SetText("WWWW");
    text->SetFontSize(150);
    text->SetColor({1, 1, 1, 1});
    const ImageData img = Frames();
    const Pixel icon = At(img, kWidth * 15 / 100, kHeight * 20 / 100);
    EXPECT_GT(icon.r, 235) << Describe(icon);
    EXPECT_LT(icon.g, 20) << Describe(icon);
    EXPECT_GT(icon.b, 235) << Describe(icon);
    EXPECT_TRUE(log_.ContainsPrefix("sprite \"no_such_sprite\" (on Canvas/Icon): "));
    // Some pixels of the label's box are white glyph strokes over the blue sky.
    int white = 0;
    for (int y = kHeight * 6 / 100; y < kHeight * 30 / 100; ++y)
        for (int x = kWidth * 55 / 100; x < kWidth * 98 / 100; ++x)
            if (At(img, x, y).Luma() > 230) ++white;
    EXPECT_GT(white, 50);
}

TEST_F(GlSmoke, ParticlesAndTrailsAreDrawnOverTheBackground) {
    Open();
    World& w = runtime_.GetWorld();
    SceneObject* cam = w.CreateObject("Main Camera");
    auto* c = cam->AddComponent<Camera>();
    c->backgroundColor = {0, 0, 0, 1};

    SceneObject* sparks = w.CreateObject("Sparks");
    sparks->SetActive(false);  // configured before it starts playing
    sparks->Transform().SetPosition({-0.6f, 0, 3});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->burst = 40;
    ps->rate = 0;
    ps->speed = 0;
    ps->size = 0.6f;
    ps->lifetime = 10;
    ps->color = {1, 1, 0, 1};
    sparks->SetActive(true);

    SceneObject* tracer = w.CreateObject("Tracer");
    tracer->Transform().SetPosition({0.6f, -1, 3});
    auto* trail = tracer->AddComponent<TrailRenderer>();
    trail->width = 0.3f;
    trail->time = 10;
    trail->color = {0, 1, 1, 1};
    Frames(1);
    tracer->Transform().SetPosition({0.6f, 1, 3});
    const ImageData img = Frames(2);

    const Vec3 sp = c->WorldToScreenPoint({-0.6f, 0, 3}, {kWidth, kHeight});
    const Pixel spark = At(img, static_cast<int>(sp.x), kHeight - 1 - static_cast<int>(sp.y));
    EXPECT_GT(spark.r, 150) << Describe(spark);
    EXPECT_GT(spark.g, 150) << Describe(spark);
    const Vec3 tp = c->WorldToScreenPoint({0.6f, 0, 3}, {kWidth, kHeight});
    const Pixel ribbon = At(img, static_cast<int>(tp.x), kHeight - 1 - static_cast<int>(tp.y));
    EXPECT_GT(ribbon.g, 150) << Describe(ribbon);
    EXPECT_GT(ribbon.b, 150) << Describe(ribbon);
    EXPECT_LT(ribbon.r, 40) << Describe(ribbon);
}

// ---------------------------------------------------------------------------------------------
// The desktop host: events into the input layer, host keys, quitting

void PushKey(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

TEST_F(GlSmoke, KeysFromTheWindowMoveTheBoundVirtualAxis) {
    InputSystemDef def;
    def.loadSettings = false;  // the built-in bindings: W and the up arrow drive "Vertical"
    runtime_.AddSubsystem(std::make_unique<InputSystem>(def));
    Open();
    PushKey(SDL_SCANCODE_W, true);
    Frames(1);
    EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);
    PushKey(SDL_SCANCODE_W, false);
    PushKey(SDL_SCANCODE_DOWN, true);
    Frames(1);
    EXPECT_LT(Input::GetAxis("Vertical"), 0.0f);
    PushKey(SDL_SCANCODE_DOWN, false);
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    // The pointer's screen is the window's.
    EXPECT_EQ(Input::ScreenSize(), Vec2(kWidth, kHeight));
}

TEST_F(GlSmoke, AFieldOfViewTweenZoomsTheView) {
    runtime_.AddSubsystem(std::make_unique<TweenSystem>());
    Open();
    FixtureScene scene(runtime_.GetWorld());
    auto* cam = scene.camera->GetComponent<Camera>();
    const ImageData wide = Frames();
    CameraTweens::FieldOfView(*cam, 20, 0.1f);
    const ImageData zoomed = Frames(10);
    EXPECT_NEAR(cam->fieldOfView, 20, 1e-3f);
    // Zoomed in, the box fills a pixel that showed the floor before.
    const Pixel before = At(wide, kWidth / 2, kHeight * 68 / 100),
                after = At(zoomed, kWidth / 2, kHeight * 68 / 100);
    EXPECT_LT(before.r, 160) << Describe(before);
    EXPECT_GT(after.r, 120) << Describe(after);
    EXPECT_LT(after.g, 40) << Describe(after);
}

// Tests that need a window of their own come last, so the shared one is opened rarely.

TEST_F(GlSmoke, F1TogglesTheOverlayWhichFreesTheMouseAndF11Fullscreen) {
    InputSystemDef def;
    def.loadSettings = false;
    runtime_.AddSubsystem(std::make_unique<InputSystem>(def));
    Open();
    FixtureScene scene(runtime_.GetWorld());
    ASSERT_NE(render_->Overlay(), nullptr);
    EXPECT_FALSE(render_->Overlay()->Visible());  // off by default
    host_->SetCursorLocked(true);
    const bool relative = SDL_GetRelativeMouseMode() == SDL_TRUE;  // a bare X server may refuse it
    const ImageData before = Frames();
    PushKey(SDL_SCANCODE_F1, true);
    PushKey(SDL_SCANCODE_F1, false);
    render_->Overlay()->Select(scene.box);
    const ImageData during = Frames(2);
    EXPECT_TRUE(render_->Overlay()->Visible());
    if (relative) {
        EXPECT_FALSE(SDL_GetRelativeMouseMode());
    }
    EXPECT_FALSE(Input::GetKey("F1"));  // host keys stay with the host
    int changed = 0;
    for (size_t i = 0; i < before.rgba.size(); i += 4) changed += before.rgba[i] != during.rgba[i];
    EXPECT_GT(changed, kWidth * kHeight / 10) << "the overlay's windows cover part of the frame";
    PushKey(SDL_SCANCODE_F1, true);
    PushKey(SDL_SCANCODE_F1, false);
    Frames(1);
    EXPECT_FALSE(render_->Overlay()->Visible());
    if (relative) {
        EXPECT_TRUE(SDL_GetRelativeMouseMode());
    }
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 0u);

    PushKey(SDL_SCANCODE_F11, true);
    PushKey(SDL_SCANCODE_F11, false);
    host_->PumpEvents();
    EXPECT_TRUE(host_->Fullscreen());
    PushKey(SDL_SCANCODE_F11, true);
    host_->PumpEvents();
    EXPECT_FALSE(host_->Fullscreen());
    // Without a window manager the window may keep the fullscreen size: the next test gets a new one.
    CloseSharedWindow();
}

TEST_F(GlSmoke, ClosingTheWindowRunsTheQuitHandlerOnce) {
    Open();
    int flushes = 0;
    host_->SetQuitHandler([&] { ++flushes; });
    EXPECT_TRUE(host_->PumpEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(host_->PumpEvents());
    EXPECT_EQ(flushes, 1);
    host_->Close();
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(host_->IsOpen());
}

TEST_F(GlSmoke, MultisamplingResolvesToTheSameScene) {
    WindowedOptions options;
    options.msaa = 4;
    Open(options);
    FixtureScene scene(runtime_.GetWorld());
    scene.vignette->SetActive(true);
    const ImageData img = Frames();
    const Pixel middle = At(img, kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 120) << Describe(middle);
    EXPECT_LT(middle.g, 40) << Describe(middle);
    const Pixel icon = At(img, kWidth * 15 / 100, kHeight * 20 / 100);
    EXPECT_GT(icon.g, 200) << Describe(icon);
}

TEST_F(GlSmoke, ALitShaderThatFailsToBuildLeavesMeshesVisibleInMagenta) {
    WindowedOptions options;
    options.litFragmentOverride = "#version 330 core\nthis is not a shader\n";
    Open(options);
    EXPECT_TRUE(log_.ContainsPrefix("shader \"lit\" failed to build: "));
    FixtureScene scene(runtime_.GetWorld());
    const ImageData img = Frames();
    const Pixel middle = At(img, kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 230) << Describe(middle);
    EXPECT_LT(middle.g, 20) << Describe(middle);
    EXPECT_GT(middle.b, 230) << Describe(middle);
}

}  // namespace

// The night look: a sky with stars over the fogged horizon in place of the camera's flat colour, a
// spot light that lights the floor inside its cone only, a composite model drawn with its parts'
// colours, and a procedural surface that is not one flat colour. Nothing black, nothing magenta.
TEST_F(GlSmoke, ANightSceneHasASkyASpotLightModelsAndSurfaces) {
    Open();
    FixtureScene scene(runtime_.GetWorld());
    World& w = runtime_.GetWorld();
    scene.sun->SetActive(false);
    scene.box->GetComponent<MeshRenderer>()->mesh = "models/two_tone.json";
    scene.box->GetComponent<MeshRenderer>()->color = {1, 1, 1, 1};
    scene.floor->GetComponent<MeshRenderer>()->material = SurfaceMaterial::Concrete;
    auto* look = w.CreateObject("Look")->AddComponent<RenderSettings>();
    look->sky = true;
    look->ambientIntensity = 0.6f;
    look->fog = true;
    look->fogColor = {0.1f, 0.11f, 0.14f, 1};
    look->fogDensity = 0.02f;
    look->fogHeightFalloff = 0.3f;
    look->bloom = 1;
    SceneObject* torch = w.CreateObject("Torch");
    torch->Transform().SetPosition({2.5f, 3, 0});
    torch->Transform().SetEulerAngles({90, 0, 0});  // straight down
    auto* spot = torch->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->spotAngle = 40;
    spot->range = 8;
    spot->intensity = 3;
    QualitySettings::SetQualityLevel(2);

    const ImageData img = Frames();
    auto at = [&](Vec3 world) {
        const Vec3 s = scene.camera->GetComponent<Camera>()->WorldToScreenPoint(world, {kWidth, kHeight});
        return At(img, static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    // The sky: dark blue-grey, not the camera's bright blue; somewhere in it a star or the moon.
    const Pixel sky = At(img, kWidth / 2, 3);
    EXPECT_LT(sky.b, 120) << "sky " << Describe(sky);
    int brightest = 0;
    for (int y = 0; y < kHeight / 4; ++y)
        for (int x = 0; x < kWidth; ++x) brightest = std::max(brightest, At(img, x, y).Luma());
    EXPECT_GT(brightest, 150) << "no star in the sky";
    // The spot light's pool against the floor outside it.
    const Pixel pool = at({2.5f, 0, 0}), outside = at({-2.5f, 0, 0});
    EXPECT_GT(pool.Luma(), outside.Luma() + 40) << Describe(pool) << " vs " << Describe(outside);
    // The model's two halves.
    const Pixel left = at({-0.3f, 1, -0.5f}), right = at({0.3f, 1, -0.5f});
    EXPECT_GT(left.r, left.b + 20) << Describe(left);
    EXPECT_GT(right.b, right.r + 20) << Describe(right);
    // The concrete floor varies from pixel to pixel; none of the picture is magenta.
    int lo = 255, hi = 0;
    for (int x = kWidth / 2 - 60; x < kWidth / 2 + 60; ++x) {
        const int l = At(img, x, kHeight - 8).Luma();
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
    EXPECT_GT(hi - lo, 6) << "a flat floor";
    size_t magenta = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        magenta += img.rgba[i] > 200 && img.rgba[i + 1] < 60 && img.rgba[i + 2] > 200;
    EXPECT_EQ(magenta, 0u);
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 0u);
    auto gl = std::dynamic_pointer_cast<GlRenderer>(host_->GetRenderer());
    EXPECT_GT(gl->DrawCalls(), 3);
}
