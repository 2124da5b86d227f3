#include "support/Offscreen.h"

#include <cstdlib>
#include <utility>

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

}  // namespace support
