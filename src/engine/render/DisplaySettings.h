#pragma once
// What the player asked of the window: mode, size, vertical sync and a frame-rate cap. A runtime
// service that game code writes and the windowed host reads (at start, to open the window, and each
// frame, to apply a change at once). Headless runs keep the values and apply nothing.
#include <cstdint>

#include "engine/core/Subsystem.h"

namespace engine {

enum class DisplayWindowMode : uint8_t { Windowed, Borderless, Fullscreen };

struct DisplayMode {
    DisplayWindowMode mode = DisplayWindowMode::Windowed;
    int width = 1280, height = 720;  // window pixels; borderless takes the desktop's size
    bool vsync = true;
    int frameRateCap = 0;  // frames per second; 0 = none
    bool operator==(const DisplayMode&) const = default;
};

class DisplaySettings final : public Subsystem {
public:
    const char* Name() const override { return "display"; }

    const DisplayMode& Wanted() const { return wanted_; }
    // Bumps Version() only when something changed.
    void Request(const DisplayMode& mode);
    // Whether a request has been made since the run started (else the content's window settings hold).
    bool Requested() const { return version_ > 0; }
    uint64_t Version() const { return version_; }

    static DisplaySettings* Current();

private:
    DisplayMode wanted_;
    uint64_t version_ = 0;
};

}  // namespace engine
