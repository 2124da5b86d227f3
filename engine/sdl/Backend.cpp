#include "engine/sdl/Backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/Audio.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/GameArea.h"
#include "engine/sdl/Input.h"
#include "engine/sdl/MixerAudio.h"
#include "engine/sdl/Picture.h"
#include "engine/sdl/PictureFiles.h"
#include "engine/sdl/Renderer.h"
#include "engine/sdl/WindowManager.h"
#include "engine/sdl/WindowPlace.h"

namespace engine::sdl {

namespace {
// RGBA pixels (0xRRGGBBAA, rows from the top) into a PNG or JPEG file, replacing it whole.
bool WritePicture(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba, bool jpeg) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return false;
    std::string error;
    bool ok = ReplaceFile(
        path,
        [&](const std::string& tmp, std::string& err) {
            SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(rgba.data()), w, h, 32, w * 4,
                                                                  SDL_PIXELFORMAT_RGBA8888);
            SDL_Surface* rgb = src ? SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
            bool done = rgb && (jpeg ? IMG_SaveJPG(rgb, tmp.c_str(), 90) : IMG_SavePNG(rgb, tmp.c_str())) == 0;
            if (!done) err = "cannot write " + tmp + ": " + (rgb ? IMG_GetError() : SDL_GetError());
            if (rgb) SDL_FreeSurface(rgb);
            if (src) SDL_FreeSurface(src);
            return done;
        },
        error);
    if (!ok) {
        Debug::Log("saving a picture failed: " + error);
        std::fprintf(stderr, "qorb-block: %s\n", error.c_str());
    }
    return ok;
}

// Whether the player named a video driver (SDL_VIDEODRIVER): then it is used as asked, the
// offscreen and dummy ones included (benchmarks and tests draw into those on purpose).
bool VideoDriverAsked() {
    const char* d = std::getenv("SDL_VIDEODRIVER");
    return d && *d;
}

// The video drivers of the displays there are: X11 where DISPLAY names one, Wayland where it has
// a socket. A window needs one of them; SDL would otherwise fall back to its offscreen driver,
// and the game would run where nobody can see it, until killed.
std::string DisplayDrivers() {
    std::string drivers;
    if (const char* v = std::getenv("DISPLAY"); v && *v) drivers = "x11";
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    std::error_code ec;
    if (run && *run && std::filesystem::exists(std::filesystem::path(run) / (socket && *socket ? socket : "wayland-0"), ec))
        drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

const char* kNoDisplay =
    "there is no display to open the window on (DISPLAY is not set); run with --headless to play without one";
}  // namespace

struct Backend::Impl {
    World* world = nullptr;
    BackendOptions opt;
    SDL_Window* window = nullptr;
    SDL_Surface* offscreen = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<FontSet> fonts;
    std::unique_ptr<Renderer> renderer;
    InputMapper input;
    GameArea area;
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    bool started = false, sdlUp = false, ttfUp = false, imgUp = false, audioUp = false;
    bool background = false, closed = false, vsync = false;
    std::string rendererName;
    DrawList list;
    PresentedFrame shown;  // what the window shows, to skip frames that would look the same
    std::string toast;
    Uint64 toastStart = 0, toastEnd = 0;
    std::string toastLines;            // the toast with FitToast's breaks in its long words
    float toastPx = 0, toastBoxH = 0;  // FitToast's type size and box height
    int toastFitW = -1, toastFitH = -1;  // the game area they were fitted at
    Uint64 lastPresent = 0;
    long long presented = 0;
    int frameRateToggles = 0;
    std::optional<WindowPlace> windowed;  // the window's last place while neither full nor maximised
    bool managed = true;                  // a window manager carries out fullscreen and maximising
    bool ownFullscreen = false;           // fullscreen made by moving and sizing the window here

    // Notes the window's place while it is a plain window: its frame's top-left corner (SDL
    // gives the inner one; the title bar and border lie above and left of it) and its size.
    void NoteWindowPlace() {
        if (!window || ownFullscreen) return;
        Uint32 flags = SDL_GetWindowFlags(window);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED |
                     SDL_WINDOW_HIDDEN))
            return;
        WindowPlace p;
        SDL_GetWindowPosition(window, &p.x, &p.y);
        SDL_GetWindowSize(window, &p.width, &p.height);
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
            p.x -= left;
            p.y -= top;
            p.frameLeft = left;
            p.frameTop = top;
            p.frameRight = right;
            p.frameBottom = bottom;
        }
        windowed = p;
    }

    // F11: fullscreen and back. A window manager does it when asked; without one the window is
    // moved over its display and sized to it here, and put back at its place afterwards.
    void ToggleFullscreen() {
        if (!window) return;
        if (ownFullscreen) {
            ownFullscreen = false;
            if (windowed) {
                SDL_SetWindowSize(window, windowed->width, windowed->height);
                SDL_SetWindowPosition(window, windowed->x, windowed->y);
            }
        } else if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
            SDL_SetWindowFullscreen(window, 0);
        } else if (managed) {
            NoteWindowPlace();
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            NoteWindowPlace();
            SDL_Rect b{0, 0, 0, 0};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &b) != 0 || b.w <= 0 || b.h <= 0) return;
            ownFullscreen = true;
            SDL_SetWindowPosition(window, b.x, b.y);
            SDL_SetWindowSize(window, b.w, b.h);
            SDL_RaiseWindow(window);
        }
        UpdateGeometry();
    }

    void UpdateGeometry() {
        if (window) {
            SDL_GetWindowSize(window, &windowW, &windowH);
            if (SDL_GetRendererOutputSize(sdlRenderer, &outputW, &outputH) != 0) {
                outputW = windowW;
                outputH = windowH;
            }
        } else {
            windowW = outputW = offscreen->w;
            windowH = outputH = offscreen->h;
        }
        area = FitGameArea(outputW, outputH);
        shown.Lost();
        input.SetGeometry(windowW, windowH, outputW, outputH, area);
        if (world && area.w > 0 && area.h > 0) world->SetScreenSize(area.w, area.h);
    }

    void EnterBackground() {
        if (background || closed) return;
        background = true;
        input.CancelAll();
        if (world) world->SendApplicationPause(true);
        Audio::SetPaused(true);
    }
    void LeaveBackground() {
        if (!background || closed) return;
        background = false;
        if (world) world->SendApplicationPause(false);
        Audio::SetPaused(false);
    }
    void Quit() {
        if (closed) return;
        closed = true;
        if (world) world->SendApplicationQuit();
    }

    // Draws the world as it is now and reads a rectangle of the game area (pixels, origin at
    // the bottom left) into RGBA pixels, rows from the top. Every capture comes through here.
    bool ReadFrame(int x, int y, int w, int h, std::vector<std::uint32_t>& rgba) {
        if (!started || !renderer || !world) return false;
        if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > area.w || y + h > area.h) {
            Debug::Log("screen capture: the rectangle is not on the screen");
            return false;
        }
        BuildDrawList(*world, list);
        renderer->Draw(world, list, area);
        SDL_RenderSetViewport(sdlRenderer, nullptr);
        SDL_Rect rc{area.x + x, area.y + (area.h - y - h), w, h};
        rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        if (SDL_RenderReadPixels(sdlRenderer, &rc, SDL_PIXELFORMAT_RGBA8888, rgba.data(), w * 4) != 0) {
            std::string error = std::string("screen capture failed: ") + SDL_GetError();
            Debug::Log(error);
            std::fprintf(stderr, "qorb-block: %s\n", error.c_str());
            rgba.clear();
            return false;
        }
        return true;
    }

    void ResetRenderer() {
        renderer = std::make_unique<Renderer>(sdlRenderer, *fonts);
        shown.Lost();
    }

    void DrawToast() {
        if (toast.empty()) return;
        Uint64 now = SDL_GetTicks64();
        if (now >= toastEnd) {
            toast.clear();
            return;
        }
        float fade = std::min({1.0f, (now - toastStart) / 200.0f, (toastEnd - now) / 400.0f});
        float u = static_cast<float>(area.w) / 720.0f;
        FitToast(u);
        DrawItem box;
        box.size = {area.w * 0.9f, toastBoxH};
        box.center = {area.w / 2.0f, area.h - 90 * u - toastBoxH / 2};
        box.color = Color(0.05f, 0.05f, 0.08f, 0.85f * fade);
        DrawItem text;
        text.kind = DrawItem::Kind::Text;
        text.center = box.center;
        text.size = {box.size.x - 40 * u, box.size.y - 20 * u};
        text.text = toastLines;
        text.fontPx = toastPx;
        text.wrap = true;
        text.color = Color(1, 1, 1, fade);
        renderer->DrawOver({box, text}, area);
    }

    // The toast's lines, type size and box height at this game area: the text wraps inside the
    // box, a word wider than the box (a file's whole path) is broken after one of its slashes,
    // or else where it must, the box grows with the lines up to a third of the screen, and a
    // text with more lines than that is set smaller until it fits. Nothing of it is cut off.
    void FitToast(float u) {
        if (toastFitW == area.w && toastFitH == area.h) return;
        toastFitW = area.w;
        toastFitH = area.h;
        const float textW = area.w * 0.9f - 40 * u, maxH = area.h / 3.0f - 20 * u;
        float px = 26 * u;
        int h = 0;
        toastLines = toast;
        for (int i = 0; i < 12 && fonts; ++i) {
            int q = QuantizeFontPx(px), w = 0;
            if (q <= 0) break;
            float scale = px / static_cast<float>(q);
            const int wrap = static_cast<int>(textW / scale);
            toastLines = BreakLongWords(toast, q, wrap);
            fonts->Measure(toastLines, q, false, wrap, w, h);
            h = static_cast<int>(std::ceil(h * scale));
            if (h <= maxH || px <= 12 * u) break;
            px *= 0.85f;
        }
        toastPx = px;
        toastBoxH = std::max(120 * u, h + 36 * u);
    }

    // `text` with a line break inside each word wider than `wrap` pixels at `px`: after the
    // last slash that keeps the piece within the width, else after the last character that does.
    std::string BreakLongWords(const std::string& text, int px, int wrap) {
        auto width = [&](const std::string& piece) {
            int w = 0, h = 0;
            fonts->Measure(piece, px, false, 0, w, h);
            return w;
        };
        std::string out;
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t end = text.find_first_of(" \n", i);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(i, end - i);
            while (!word.empty() && width(word) > wrap) {
                std::size_t cut = 0, slash = 0;  // the longest pieces that fit: any, and one ending in '/'
                for (std::size_t k = 1; k < word.size(); ++k) {
                    if ((static_cast<unsigned char>(word[k]) & 0xC0) == 0x80) continue;  // inside a character
                    if (width(word.substr(0, k)) > wrap) break;
                    cut = k;
                    if (word[k - 1] == '/') slash = k;
                }
                if (slash > 0) cut = slash;
                if (cut == 0) break;  // not one character fits: it stands as it is
                out += word.substr(0, cut);
                out += '\n';
                word.erase(0, cut);
            }
            out += word;
            if (end < text.size()) out += text[end];
            i = end + 1;
        }
        return out;
    }
};

Backend::Backend() : impl_(std::make_unique<Impl>()) {}
Backend::~Backend() { Stop(); }

bool Backend::Start(World& world, const BackendOptions& options, std::string& error) {
    if (!Start(options, error)) return false;
    Attach(world);
    return true;
}

void Backend::Attach(World& world) {
    impl_->world = &world;
    if (impl_->started) impl_->UpdateGeometry();
}

bool Backend::Start(const BackendOptions& options, std::string& error) {
    Stop();
    Impl& m = *impl_;
    m = Impl{};
    m.opt = options;
    // The build's ready-made pictures, before any scene asks for one.
    static const bool pictures = InstallPictureFiles();
    (void)pictures;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!options.headless && !VideoDriverAsked()) {
        const std::string drivers = DisplayDrivers();
        if (drivers.empty()) {
            error = kNoDisplay;
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    Uint32 systems = options.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(systems) != 0) {
        const char* display = std::getenv("DISPLAY");
        error = std::string("cannot open the display") + (display && *display ? std::string(" ") + display : "") + " (" +
                SDL_GetError() + "); run with --headless to play without one";
        return false;
    }
    m.sdlUp = true;
    // Game controllers are optional: without the subsystem the game is played by keys and pointer.
    if (!options.headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0 && options.verbose)
        std::fprintf(stderr, "qorb-block: no game controllers (%s)\n", SDL_GetError());
    if (const char* driver = SDL_GetCurrentVideoDriver(); !options.headless && !VideoDriverAsked() && driver &&
                                                            (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        error = kNoDisplay;
        Stop();
        return false;
    }

    if (options.headless) {
        int w = options.width > 0 ? options.width : 720, h = options.height > 0 ? options.height : 1280;
        m.offscreen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        m.sdlRenderer = m.offscreen ? SDL_CreateSoftwareRenderer(m.offscreen) : nullptr;
    } else {
        int w = options.width, h = options.height;
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        bool maximize = false;
        std::vector<DisplayBounds> usable;
        int roomW = 0, roomH = 0;  // the largest usable area of any display
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect b{0, 0, 0, 0};
            if (SDL_GetDisplayUsableBounds(i, &b) == 0 && b.w > 0 && b.h > 0) {
                usable.push_back({b.x, b.y, b.w, b.h});
                roomW = std::max(roomW, b.w);
                roomH = std::max(roomH, b.h);
            }
        }
        // The smallest window, unless no display is that large.
        const int minW = roomW > 0 ? std::min(kMinWindowWidth, roomW) : kMinWindowWidth;
        const int minH = roomH > 0 ? std::min(kMinWindowHeight, roomH) : kMinWindowHeight;
        std::optional<WindowPlace> kept;
        if (!options.placeFile.empty()) {
            std::string problem;
            kept = ReadWindowPlace(options.placeFile, problem);
            if (!problem.empty()) std::fprintf(stderr, "qorb-block: %s; the window opens at its usual place\n", problem.c_str());
            if (kept && (w <= 0 || h <= 0)) {
                // A size kept from a larger screen than any there is now is cut down to fit.
                w = roomW > 0 ? std::min(kept->width, roomW) : kept->width;
                h = roomH > 0 ? std::min(kept->height, roomH) : kept->height;
                maximize = kept->maximized && !options.fullscreen;
            }
        }
        if (w <= 0 || h <= 0) {
            SDL_Rect room{0, 0, 0, 0};
            if (SDL_GetDisplayUsableBounds(0, &room) == 0 && room.w > 0 && room.h > 0) {
                h = static_cast<int>(room.h * 0.92);
                w = h * 9 / 16;
                if (w > room.w * 0.92) {
                    w = static_cast<int>(room.w * 0.92);
                    h = w * 16 / 9;
                }
            } else {
                w = 540;
                h = 960;
            }
        }
        w = std::max(w, minW);
        h = std::max(h, minH);
        if (kept) {
            WindowPlace opening = *kept;
            opening.width = w;
            opening.height = h;
            if (std::optional<Position> at = PlaceOnDisplays(opening, usable)) {
                x = at->x;
                y = at->y;
            }
        }
        // Made hidden, and shown once it is maximised or fullscreen as asked, so that it never
        // shows at another size first.
        m.window = SDL_CreateWindow(options.title.c_str(), x, y, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (!m.window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            Stop();
            return false;
        }
        m.managed = WindowManaged(m.window);
        Uint32 vs = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        if (!options.software) m.sdlRenderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | vs);
        if (!m.sdlRenderer) m.sdlRenderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE | vs);
        if (m.sdlRenderer) {
            // After the renderer, which may have made the window again (another visual for
            // OpenGL) without the hints given to the first one.
            SDL_SetWindowMinimumSize(m.window, minW, minH);
            // Without a window manager nobody would carry out a maximise.
            if (maximize && m.managed) SDL_MaximizeWindow(m.window);
            SDL_ShowWindow(m.window);
            if (options.fullscreen) m.ToggleFullscreen();
        }
    }
    if (!m.sdlRenderer) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        Stop();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m.sdlRenderer, &info) == 0) {
        m.rendererName = info.name ? info.name : "";
        // The software renderer reports vsync but copies to the window at once.
        m.vsync = !options.headless && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && m.rendererName != "software";
    }

    if (TTF_Init() != 0) {
        error = std::string("cannot start the font library: ") + TTF_GetError();
        Stop();
        return false;
    }
    m.ttfUp = true;
    m.fonts = std::make_unique<FontSet>();
    std::string fontError;
    if (!m.fonts->Load(FontFiles::Find(), fontError)) std::fprintf(stderr, "qorb-block: %s; texts are not drawn\n", fontError.c_str());
    if (options.verbose) {
        std::fprintf(stderr, "qorb-block: %s renderer%s; fonts: %s\n", m.rendererName.c_str(), m.vsync ? " with vsync" : "",
                     Backend::fontReport().c_str());
    }
    m.imgUp = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) != 0;
    m.ResetRenderer();

    if (options.audio) {
        std::string audioError, driverLog;
        if (MixerAudio::Open(audioError, &driverLog)) {
            m.audioUp = true;
            Audio::SetBackend(std::make_unique<MixerAudio>());
        } else if (options.verbose) {
            std::fprintf(stderr, "%sqorb-block: %s; the game plays silently\n", driverLog.c_str(), audioError.c_str());
        } else {
            // A machine without a sound card is an ordinary place to play: one line, and the
            // details behind --verbose.
            std::fprintf(stderr, "qorb-block: no sound device; the game plays silently\n");
        }
    }
    Impl* self = impl_.get();
    Application::capturePixels = [self](int x, int y, int w, int h, std::vector<std::uint32_t>& rgba) {
        return self->ReadFrame(x, y, w, h, rgba);
    };
    Application::savePng = [](const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba) {
        return WritePicture(path, w, h, rgba, false);
    };
    Application::saveJpeg = [](const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba) {
        return WritePicture(path, w, h, rgba, true);
    };
    m.UpdateGeometry();
    m.NoteWindowPlace();
    m.lastPresent = SDL_GetPerformanceCounter();
    m.started = true;
    return true;
}

void Backend::Stop() {
    Impl& m = *impl_;
    if (m.started) {
        Application::capturePixels = nullptr;
        Application::savePng = nullptr;
        Application::saveJpeg = nullptr;
    }
    if (m.started && m.window) m.NoteWindowPlace();
    if (m.started && m.window && m.windowed && !m.opt.placeFile.empty()) {
        WindowPlace kept = *m.windowed;
        kept.maximized = (SDL_GetWindowFlags(m.window) & SDL_WINDOW_MAXIMIZED) != 0;
        std::string placeError;
        if (!WriteWindowPlace(m.opt.placeFile, kept, placeError))
            std::fprintf(stderr, "qorb-block: the window's place is not kept: %s\n", placeError.c_str());
    }
    if (m.audioUp) {
        Audio::SetBackend(std::make_unique<NullAudioBackend>());
        MixerAudio::Close();
        m.audioUp = false;
    }
    m.renderer.reset();
    m.fonts.reset();
    if (m.sdlRenderer) SDL_DestroyRenderer(m.sdlRenderer);
    m.sdlRenderer = nullptr;
    if (m.offscreen) SDL_FreeSurface(m.offscreen);
    m.offscreen = nullptr;
    if (m.window) SDL_DestroyWindow(m.window);
    m.window = nullptr;
    if (m.imgUp) IMG_Quit();
    m.imgUp = false;
    if (m.ttfUp) TTF_Quit();
    m.ttfUp = false;
    if (m.sdlUp) SDL_Quit();
    m.sdlUp = false;
    m.started = false;
}

bool Backend::PollEvents() {
    Impl& m = *impl_;
    if (!m.started) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: m.Quit(); break;
            case SDL_APP_WILLENTERBACKGROUND: m.EnterBackground(); break;
            case SDL_APP_DIDENTERFOREGROUND: m.LeaveBackground(); break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: m.ResetRenderer(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        m.UpdateGeometry();
                        m.NoteWindowPlace();
                        break;
                    case SDL_WINDOWEVENT_MOVED: m.NoteWindowPlace(); break;
                    case SDL_WINDOWEVENT_EXPOSED: m.shown.Lost(); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: m.EnterBackground(); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        m.LeaveBackground();
                        m.UpdateGeometry();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        m.input.CancelAll();
                        if (m.world && !m.background) m.world->SendApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (m.world && !m.background) m.world->SendApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_CLOSE: m.Quit(); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                // F11, or Alt+Enter: in and out of fullscreen.
                if (m.window && !e.key.repeat &&
                    (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                    m.ToggleFullscreen();
                    break;
                }
                if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
                    ++m.frameRateToggles;
                    break;
                }
                m.input.Handle(e);
                break;
            default: m.input.Handle(e); break;
        }
    }
    if (Application::quitRequested) m.Quit();
    return !m.closed;
}

InputSnapshot Backend::TakeInput() { return impl_->input.TakeSnapshot(); }

void Backend::Render() {
    Impl& m = *impl_;
    if (!m.started || m.closed || !m.world) return;
    if (m.opt.headless) {
        // Nothing to look at: pictures are drawn only when captured.
        m.renderer->EndFrame();
        ++m.presented;
        return;
    }
    bool presentedNow = false;
    if (!m.background) {
        BuildDrawList(*m.world, m.list);
        // A toast fades by the clock, over the list: while one shows every frame is drawn; so
        // is a still list until the renderer has drawn it in its held form.
        if (!m.opt.onlyChangedFrames || !m.toast.empty() || !m.renderer->settled() || m.shown.Differs(m.list)) {
            m.renderer->Draw(m.world, m.list, m.area);
            m.DrawToast();
            SDL_RenderPresent(m.sdlRenderer);
            m.renderer->EndFrame();
            m.shown.Presented(m.list);
            ++m.presented;
            presentedNow = true;
        }
    }
    if ((!m.vsync && m.opt.pace) || m.background || (!presentedNow && (m.vsync || m.opt.pace))) {
        // No vsync to pace the frames, or no present that would have waited for it: wait out
        // the rest of the frame.
        int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 due = m.lastPresent + freq / static_cast<Uint64>(fps);
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < due) {
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / freq));
            m.lastPresent = due;
        } else {
            m.lastPresent = now;  // late: the next frame counts from now
        }
    } else {
        m.lastPresent = SDL_GetPerformanceCounter();
    }
}

bool Backend::Capture(const std::string& path) {
    Impl& m = *impl_;
    std::vector<std::uint32_t> rgba;
    return m.ReadFrame(0, 0, m.area.w, m.area.h, rgba) && WritePicture(path, m.area.w, m.area.h, rgba, false);
}

bool Backend::SetWindowIcon(const DrawList& picture, int size, float cornerRadius) {
    Impl& m = *impl_;
    if (!m.window || !m.fonts) return false;
    std::string error;
    SDL_Surface* icon = DrawPicture(picture, size, size, cornerRadius, *m.fonts, error);
    if (!icon) {
        if (m.opt.verbose) std::fprintf(stderr, "qorb-block: no window icon: %s\n", error.c_str());
        return false;
    }
    SDL_SetWindowIcon(m.window, icon);
    SDL_FreeSurface(icon);
    return true;
}

bool Backend::TakeFrameRateToggle() {
    if (impl_->frameRateToggles <= 0) return false;
    --impl_->frameRateToggles;
    return true;
}

void Backend::ShowToast(const std::string& text, double seconds) {
    Impl& m = *impl_;
    m.toast = text;
    m.toastFitW = m.toastFitH = -1;
    m.toastStart = SDL_GetTicks64();
    m.toastEnd = m.toastStart + static_cast<Uint64>(std::max(0.5, seconds) * 1000);
}

void Backend::WaitEvents(int ms) {
    if (impl_->started) SDL_WaitEventTimeout(nullptr, ms);
}

bool Backend::inBackground() const { return impl_->background; }
bool Backend::closed() const { return impl_->closed; }
bool Backend::vsync() const { return impl_->vsync; }
std::string Backend::rendererName() const { return impl_->rendererName; }
std::string Backend::fontReport() const {
    if (!impl_->fonts) return "no fonts";
    const FontFiles& f = impl_->fonts->files();
    return "regular " + (f.regular.empty() ? std::string("missing") : f.regular) + ", bold " +
           (f.bold.empty() ? std::string("missing") : f.bold) + ", CJK " + (f.cjk.empty() ? std::string("missing") : f.cjk) +
           ", bold CJK " + (f.cjkBold.empty() ? std::string("missing (bold CJK text in the regular face)") : f.cjkBold);
}
Vec2 Backend::WindowPoint(Vec2 p) const {
    const Impl& m = *impl_;
    float outX = static_cast<float>(m.area.x) + p.x, outY = static_cast<float>(m.area.y + m.area.h) - p.y;
    float sx = m.outputW > 0 ? static_cast<float>(m.windowW) / static_cast<float>(m.outputW) : 1.0f;
    float sy = m.outputH > 0 ? static_cast<float>(m.windowH) / static_cast<float>(m.outputH) : 1.0f;
    return {outX * sx, outY * sy};
}
int Backend::screenWidth() const { return impl_->area.w; }
int Backend::screenHeight() const { return impl_->area.h; }
long long Backend::framesPresented() const { return impl_->presented; }

}  // namespace engine::sdl
