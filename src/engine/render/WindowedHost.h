#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, Dear ImGui, and the OpenGL
// renderer. It pumps the window's events into the input layer (keyboard, mouse, gamepad, touch) and
// Dear ImGui, and handles the host keys: F11 toggles fullscreen, F1 the developer overlay. The mouse
// is held in relative mode (mouse look) while the game asks for it, the window has focus and the
// overlay is closed.
//
//     WindowedHost host;
//     if (!host.Open({}, &error)) ...;
//     InstallRenderSystem(runtime, host.GetRenderer());
//     host.SetQuitHandler([&] { store.Flush(); });
//     while (host.PumpEvents() && !runtime.QuitRequested()) {
//         if (!host.Focused()) { host.WaitForEvents(100); continue; }   // paused while unfocused
//         runtime.Frame(dt);
//         host.Present();
//     }
//     host.Close();
//
// One host at a time (Dear ImGui has one context per process).
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"

struct SDL_Window;

namespace engine {

class GlRenderer;
class SdlInputAdapter;

struct WindowedOptions {
    int width = 1280, height = 720;  // window size in screen points
    bool fullscreen = false;         // borderless, at the desktop's resolution
    bool vsync = true;
    int msaa = 0;  // samples of the 3D image: 0, 2, 4 or 8
    std::string title = "Nine Nights";
    bool hidden = false;              // no visible window (the image is still composed and readable)
    std::string litFragmentOverride;  // tests: replaces the lit fragment shader
};

class WindowedHost {
public:
    WindowedHost();
    ~WindowedHost();
    WindowedHost(const WindowedHost&) = delete;
    WindowedHost& operator=(const WindowedHost&) = delete;

    // False (with `error` set, and nothing left open) when no window or context can be made.
    bool Open(const WindowedOptions& options, std::string* error);
    // Calls the quit handler (once, if the window had opened), releases the GPU objects and closes the
    // window. Idempotent.
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Handles every pending event; false once the window was asked to close (the quit handler has
    // run by then).
    bool PumpEvents();
    // Sleeps until an event arrives or `timeoutMs` pass (for the paused, unfocused window).
    void WaitForEvents(int timeoutMs);
    bool Focused() const { return focused_; }
    void Present();

    // Writes the last composed frame as a PNG. False (with `error`) before any frame or on a write
    // failure. Without kept frames the current render system draws its last frame again first.
    bool WriteScreenshot(const std::string& pngPath, std::string* error);
    // Whether the renderer copies every frame for reading after the swap (on by default; the game
    // turns it off: one full-size copy less per frame).
    void KeepFrames(bool keep);

    // Mouse look: relative mouse mode while locked (and focused, overlay closed). The game unlocks it
    // while a panel or menu is open.
    void SetCursorLocked(bool locked);
    bool CursorLocked() const { return cursorLocked_; }
    void SetFullscreen(bool fullscreen);
    bool Fullscreen() const { return fullscreen_; }
    // Window mode 0 windowed, 1 borderless (desktop size), 2 fullscreen at width x height; the size
    // of a windowed window; vertical sync. Failures are warnings and keep the previous state.
    void SetDisplay(int mode, int width, int height, bool vsync);
    // Runs once at a clean exit (window closed, or Close()): flush the key-value store here.
    void SetQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

    std::shared_ptr<Renderer> GetRenderer() const;
    PixelSize DrawableSize() const;
    PixelSize WindowSize() const;

private:
    void BeginUiFrame();
    void ApplyCursorMode();
    bool OverlayVisible() const;
    void RunQuitHandler();
    void ToggleOverlay();
    void HandleEvent(const void* sdlEvent);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool imguiReady_ = false;
    bool sdlVideo_ = false;
    std::shared_ptr<GlRenderer> renderer_;
    std::unique_ptr<SdlInputAdapter> input_;
    std::function<void()> quitHandler_;
    bool quitHandled_ = false;
    bool quit_ = false;
    bool focused_ = true;
    bool cursorLocked_ = false;
    bool fullscreen_ = false;
};

}  // namespace engine
