#pragma once
// The SDL backend where there is no display, and the game on it: the options the backend's own
// tests start it with, and a game whose screen is the backend's and whose world the backend
// gives its events and draws.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sdl/Backend.h"
#include "scene/GameApp.h"

namespace support {

// A window of `width` × `height` points drawn by the software renderer, with no sound device.
engine::sdl::BackendOptions SoftwareWindow(int width = 360, int height = 640);
// The same under SDL's dummy video driver (set here, for the process): a window without a display.
engine::sdl::BackendOptions DummyWindow(int width = 360, int height = 640);
// The backend's offscreen picture (its headless mode) of `width` × `height` pixels, no sound device.
engine::sdl::BackendOptions Offscreen(int width = 360, int height = 640);

// The game on a started backend: the options' screen size is the backend's, and the backend is
// attached to the game's world.
std::unique_ptr<scene::GameApp> GameOn(engine::sdl::Backend& backend, scene::GameAppOptions options);

// `n` frames as the window runs them: the backend's events, one fixed step of the game (or of
// the world), the frame drawn and presented.
void Frames(engine::sdl::Backend& backend, scene::GameApp& app, int n);
void Frames(engine::sdl::Backend& backend, engine::World& world, int n);
// The game run `seconds` between one poll of the events and one frame drawn and presented.
void RunDrawn(engine::sdl::Backend& backend, scene::GameApp& app, double seconds);

// Under the dummy video driver with the software renderer, the window's surface is what the
// player sees: the last frame presented, as 0xRRGGBB pixels row by row from the top (empty
// when there is no window).
std::vector<std::uint32_t> OnScreen();
// The game drawn afresh now, without the backend's overlays (the toast), in the same form.
std::vector<std::uint32_t> DrawnAfresh(int width, int height);

}  // namespace support
