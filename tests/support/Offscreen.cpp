/*
 * Makes backend options for tests, ties a game to a started backend, steps the two together and
 * reads pixels back, from the window's surface or from a fresh draw. GameOn attaches the game's
 * world to the backend, so it comes before the frame loops. Both readers drop alpha, so their
 * results compare directly.
 */
#include "support/Offscreen.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

#include "engine/Platform.h"

namespace support {

engine::sdl::BackendOptions SoftwareWindow(int width, int height) {
    engine::sdl::BackendOptions o;
    o.width = width;
    o.height = height;
    o.software = true;
    o.audio = false;
    return o;
}

engine::sdl::BackendOptions DummyWindow(int width, int height) {
    // The 1 replaces a driver already set in the environment. SDL reads the variable when its
    // video starts, so this must run before the backend does.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return SoftwareWindow(width, height);
}

engine::sdl::BackendOptions Offscreen(int width, int height) {
    engine::sdl::BackendOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.audio = false;
    return o;
}

std::unique_ptr<scene::GameApp> GameOn(engine::sdl::Backend& backend, scene::GameAppOptions options) {
    options.screenWidth = backend.screenWidth();
    options.screenHeight = backend.screenHeight();
    auto app = std::make_unique<scene::GameApp>(std::move(options));
    backend.Attach(app->world());
    return app;
}

void Frames(engine::sdl::Backend& backend, scene::GameApp& app, int n) {
    for (int i = 0; i < n; ++i) {
        backend.PollEvents();
        app.Step();
        backend.Render();
    }
}

void Frames(engine::sdl::Backend& backend, engine::World& world, int n) {
    for (int i = 0; i < n; ++i) {
        backend.PollEvents();
        world.Step(engine::World::kFixedStep);
        backend.Render();
    }
}

void RunDrawn(engine::sdl::Backend& backend, scene::GameApp& app, double seconds) {
    backend.PollEvents();
    app.RunFor(seconds);
    backend.Render();
}

std::vector<std::uint32_t> OnScreen() {
    std::vector<std::uint32_t> out;
    SDL_Window* w = nullptr;  // the one window there is: each test stops its backend
    // An id that names no window gives null, so ids are tried upward from 1 until one is live.
    for (Uint32 id = 1; id < 4096 && !w; ++id) w = SDL_GetWindowFromID(id);
    SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
    SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0) : nullptr;
    if (!c) return out;
    for (int y = 0; y < c->h; ++y) {
        // The pitch is a row's length in bytes and may include padding, so rows are stepped in
        // bytes, not pixels.
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
        // RGBA8888 keeps red in the top byte and alpha in the lowest: 0x112233FF becomes 0x112233.
        for (int x = 0; x < c->w; ++x) out.push_back(row[x] >> 8);
    }
    SDL_FreeSurface(c);
    return out;
}

std::vector<std::uint32_t> DrawnAfresh(int width, int height) {
    std::vector<std::uint32_t> rgba;
    // Gives an empty result when no capture hook is set or the capture fails.
    if (!engine::Application::capturePixels || !engine::Application::capturePixels(0, 0, width, height, rgba)) return {};
    for (auto& p : rgba) p >>= 8;
    return rgba;
}

}  // namespace support
