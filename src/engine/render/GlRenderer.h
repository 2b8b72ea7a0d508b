#pragma once
// The OpenGL 3.3 core renderer (through libepoxy): a forward renderer with one directional light and
// its shadow map, point lights with range, fog, several cameras by depth with layer masks, particles,
// trails, and a full-screen composite for the post-processing effects. The canvas and the developer
// overlay are drawn with Dear ImGui over the result. The composite and the interface go straight into
// the window; by default each finished frame is also copied into an image of its own so that it can
// be read after the swap (KeepImage(false) drops that copy: then ReadImage reads the window's back
// buffer, which holds the frame only until the swap).
//
// A shader that fails to build logs one error line; meshes then draw in flat magenta (or the effect
// is skipped), and the game goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

class GlRenderer : public Renderer {
public:
    struct Options {
        std::function<PixelSize()> drawableSize;  // the window's drawable size in pixels
        // Starts a Dear ImGui frame (the host's backends, then ImGui::NewFrame); empty: no canvas or
        // overlay are drawn.
        std::function<void()> beginUiFrame;
        int msaa = 0;  // samples of the 3D image: 0 (off), 2, 4 or 8
        // Replaces the lit fragment shader (tests of the fallback path).
        std::string litFragmentOverride;
    };

    // Needs a current OpenGL 3.3 core context. Null (and `error` set) when the context is too old.
    static std::unique_ptr<GlRenderer> Create(Options options, std::string* error);
    ~GlRenderer() override;

    const char* Name() const override { return "opengl"; }
    bool WantsFrames() const override { return !released_; }
    PixelSize ImageSize() const override;
    void Render(const RenderInputs& inputs) override;
    bool DrawsOverlay() const override;

    // The last composed frame, RGBA8, top row first. False before the first frame. Without the kept
    // copy, call it after Render and before the swap.
    bool ReadImage(ImageData& out) const;
    void KeepImage(bool keep);
    bool KeepsImage() const;
    // Frees every GPU object while the context is still current; the renderer draws nothing after.
    void ReleaseGpu();
    // Draw calls of the last frame's 3D part (shadow map, views, sky, particles, composite; not the
    // interface): instancing makes it one per mesh kind and pass.
    int DrawCalls() const;
    // Triangles of the last frame's mesh draws (shadow maps and views), instances counted.
    int64_t Triangles() const;
    // "vendor, renderer, version" of the driver.
    const std::string& DriverDescription() const;

    struct Impl;

private:
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    bool released_ = false;
};

}  // namespace engine
