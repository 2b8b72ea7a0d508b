// The render system without a GPU: what it gathers for the renderer, the camera rules, and the
// particle and trail simulations that run in every build.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

// Runs the whole gather step with a recording null renderer, so a test sets up objects, steps a
// frame and reads what would have been drawn. The render types are registered before any test adds
// a component.
class RenderGather : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        ContentRoot::Set("tests/engine/render/fixtures/content");
        // Recording must be asked for: the default null renderer takes no frames. The 800 x 400
        // size is what the view and projection tests count on, with its centre at pixel (400,
        // 200).
        null_ = std::make_shared<NullRenderer>(NullRenderer::Options{.record = true, .size = {800, 400}});
        render_ = InstallRenderSystem(runtime_, null_);
    }
    World& W() { return runtime_.GetWorld(); }
    SceneObject* MakeCamera(const char* name, float depth, const char* tag = nullptr) {
        SceneObject* o = W().CreateObject(name);
        if (tag) o->SetTag(tag);
        // Depth is set after the component is already enabled, so the view order has to come from
        // the value at gather time.
        o->AddComponent<Camera>()->depth = depth;
        return o;
    }
    // Steps one frame of 1/60 s and hands back a reference to the render system's own record. Read
    // it before stepping again, or take the new result, as the next frame replaces what it holds.
    const RenderFrame& Frame() {
        runtime_.Frame(1.0f / 60);
        return render_->LastFrame();
    }

    Runtime runtime_;
    CaptureSink log_;
    std::shared_ptr<NullRenderer> null_;
    RenderSystem* render_ = nullptr;
};

}  // namespace

TEST(RenderHeadless, TheDefaultNullRendererTakesNoFramesAndTouchesNoContent) {
    Runtime runtime;
    CaptureSink log;
    RenderSystem* rs = InstallRenderSystem(runtime);
    runtime.GetWorld().CreateObject("Cam")->AddComponent<Camera>();
    // Looking this mesh up would log an error, so the empty log below shows that nothing was
    // resolved.
    runtime.GetWorld().CreateObject("Thing")->AddComponent<MeshRenderer>()->mesh = "no_such_mesh.obj";
    for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60);
    EXPECT_TRUE(rs->LastFrame().views.empty());
    EXPECT_TRUE(rs->LastFrame().meshes.empty());
    EXPECT_EQ(rs->Overlay(), nullptr);  // never shown headless
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(rs->GetRenderer().Name(), std::string("null"));
}

TEST_F(RenderGather, ViewsFollowDepthOrderAndTheTaggedCameraIsMain) {
    // Created out of depth order (1, -1, 0), so views sorted by depth come out as First, Player,
    // Weapon, and creation order cannot pass by luck.
    SceneObject* weapon = MakeCamera("Weapon", 1);
    SceneObject* first = MakeCamera("First", -1);
    SceneObject* tagged = MakeCamera("Player", 0, "MainCamera");
    weapon->GetComponent<Camera>()->clearFlags = ClearFlags::DepthOnly;
    // Layer 8 alone: the mask is 256.
    weapon->GetComponent<Camera>()->cullingMask = 1 << 8;

    const RenderFrame& f = Frame();
    ASSERT_EQ(f.views.size(), 3u);
    EXPECT_EQ(f.width, 800);
    EXPECT_EQ(f.height, 400);
    EXPECT_FALSE(f.views[0].isMain);
    EXPECT_TRUE(f.views[1].isMain);
    EXPECT_EQ(f.views[2].clear, ClearFlags::DepthOnly);
    EXPECT_EQ(f.views[2].cullingMask, 1u << 8);
    EXPECT_EQ(Camera::Main(), tagged->GetComponent<Camera>());

    // Untagged: the first camera in the hierarchy. A disabled camera or an inactive object is none.
    tagged->SetActive(false);
    // Weapon was created before First and wins despite its higher depth: the fallback goes by
    // hierarchy, not by draw order.
    EXPECT_EQ(Camera::Main(), weapon->GetComponent<Camera>());
    weapon->GetComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first->GetComponent<Camera>());
    // Player is inactive and Weapon disabled, which leaves First as the one view.
    EXPECT_EQ(Frame().views.size(), 1u);
    tagged->SetActive(true);
    EXPECT_EQ(Camera::Main(), tagged->GetComponent<Camera>());
    // Weapon is still disabled, so Player and First are drawn.
    EXPECT_EQ(Frame().views.size(), 2u);
}

TEST(RenderLateInstall, ComponentsEnabledBeforeTheRenderSystemExistedAreDrawn) {
    Runtime runtime;
    // Both components are enabled on creation, before there is a render system to hear of it.
    // Installing one later has to pick up what is already there.
    runtime.GetWorld().CreateObject("Cam")->AddComponent<Camera>();
    runtime.GetWorld().CreateObject("Box")->AddComponent<MeshRenderer>();
    RenderSystem* rs =
        InstallRenderSystem(runtime, std::make_shared<NullRenderer>(NullRenderer::Options{.record = true}));
    runtime.Frame(1.0f / 60);
    EXPECT_EQ(rs->LastFrame().views.size(), 1u);
    EXPECT_EQ(rs->LastFrame().meshes.size(), 1u);
    EXPECT_NE(Camera::Main(), nullptr);
}

TEST(RenderLateInstall, HeadlessTheMainCameraIsKnownWhateverTheInstallOrder) {
    Runtime runtime;
    SceneObject* cam = runtime.GetWorld().CreateObject("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    // The default renderer gathers no views, so the main camera has to be found without them.
    InstallRenderSystem(runtime);
    runtime.Frame(1.0f / 60);
    EXPECT_EQ(Camera::Main(), cam->GetComponent<Camera>());
}

TEST_F(RenderGather, MeshesCarryLayerColourBrightnessAndWorldBounds) {
    MakeCamera("Cam", 0);
    SceneObject* enemy = W().CreateObject("Enemy");
    enemy->SetLayer(12);
    enemy->Transform().SetPosition({1, 2, 3});
    enemy->Transform().SetLocalScale({2, 2, 2});
    auto* body = enemy->AddComponent<MeshRenderer>();
    body->mesh = "capsule";
    body->color = {0.5f, 0.25f, 0.2f, 0.8f};
    // Brightness scales red, green and blue but not alpha: (0.5, 0.25, 0.2, 0.8) at brightness 2
    // becomes (1, 0.5, 0.4, 0.8).
    body->brightness = 2;  // the hit flash
    SceneObject* hidden = W().CreateObject("Hidden");
    hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);
    SceneObject* off = W().CreateObject("Off");
    off->AddComponent<MeshRenderer>()->SetEnabled(false);

    const RenderFrame& f = Frame();
    ASSERT_EQ(f.meshes.size(), 1u);
    const RenderMesh& m = f.meshes[0];
    EXPECT_EQ(m.layerBit, 1u << 12);
    EXPECT_FLOAT_EQ(m.color.x, 1.0f);
    EXPECT_FLOAT_EQ(m.color.y, 0.5f);
    EXPECT_FLOAT_EQ(m.color.z, 0.4f);
    EXPECT_FLOAT_EQ(m.color.w, 0.8f);
    // The bounds are a sphere, with the centre in x, y, z and the radius in w. It must fit the
    // vertices: one drawn round the corners of the capsule's box would have a radius of 2 x
    // sqrt(0.5² + 1² + 0.5²), about 2.45, and not 2.
    EXPECT_NEAR(m.bounds.x, 1, 1e-5f);
    EXPECT_NEAR(m.bounds.y, 2, 1e-5f);
    EXPECT_NEAR(m.bounds.w, 2.0f, 1e-3f);  // the capsule's tips are 1 from its centre, scaled by 2
    EXPECT_TRUE(m.flags & static_cast<uint32_t>(MeshDrawFlags::CastsShadow));
    // Hidden and Off are not tracked at all while inactive or disabled, rather than being skipped
    // at each gather.
    EXPECT_EQ(render_->TrackedMeshCount(), 1u);

    hidden->SetActive(true);
    off->GetComponent<MeshRenderer>()->SetEnabled(true);
    EXPECT_EQ(Frame().meshes.size(), 3u);
    W().Destroy(enemy);
    // Destroy is deferred, so the enemy may still be in this frame's record; the count is taken
    // from the following one.
    runtime_.Frame(1.0f / 60);  // destroyed at the end of this frame
    EXPECT_EQ(Frame().meshes.size(), 2u);
}

TEST_F(RenderGather, AnUnknownMeshIsReportedOnceAndDrawnAsThePlaceholder) {
    MakeCamera("Cam", 0);
    SceneObject* ring = W().CreateObject("Ring");
    ring->AddComponent<MeshRenderer>()->mesh = "teapot";
    // Three frames with the same bad name must give one error in all, so the report cannot be tied
    // to each gather.
    for (int i = 0; i < 3; ++i) Frame();
    const RenderFrame& f = render_->LastFrame();
    ASSERT_EQ(f.meshes.size(), 1u);
    EXPECT_EQ(f.meshes[0].mesh, MeshLibrary::kPlaceholder);
    EXPECT_TRUE(f.meshes[0].flags & static_cast<uint32_t>(MeshDrawFlags::Placeholder));
    EXPECT_EQ(f.meshes[0].color, Color(1, 0, 1, 1));
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 1u);
    // Fixing the field at run time (the overlay, a script) takes effect on the next frame.
    ring->GetComponent<MeshRenderer>()->mesh = "sphere";
    EXPECT_NE(Frame().meshes[0].mesh, MeshLibrary::kPlaceholder);
}

TEST_F(RenderGather, PostEffectsFollowTheirVolumesActivationAndSwitch) {
    MakeCamera("Cam", 0);
    auto volume = [&](const char* name, PostEffect e, float intensity) {
        SceneObject* o = W().CreateObject(name);
        auto* v = o->AddComponent<PostProcessVolume>();
        v->effect = e;
        v->intensity = intensity;
        return o;
    };
    SceneObject* hurt = volume("Hurt", PostEffect::Vignette, 0.7f);
    SceneObject* blur = volume("Blur", PostEffect::Blur, 1.0f);
    SceneObject* ao = volume("AO", PostEffect::AmbientOcclusion, 0.5f);
    // Volumes of the same effect share one result that never exceeds 1: 0.5 and 3.0 together give
    // 1, and so does this one alone once the other is switched off below.
    volume("AO strong", PostEffect::AmbientOcclusion, 3.0f);  // clamped to 1
    blur->SetActive(false);

    // A copy, so the values stay put while later frames are gathered.
    RenderPost p = Frame().post;
    EXPECT_FLOAT_EQ(p.vignette, 0.7f);
    EXPECT_FLOAT_EQ(p.blur, 0.0f);
    EXPECT_FLOAT_EQ(p.ambientOcclusion, 1.0f);
    EXPECT_FLOAT_EQ(p.motionBlur, 0.0f);

    // The component stays enabled and its object active; the volume's own switch alone must take
    // the vignette back to 0.
    hurt->GetComponent<PostProcessVolume>()->effectEnabled = false;  // the health flash's switch
    blur->SetActive(true);
    ao->SetActive(false);
    p = Frame().post;
    EXPECT_FLOAT_EQ(p.vignette, 0.0f);
    EXPECT_FLOAT_EQ(p.blur, 1.0f);
    EXPECT_FLOAT_EQ(p.ambientOcclusion, 1.0f);
}

TEST_F(RenderGather, TheBrightestSunLeadsAndShadowsFollowTheQualitySettings) {
    MakeCamera("Cam", 0);
    auto light = [&](const char* name, LightType type, float intensity, bool shadows) {
        auto* l = W().CreateObject(name)->AddComponent<Light>();
        l->type = type;
        l->intensity = intensity;
        l->shadows = shadows;
        return l;
    };
    // The lamp has the highest intensity of the three but is no directional light, so it must not
    // take the lead from the sun.
    light("Lamp", LightType::Point, 3, false)->range = 4;
    light("Moon", LightType::Directional, 0.2f, false);
    // Created last, yet expected first in the list: 1.0 beats the moon's 0.2, and the moon is
    // dropped.
    light("Sun", LightType::Directional, 1.0f, true);
    auto* settings = W().CreateObject("Look")->AddComponent<RenderSettings>();
    settings->fog = true;
    settings->fogDensity = 0.05f;

    const RenderFrame& f = Frame();
    ASSERT_EQ(f.lights.size(), 2u);  // one directional light is used
    EXPECT_TRUE(f.lights[0].directional);
    EXPECT_TRUE(f.lights[0].shadows);
    EXPECT_FALSE(f.lights[1].directional);
    EXPECT_FLOAT_EQ(f.lights[1].range, 4);
    EXPECT_TRUE(f.environment.fog);
    EXPECT_TRUE(f.environment.shadows);
    // A second look switched on later (a place inside the scene) is the one drawn, until it goes.
    SceneObject* placeLook = W().CreateObject("PlaceLook");
    placeLook->AddComponent<RenderSettings>()->fogDensity = 0.09f;
    EXPECT_FLOAT_EQ(Frame().environment.fogDensity, 0.09f);
    placeLook->SetActive(false);
    EXPECT_FLOAT_EQ(Frame().environment.fogDensity, 0.05f);

    struct Case {
        int level;
        ShadowQuality shadows;
        bool on;
        int resolution;
        int cascades;
    };
    // Levels outside 0 to 2 are clamped: 7 gives the 2048 and 3 cascades of level 2, and -3 gives
    // the 512 and 1 of level 0. Disable only clears the shadow flag; resolution and cascades still
    // follow the level.
    for (const Case& c :
         {Case{0, ShadowQuality::All, true, 512, 1}, Case{1, ShadowQuality::HardOnly, true, 1024, 2},
          Case{2, ShadowQuality::All, true, 2048, 3}, Case{2, ShadowQuality::Disable, false, 2048, 3},
          Case{7, ShadowQuality::All, true, 2048, 3}, Case{-3, ShadowQuality::All, true, 512, 1}}) {
        QualitySettings::SetQualityLevel(c.level);
        QualitySettings::SetShadowQuality(c.shadows);
        const RenderFrame& g = Frame();
        EXPECT_EQ(g.environment.shadows, c.on) << c.level;
        EXPECT_EQ(g.environment.shadowResolution, c.resolution) << c.level;
        EXPECT_EQ(g.environment.shadowCascades, c.cascades) << c.level;
    }
    // The clamped value is what is stored: the last case set -3 and 0 is read back.
    EXPECT_EQ(QualitySettings::QualityLevel(), 0);
}

TEST_F(RenderGather, CameraProjectsWorldPointsToScreenPixels) {
    SceneObject* o = MakeCamera("Cam", 0, "MainCamera");
    // The unrotated camera looks along +z, so the origin is 10 units ahead. The z of a screen
    // point is that distance in world units, not a 0 to 1 depth.
    o->Transform().SetPosition({0, 0, -10});
    const Camera* cam = o->GetComponent<Camera>();
    const Vec3 ahead = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(ahead.x, 400, 1e-2f);  // the null renderer's 800 x 400 image
    EXPECT_NEAR(ahead.y, 200, 1e-2f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    const Vec3 right = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(right.x, 400);
    EXPECT_GT(right.y, 200);                               // y grows upwards
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0);  // behind
    // A top edge point at the vertical field of view lands on the top row.
    const float half = std::tan(glm::radians(cam->fieldOfView * 0.5f)) * 10;
    EXPECT_NEAR(cam->WorldToScreenPoint({0, half, 0}).y, 400, 1e-2f);
}

// ---------------------------------------------------------------------------------------------
// Particles and trails

namespace {
// Has a runtime but installs no render system, so particles and trails must advance from the
// runtime's frames alone.
class Effects : public ::testing::Test {
protected:
    void SetUp() override { RegisterRenderTypes(); }
    ParticleSystem* MakeSystem(bool looping, float duration, int burst, float rate, float lifetime) {
        SceneObject* o = runtime_.GetWorld().CreateObject("Sparks");
        // Kept inactive until the fields are set. Added to an active object, the system would
        // start playing with its default values, and the burst would be missed or wrong.
        o->SetActive(false);
        auto* p = o->AddComponent<ParticleSystem>();
        p->looping = looping;
        p->duration = duration;
        p->burst = burst;
        p->rate = rate;
        p->lifetime = lifetime;
        // Starts the first cycle at once: a burst is already counted before any frame has run.
        o->SetActive(true);
        return p;
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.55 s is 33 frames even when the float
        // product lands just under 33.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) runtime_.Frame(1.0f / 60);
    }
    Runtime runtime_;
};
}  // namespace

TEST_F(Effects, ANonLoopingSystemStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem* p = MakeSystem(false, 0.5f, 5, 0, 0.3f);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_EQ(p->ParticleCount(), 5u);  // the burst at the start of the cycle
    // The burst dies at 0.3 s and the cycle ends at 0.5 s, so 0.55 s is past both. Playing ends
    // only when emission is over and no particle is left.
    Run(0.55f);
    EXPECT_FALSE(p->IsEmitting());
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(p->ParticleCount(), 0u);
    // Play begins a new cycle, with its burst, without waiting for a frame.
    p->Play();
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_EQ(p->ParticleCount(), 5u);
}

TEST_F(Effects, TurningLoopingOffLetsTheCurrentCycleFinish) {
    ParticleSystem* p = MakeSystem(true, 1.0f, 0, 20, 0.5f);
    Run(2.5f);  // halfway through the third cycle
    EXPECT_TRUE(p->IsEmitting());
    EXPECT_NEAR(static_cast<float>(p->ParticleCount()), 10.0f, 2.0f);  // rate x lifetime
    // Switched off at 2.5 s, in the cycle that runs from 2 s to 3 s. Emission must still be on at
    // 2.9 s and off at 3.1 s. The last particles, born just before 3 s, live until about 3.5 s, so
    // at 3.7 s playing is over too.
    p->looping = false;
    Run(0.4f);
    EXPECT_TRUE(p->IsEmitting());
    Run(0.2f);
    EXPECT_FALSE(p->IsEmitting());
    EXPECT_TRUE(p->IsPlaying());  // particles still alive
    Run(0.6f);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(Effects, StopAndDeactivationEndPlayingAndTheCapHolds) {
    // A rate of 1000 asks for 500 particles in half a second, and a lifetime of 5 s means none
    // dies during the test, so the count is held down by the cap alone.
    ParticleSystem* p = MakeSystem(true, 1.0f, 0, 1000, 5);
    p->maxParticles = 50;
    Run(0.5f);
    EXPECT_EQ(p->ParticleCount(), 50u);
    p->Stop();
    // Stop ends playing at once, even with live particles. That differs from a cycle running out,
    // where they keep the system playing until they die.
    EXPECT_FALSE(p->IsPlaying());
    Run(0.1f);
    EXPECT_EQ(p->ParticleCount(), 50u);  // live particles fade out on their own
    p->Object().SetActive(false);
    // Deactivation clears the particles immediately, unlike Stop.
    EXPECT_EQ(p->ParticleCount(), 0u);
    p->Object().SetActive(true);  // plays again on enable
    EXPECT_TRUE(p->IsPlaying());
}

TEST_F(Effects, ParticlesIgnoreTheGameRandomSequence) {
    Random::Seed(7);
    const float expected = [] {
        Random::Seed(7);
        return Random::Value();
    }();
    // Seeded again so that the next value drawn should be the expected one. The burst of 30 and
    // the further births over half a second would shift the sequence if a single particle drew
    // from it.
    Random::Seed(7);
    MakeSystem(true, 1.0f, 30, 30, 1);
    Run(0.5f);
    EXPECT_EQ(Random::Value(), expected);
}

TEST_F(Effects, TrailsAddPointsAsTheObjectMovesAndDropThemAfterTheirTime) {
    SceneObject* o = runtime_.GetWorld().CreateObject("Tracer");
    auto* t = o->AddComponent<TrailRenderer>();
    t->time = 0.5f;
    t->minVertexDistance = 0.5f;
    // The first frame lays down a point where the object stands.
    runtime_.Frame(1.0f / 60);
    EXPECT_EQ(t->Points().size(), 1u);
    o->Transform().SetPosition({0.2f, 0, 0});  // closer than minVertexDistance
    runtime_.Frame(1.0f / 60);
    EXPECT_EQ(t->Points().size(), 1u);
    o->Transform().SetPosition({1, 0, 0});
    runtime_.Frame(1.0f / 60);
    EXPECT_EQ(t->Points().size(), 2u);
    // Adds a point by hand whatever the object does; the object itself stays at x = 1.
    t->AddPosition({5, 0, 0});
    EXPECT_EQ(t->Points().size(), 3u);
    Run(0.6f);
    EXPECT_LE(t->Points().size(), 1u);  // only the newest can remain, re-added at the resting position
    // With emitting off the resting object adds no new point, so the one that could remain above
    // expires as well.
    t->emitting = false;
    Run(0.6f);
    EXPECT_TRUE(t->Points().empty());
}

TEST_F(Effects, RenderComponentsExposeTheirFieldsByName) {
    for (const char* type : {"Camera", "Light", "MeshRenderer", "ParticleSystem", "TrailRenderer",
                             "PostProcessVolume", "RenderSettings"}) {
        const ComponentType* t = TypeRegistry::Instance().Find(type);
        ASSERT_NE(t, nullptr) << type;
        EXPECT_FALSE(t->info->fields.empty()) << type;
    }
    // Used without a null check because the loop above has already asserted that each of these
    // types is registered.
    const RecordInfo* cam = TypeRegistry::Instance().Find("Camera")->info;
    for (const char* f :
         {"fieldOfView", "nearClip", "farClip", "depth", "cullingMask", "clearFlags", "backgroundColor"})
        EXPECT_NE(cam->FindField(f), nullptr) << f;
    const RecordInfo* look = TypeRegistry::Instance().Find("RenderSettings")->info;
    for (const char* f : {"fogHeightFalloff", "sky", "skyTopColor", "moonRotation", "exposure", "bloom"})
        EXPECT_NE(look->FindField(f), nullptr) << f;
    const RecordInfo* light = TypeRegistry::Instance().Find("Light")->info;
    // The light's kind goes by "lightType" here although the C++ member is called type; data and
    // scripts depend on the exposed name.
    for (const char* f : {"lightType", "spotAngle", "range"}) EXPECT_NE(light->FindField(f), nullptr) << f;
    EXPECT_NE(TypeRegistry::Instance().Find("MeshRenderer")->info->FindField("material"), nullptr);
    const RecordInfo* ps = TypeRegistry::Instance().Find("ParticleSystem")->info;
    for (const char* m : {"Play", "Stop"}) EXPECT_NE(ps->FindMethod(m), nullptr) << m;
}

// Muzzle flashes light the scene for a moment and show a sprite on the muzzle's layer; decals stay,
// at most a pool's worth (the oldest make way), fade at the end of their life, and hold still
// while the game clock does. Bad input is ignored.
TEST_F(RenderGather, MuzzleFlashesPassQuicklyAndDecalsArePooledAndFade) {
    MakeCamera("Main Camera", 0, "MainCamera");
    RenderEffects& fx = render_->Effects();
    SceneObject* muzzle = W().CreateObject("Muzzle");
    muzzle->SetLayer(5);
    muzzle->Transform().SetPosition({1, 2, 3});
    fx.MuzzleFlash(*muzzle);
    const RenderFrame& f = Frame();
    ASSERT_EQ(f.lights.size(), 1u);
    EXPECT_EQ(f.lights[0].position, Vec3(1, 2, 3));
    EXPECT_FALSE(f.lights[0].directional);
    ASSERT_EQ(f.billboards.size(), 1u);
    EXPECT_EQ(f.billboards[0].layerBit, 1u << 5);
    // The flash goes with the muzzle while it shows (the gun kicks and turns with the view), and
    // stays where it was when the muzzle is gone.
    muzzle->Transform().SetPosition({1.5f, 2, 3});
    const RenderFrame& moved = Frame();
    ASSERT_EQ(moved.lights.size(), 1u);
    EXPECT_EQ(moved.lights[0].position, Vec3(1.5f, 2, 3));
    EXPECT_EQ(moved.billboards[0].position, Vec3(1.5f, 2, 3));
    // Takes effect at once, unlike Destroy, so the next frame already has no muzzle to follow and
    // must use the last known position.
    W().DestroyNow(muzzle);
    const RenderFrame& orphaned = Frame();
    ASSERT_EQ(orphaned.lights.size(), 1u);
    EXPECT_EQ(orphaned.lights[0].position, Vec3(1.5f, 2, 3));
    for (int i = 0; i < 6; ++i) Frame();  // 0.1 s
    EXPECT_TRUE(Frame().lights.empty());
    // The flash has to leave the pool too, not merely be missing from the frame.
    EXPECT_EQ(fx.FlashCount(), 0u);

    // Each decal's x is its number in the order of creation, so the lowest x left tells how many
    // of the oldest were dropped. The normal has length 2 on purpose: it must come out as (0, 1,
    // 0).
    for (size_t i = 0; i < RenderEffects::kMaxDecals + 10; ++i)
        fx.Decal({static_cast<float>(i), 0, 0}, {0, 2, 0});
    // Neither of these two may take a slot. This one would bring the lowest x back to 0. The next
    // would not show in the minimum itself, as std::min keeps the old value against NaN, but it
    // would push out decal 10 and raise the result to 11.
    fx.Decal({0, 0, 0}, {0, 0, 0});        // no normal
    fx.Decal({NAN, 0, 0}, {0, 1, 0});      // not a point
    const RenderFrame& d = Frame();
    ASSERT_EQ(d.decals.size(), RenderEffects::kMaxDecals);
    float lowest = 1e9f;
    for (const RenderDecal& decal : d.decals) lowest = std::min(lowest, decal.position.x);
    EXPECT_EQ(lowest, 10.0f);  // the first ten gave way
    EXPECT_EQ(d.decals[0].normal, Vec3(0, 1, 0));
    EXPECT_EQ(d.decals[0].alpha, 1.0f);
    // Thirty frames with the clock stopped must not age the decals. The scale goes back to 1
    // afterwards, or the fade below would never come.
    Time::SetTimeScale(0);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Frame().decals[0].alpha, 1.0f);
    Time::SetTimeScale(1);
    // The middle of the fade, where alpha should be near one half. The wide range of 0.3 to 0.7
    // leaves room for the few frames already spent and for rounding to whole frames.
    const float late = RenderEffects::kDecalSeconds - RenderEffects::kDecalFade * 0.5f;
    for (int i = 0; i < static_cast<int>(late * 60); ++i) runtime_.Frame(1.0f / 60);
    const float alpha = Frame().decals[0].alpha;
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 0.7f);
    // A further full fade time from its middle goes well past the end of the decals' life.
    for (int i = 0; i < static_cast<int>(RenderEffects::kDecalFade * 60); ++i) runtime_.Frame(1.0f / 60);
    EXPECT_TRUE(Frame().decals.empty());
    EXPECT_EQ(fx.DecalCount(), 0u);
}

// A composite model far from the main camera (in multiples of its size, by quality level) draws its
// coarse version, with fewer triangles; near, the full one; a primitive has no coarse version.
TEST_F(RenderGather, DistantModelsDrawTheirCoarseVersion) {
    MakeCamera("Main Camera", 0, "MainCamera");
    SceneObject* model = W().CreateObject("Statue");
    model->AddComponent<MeshRenderer>()->mesh = "models/ball.json";
    SceneObject* box = W().CreateObject("Box");
    box->AddComponent<MeshRenderer>();
    // Puts both objects at the given distance, draws a frame and returns the triangle count of the
    // mesh chosen for the model. The model was created first and is entry 0; the box is entry 1
    // and must keep its one mesh at any distance.
    auto triangles = [&](float distance) {
        model->Transform().SetPosition({0, 0, distance});
        box->Transform().SetPosition({2, 0, distance});
        const RenderFrame& f = Frame();
        EXPECT_EQ(f.meshes[1].mesh, render_->Meshes().Resolve("box"));
        return render_->Meshes().Get(f.meshes[0].mesh).TriangleCount();
    };
    QualitySettings::SetQualityLevel(2);
    // The two calls run in order, near first. The repeat at 3 below shows that the choice is made
    // anew each frame and goes back to the full mesh.
    const size_t near = triangles(3), far = triangles(200);
    EXPECT_LT(far * 2, near);
    EXPECT_EQ(triangles(3), near);
    QualitySettings::SetQualityLevel(0);  // low draws the coarse version sooner
    // The same distance of 10 is measured at both levels: coarse on level 0, more triangles on
    // level 2. The level must be set back before the second measurement, which runs inside the
    // check.
    const size_t middle = triangles(10);
    QualitySettings::SetQualityLevel(2);
    EXPECT_LT(middle, triangles(10));
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 0u);
}
