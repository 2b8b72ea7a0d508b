#pragma once
// The renderer of headless runs: no window, no GPU calls. By default it wants no frames, so the
// render system gathers nothing; with `record` on it takes every frame (tests and benchmarks read
// what would have been drawn through RenderSystem::LastFrame and LastCanvas).
#include <cstdint>

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    struct Options {
        bool record = false;
        PixelSize size{};
    };
    NullRenderer() = default;
    explicit NullRenderer(Options options) : options_(options) {}

    const char* Name() const override { return "null"; }
    bool WantsFrames() const override { return options_.record; }
    PixelSize ImageSize() const override { return options_.size; }
    void Render(const RenderInputs&) override { ++frames_; }
    void SetSize(PixelSize size) { options_.size = size; }
    uint64_t FramesRendered() const { return frames_; }

private:
    Options options_;
    uint64_t frames_ = 0;
};

}  // namespace engine
