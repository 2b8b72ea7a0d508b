#pragma once
// Screenshots: PNG writing, and the whole `--screenshot` run (open a window, draw some frames, write
// the composed image). Without a display server the program can restart itself under xvfb-run.
#include <functional>
#include <string>

#include "engine/render/SpriteLibrary.h"
#include "engine/render/WindowedHost.h"

namespace engine {

class Runtime;

// Writes RGBA8 pixels (top row first) as a PNG; false (with `error`) when it cannot.
bool WritePng(const std::string& path, const ImageData& image, std::string* error);

struct ScreenshotOptions {
    std::string path;  // the PNG to write
    int frames = 3;    // frames drawn before the capture; at least 3 (a new window may be hidden at first)
    float frameTime = 1.0f / 60.0f;  // seconds per frame when `step` is empty
    WindowedOptions window{};
    // Runs one frame (a script player's step, say); empty: runtime.Frame(frameTime). Return false to
    // stop early (the capture is still written).
    std::function<bool()> step;
};

// Opens a window, installs (or re-targets) the runtime's render system to draw into it, runs the
// frames, writes the PNG, then puts the null renderer back and closes the window. False (with
// `error`) when no window can be opened or the file cannot be written.
bool CaptureScreenshot(Runtime& runtime, const ScreenshotOptions& options, std::string* error);

// True when an X or Wayland display is named in the environment.
bool HasDisplay();
// Without a display, replaces this process with `xvfb-run -a -s "-screen 0 1280x720x24" argv...`
// (started without a shell) and does not return. Returns false when there is a display, when
// xvfb-run cannot be found, or when this process was already started that way.
bool RelaunchUnderVirtualDisplay(int argc, char** argv);

}  // namespace engine
