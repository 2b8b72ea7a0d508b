/*
 * Owns the SDL window, the OpenGL context, the Dear ImGui context and the renderer, and ties their
 * lifetimes together. Open builds them in dependency order and, when a step fails, uses Close to
 * undo the ones already done. While running, PumpEvents and WaitForEvents feed HandleEvent, which
 * offers an event to Dear ImGui, then to the host keys, then to the game's input. Focus, the lock
 * request and the overlay's visibility together decide the mouse mode, which ApplyCursorMode works
 * out again after a change.
 */
#include "engine/render/WindowedHost.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <algorithm>
#include <cassert>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputAdapter.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenshotWriter.h"

namespace engine {

namespace {
constexpr const char* kCanvasFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        "/usr/share/fonts/TTF/DejaVuSans.ttf"};
constexpr float kCanvasFontPixels = 32.0f;  // the atlas size; canvas text scales from it

bool gHostOpen = false;  // Dear ImGui has one context per process
}  // namespace

WindowedHost::WindowedHost() = default;

WindowedHost::~WindowedHost() {
    Close();
}

bool WindowedHost::Open(const WindowedOptions& options, std::string* error) {
    // Callers build the message from SDL_GetError before Close runs, so the teardown's own SDL
    // calls cannot replace the reason.
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        Close();
        return false;
    };
    if (window_) return fail("the window is already open");
    // Returns without Close, since the flag belongs to the other host and this one has nothing to
    // undo yet.
    if (gHostOpen) {
        if (error) *error = "another window host is open";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        return fail(fmt::format("cannot start the video system: {}", SDL_GetError()));
    // Recorded at once so that Close shuts the subsystems down even if the window or context
    // cannot be made.
    sdlVideo_ = true;
    gHostOpen = true;

    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the 3D image has its own depth buffer
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    const int w = std::clamp(options.width, 64, 16384), h = std::clamp(options.height, 64, 16384);
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return fail(fmt::format("cannot open a window: {}", SDL_GetError()));
    fullscreen_ = options.fullscreen;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(fmt::format("cannot create an OpenGL 3.3 core context: {}", SDL_GetError()));
    // The swap interval and the renderer's OpenGL calls act on the current context, so this comes
    // first.
    SDL_GL_MakeCurrent(window_, context_);
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive, else plain
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the working folder
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // Dear ImGui uses the first font added as its default, so the canvas font must come after this
    // one.
    io.Fonts->AddFontDefault();  // the overlay's font
    bool canvasFont = false;
    for (const char* path : kCanvasFonts) {
        // The error_code overload reports a failed lookup as "not there" instead of throwing.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        ImFontConfig config;
        config.OversampleH = 2;
        if (io.Fonts->AddFontFromFileTTF(path, kCanvasFontPixels, &config)) {
            canvasFont = true;
            break;
        }
    }
    if (!canvasFont)
        Log::Warning("DejaVu Sans was not found; canvas text uses the interface's built-in font");
    if (!ImGui_ImplSDL2_InitForOpenGL(window_, context_) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        imguiReady_ = true;  // let Close() shut down what did start
        return fail("cannot start the interface drawing backends");
    }
    imguiReady_ = true;

    // Both callbacks capture `this`, so they need the host to stay alive and in place while the
    // renderer draws. The size is asked for on demand, which lets the image follow a resized
    // window.
    GlRenderer::Options ro;
    ro.drawableSize = [this] { return DrawableSize(); };
    ro.beginUiFrame = [this] { BeginUiFrame(); };
    ro.msaa = options.msaa;
    ro.litFragmentOverride = options.litFragmentOverride;
    std::string rendererError;
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(std::move(ro), &rendererError);
    if (!renderer) return fail(rendererError);
    Log::Info(fmt::format("OpenGL: {}", renderer->DriverDescription()));
    // Stored only once creation has succeeded. Close runs the quit handler only when `renderer_`
    // is set, so an Open that fails earlier does not trigger it.
    renderer_ = std::move(renderer);
    input_ = std::make_unique<SdlInputAdapter>();
    focused_ = true;
    // Clears what a previous session left, so a closed host can be opened again.
    quit_ = quitHandled_ = false;
    // Applies a lock that was requested before the window existed.
    ApplyCursorMode();
    return true;
}

// Tears down in reverse order of dependency: renderer and Dear ImGui backends first, while the
// OpenGL context still exists, then the context, the window and the SDL subsystems. Each part is
// tested on its own because Open may have stopped halfway.
void WindowedHost::Close() {
    if (!window_ && !sdlVideo_) return;
    // The handler runs while the window and renderer are still whole.
    if (renderer_) RunQuitHandler();  // a clean exit of a window that did open
    if (renderer_) {
        // OpenGL deletes objects in the current context, so ours must be current before the
        // release.
        if (context_) SDL_GL_MakeCurrent(window_, context_);
        renderer_->ReleaseGpu();  // a render system may keep the renderer; it draws nothing from now on
        renderer_.reset();
    }
    input_.reset();
    if (imguiReady_) {
        // The backends keep their state in the Dear ImGui context, so they shut down before it is
        // destroyed.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imguiReady_ = false;
    }
    if (window_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    sdlVideo_ = false;
    gHostOpen = false;
}

void WindowedHost::RunQuitHandler() {
    if (quitHandled_) return;
    // Set before the call, so a handler that itself calls Close does not run a second time.
    quitHandled_ = true;
    if (quitHandler_) quitHandler_();
}

std::shared_ptr<Renderer> WindowedHost::GetRenderer() const {
    return renderer_;
}

// Pixels, not window points: on a high-DPI display at scale 2, a 1280 x 720 window can have a 2560
// x 1440 drawable. Without a window the default size is returned.
PixelSize WindowedHost::DrawableSize() const {
    PixelSize s;
    if (window_) SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

PixelSize WindowedHost::WindowSize() const {
    PixelSize s;
    if (window_) SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

// The backends go first because ImGui::NewFrame uses the display size, time and input they supply.
void WindowedHost::BeginUiFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

bool WindowedHost::OverlayVisible() const {
    RenderSystem* rs = RenderSystem::Current();
    return rs && rs->Overlay() && rs->Overlay()->Visible();
}

// Derives the mode afresh from all three conditions, so call it after changing one of them.
// `cursorLocked_` holds only the request, which is why mouse look returns by itself when focus
// comes back or the overlay closes.
void WindowedHost::ApplyCursorMode() {
    if (!window_) return;
    SDL_SetRelativeMouseMode(cursorLocked_ && focused_ && !OverlayVisible() ? SDL_TRUE : SDL_FALSE);
}

void WindowedHost::SetCursorLocked(bool locked) {
    cursorLocked_ = locked;
    ApplyCursorMode();
}

void WindowedHost::SetDisplay(int mode, int width, int height, bool vsync) {
    if (!window_) return;
    const int w = std::clamp(width, 64, 16384), h = std::clamp(height, 64, 16384);
    Uint32 flags = 0;
    if (mode == 1) flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (mode == 2) {
        flags = SDL_WINDOW_FULLSCREEN;
        SDL_DisplayMode want{}, got{};
        want.w = w;
        want.h = h;
        const int display = SDL_GetWindowDisplayIndex(window_);
        // The wanted size may not exist on this display, so the nearest mode is taken. It is set
        // before the switch below, which uses it; if none fits, the window keeps the display mode
        // it had.
        if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &got)) SDL_SetWindowDisplayMode(window_, &got);
    }
    if (SDL_SetWindowFullscreen(window_, flags) != 0) {
        Log::Warning(fmt::format("cannot change the window mode: {}", SDL_GetError()));
    } else {
        // True for modes 1 and 2 alike, so F11 returns to a window from either.
        fullscreen_ = flags != 0;
    }
    // Size and position are applied after leaving fullscreen, because SDL's window size does not
    // change a fullscreen window.
    if (mode == 0) {
        SDL_SetWindowSize(window_, w, h);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    if (vsync) {
        // A nonzero result means adaptive sync is not supported, so plain sync is used.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

void WindowedHost::SetFullscreen(bool fullscreen) {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(fmt::format("cannot switch fullscreen: {}", SDL_GetError()));
        return;
    }
    // Reached only after a successful switch, so the next F11 toggles from the real state.
    fullscreen_ = fullscreen;
}

void WindowedHost::ToggleOverlay() {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs || !rs->Overlay()) return;
    rs->Overlay()->Toggle();
    ApplyCursorMode();
}

// Takes a void pointer so the header needs no SDL include; `raw` must point to an SDL_Event.
void WindowedHost::HandleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // Dear ImGui gets the event before any early return below, so it also sees focus changes and
    // the host keys.
    if (imguiReady_) ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focused_ = true;
                ApplyCursorMode();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focused_ = false;
                ApplyCursorMode();
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit_ = true;
            }
            return;
        case SDL_KEYDOWN:
            // The repeat test makes a held key toggle once instead of flickering.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                SetFullscreen(!fullscreen_);
                return;
            }
            if (e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
                ToggleOverlay();
                return;
            }
            break;
        default:
            break;
    }
    if (!input_) return;
    // While the overlay has the pointer or the keyboard, the game does not see them.
    if (imguiReady_ && OverlayVisible()) {
        const ImGuiIO& io = ImGui::GetIO();
        // Pointer and keyboard are judged separately: typing in an overlay field can leave the
        // mouse to the game. Gamepad events are in neither group and still pass.
        const bool mouse = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                           e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
        const bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
        if ((mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard)) return;
    }
    input_->HandleEvent(e);
}

bool WindowedHost::PumpEvents() {
    if (!window_) return false;
    if (InputSystem* input = InputSystem::Current()) {
        // Set before polling, so this round's pointer events are handled with the current window
        // size.
        const PixelSize w = WindowSize();  // the pointer is in window points
        input->SetScreenSize(Vec2(static_cast<float>(w.width), static_cast<float>(w.height)));
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(&e);
    // `quit_` stays set, so later calls keep returning false, while the handler does not run
    // again.
    if (quit_) RunQuitHandler();
    return !quit_;
}

void WindowedHost::WaitForEvents(int timeoutMs) {
    if (!window_) return;
    SDL_Event e;
    // Handles at most one event and leaves the rest queued for PumpEvents. A close request taken
    // here only sets `quit_`; the next PumpEvents runs the handler and returns false.
    if (SDL_WaitEventTimeout(&e, std::max(0, timeoutMs))) HandleEvent(&e);
}

void WindowedHost::Present() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void WindowedHost::KeepFrames(bool keep) {
    if (renderer_) renderer_->KeepImage(keep);
}

bool WindowedHost::WriteScreenshot(const std::string& pngPath, std::string* error) {
    ImageData image;
    if (renderer_ && !renderer_->KeepsImage()) {
        // The back buffer is undefined after the swap: draw the shown frame into it again.
        RenderSystem* rs = RenderSystem::Current();
        // Redraw helps only if the current render system draws into this host's renderer; with
        // another one installed, ReadImage below decides alone.
        if (rs && &rs->GetRenderer() == renderer_.get()) rs->Redraw();
    }
    if (!renderer_ || !renderer_->ReadImage(image)) {
        if (error) *error = "no frame has been drawn yet";
        return false;
    }
    return WritePng(pngPath, image, error);
}

}  // namespace engine
