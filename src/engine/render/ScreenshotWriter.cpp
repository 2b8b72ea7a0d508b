/*
 * Runs the engine in a window for a few frames and saves the image as a PNG, or restarts the
 * program under xvfb-run when there is no display. CaptureScreenshot opens a host, installs its
 * renderer, steps the runtime, writes the file and returns the runtime to headless before closing.
 * The relaunch marks the environment first, so the new process does not try again.
 */
#include "engine/render/ScreenshotWriter.h"

#include <unistd.h>

#include <fmt/format.h>
#include <stb_image_write.h>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
constexpr const char* kRelaunchMark = "NN_UNDER_XVFB";

bool FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        // For the last entry colon is npos, and substr then takes all that remains.
        const std::string dir(rest.substr(0, colon));
        std::error_code ec;
        if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / program, ec)) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}
}  // namespace

bool WritePng(const std::string& path, const ImageData& image, std::string* error) {
    // Multiplied as size_t so that large images do not overflow int; 2 x 3 pixels need 24 bytes.
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        if (error) *error = "the image is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = fmt::format("cannot write {}", path);
        return false;
    }
    return true;
}

bool CaptureScreenshot(Runtime& runtime, const ScreenshotOptions& options, std::string* error) {
    if (options.path.empty()) {
        if (error) *error = "no screenshot file given";
        return false;
    }
    WindowedHost host;
    if (!host.Open(options.window, error)) return false;
    RenderSystem* rs = InstallRenderSystem(runtime, host.GetRenderer());
    const int frames = std::max(3, options.frames);
    for (int i = 0; i < frames; ++i) {
        host.PumpEvents();
        if (options.step) {
            // A step returning false ends the loop early, yet the screenshot is still written.
            if (!options.step()) break;
        } else {
            runtime.Frame(options.frameTime);
        }
        host.Present();
    }
    const bool ok = host.WriteScreenshot(options.path, error);
    rs->SetRenderer(nullptr);  // headless again before the context goes
    host.Close();
    if (ok) Log::Info(fmt::format("screenshot written to {}", options.path));
    return ok;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wayland && *wayland);
}

bool RelaunchUnderVirtualDisplay(int argc, char** argv) {
    if (HasDisplay() || std::getenv(kRelaunchMark) || argc < 1 || !FindOnPath("xvfb-run")) return false;
    // Set before execvp because the new process inherits this environment.
    setenv(kRelaunchMark, "1", 1);
    std::vector<char*> args;
    // execvp takes pointers to writable characters, so the fixed arguments live in named strings
    // that last through the call.
    std::string a0 = "xvfb-run", a1 = "-a", a2 = "-s", a3 = "-screen 0 1280x720x24";
    args.push_back(a0.data());
    args.push_back(a1.data());
    args.push_back(a2.data());
    args.push_back(a3.data());
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    unsetenv(kRelaunchMark);  // exec failed: carry on here
    return false;
}

}  // namespace engine
