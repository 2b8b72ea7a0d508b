#pragma once
// The render subsystem. In the Draw phase it gathers what the live cameras, lights, mesh renderers,
// particle systems, trails, post-processing volumes and render settings describe into a RenderFrame,
// paints the canvas into a UiDrawList, and hands both (with the developer overlay) to its renderer.
// With the null renderer of headless runs it does nothing at all. Render components add themselves
// when they become active and enabled, so a frame costs nothing for inactive objects.
#include <functional>
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderEffects.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TrackedList.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Runtime;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class PostProcessVolume;
class RenderSettings;
class DevOverlay;
class CanvasPainter;

class RenderSystem : public Subsystem {
public:
    // A null `renderer` means a NullRenderer that wants no frames.
    explicit RenderSystem(std::shared_ptr<Renderer> renderer = nullptr);
    ~RenderSystem() override;

    const char* Name() const override { return "render"; }
    void Draw() override;

    static RenderSystem* Current();
    // Image size of the current render system's renderer, or 1280 x 720 without one.
    static PixelSize ScreenSize();

    Renderer& GetRenderer() { return *renderer_; }
    void SetRenderer(std::shared_ptr<Renderer> renderer);
    MeshLibrary& Meshes() { return meshes_; }
    SpriteLibrary& Sprites() { return sprites_; }
    // Muzzle flashes and impact decals (see RenderEffects.h).
    RenderEffects& Effects() { return effects_; }
    // Present when the renderer draws Dear ImGui windows; null in headless runs.
    DevOverlay* Overlay() { return overlay_.get(); }

    // The main camera among the live ones (see Camera.h), or null.
    Camera* MainCamera();
    // Hands the last Draw's frame and canvas to the renderer again, gathering nothing (a screenshot
    // of what was shown, from a renderer that keeps no copy of it).
    void Redraw();
    // What the last Draw handed to the renderer (empty when it wanted no frames).
    const RenderFrame& LastFrame() const { return frame_; }
    const UiDrawList& LastCanvas() const { return canvas_; }
    // The gathering steps alone, for tests and benchmarks.
    void Gather(RenderFrame& out);
    void PaintCanvas(UiDrawList& out, PixelSize size);

    // Live render components; called by their OnEnable and OnDisable.
    void Track(Camera* c);
    void Untrack(Camera* c);
    void Track(Light* l);
    void Untrack(Light* l);
    void Track(MeshRenderer* m);
    void Untrack(MeshRenderer* m);
    void Track(ParticleSystem* p);
    void Untrack(ParticleSystem* p);
    void Track(TrailRenderer* t);
    void Untrack(TrailRenderer* t);
    void Track(PostProcessVolume* v);
    void Untrack(PostProcessVolume* v);
    void Track(RenderSettings* s);
    void Untrack(RenderSettings* s);
    size_t TrackedMeshCount() const { return meshRenderers_.Size(); }

private:
    // Components enabled before this system was added are picked up on the first frame.
    void ScanWorldOnce();
    void GatherViews(RenderFrame& out, const Camera* main);
    // A skinned mesh posed by its bones into the renderer's own copy; returns that copy's id.
    uint32_t Pose(MeshRenderer& r, const Mat4& model);
    void GatherMeshes(RenderFrame& out);
    void GatherLights(RenderFrame& out);
    void GatherEffects(RenderFrame& out);

    std::shared_ptr<Renderer> renderer_;
    MeshLibrary meshes_;
    SpriteLibrary sprites_;
    RenderEffects effects_;
    std::vector<Mat4> skinMatrices_;
    std::unique_ptr<DevOverlay> overlay_;
    std::unique_ptr<CanvasPainter> painter_;
    RenderFrame frame_;
    UiDrawList canvas_;
    std::function<void()> overlayCall_;
    bool scanned_ = false;

    TrackedList<Camera> cameras_;
    TrackedList<Light> lights_;
    TrackedList<MeshRenderer> meshRenderers_;
    TrackedList<ParticleSystem> particles_;
    TrackedList<TrailRenderer> trails_;
    TrackedList<PostProcessVolume> volumes_;
    TrackedList<RenderSettings> settings_;
};

// Adds the quality service (when missing) and a render system with the given renderer (null: a
// NullRenderer that wants no frames) to the runtime; returns the render system.
RenderSystem* InstallRenderSystem(Runtime& runtime, std::shared_ptr<Renderer> renderer = nullptr);

}  // namespace engine
