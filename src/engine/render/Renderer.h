#pragma once
// A rendering backend: the OpenGL renderer for windowed runs, the null renderer for headless runs and
// tests. The render system gathers a RenderFrame and a canvas draw list and hands both over once per
// frame, only when the backend wants frames.
#include <functional>

namespace engine {

struct RenderFrame;
class UiDrawList;
class MeshLibrary;
class SpriteLibrary;

struct PixelSize {
    int width = 1280, height = 720;
};

struct RenderInputs {
    const RenderFrame& frame;
    const UiDrawList& canvas;
    MeshLibrary& meshes;
    SpriteLibrary& sprites;
    // Dear ImGui windows drawn over everything (the developer overlay); may be empty.
    const std::function<void()>& overlay;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* Name() const = 0;
    // False: the render system gathers nothing and calls Render never (headless runs cost nothing).
    virtual bool WantsFrames() const = 0;
    // The image size views are built for, in pixels.
    virtual PixelSize ImageSize() const = 0;
    virtual void Render(const RenderInputs& inputs) = 0;
    // True when the overlay callback is drawn (a Dear ImGui frame is open during Render).
    virtual bool DrawsOverlay() const { return false; }
};

}  // namespace engine
