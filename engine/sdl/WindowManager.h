#pragma once
// What the desktop does for the window. Under X11 a window manager carries out the requests SDL
// makes for fullscreen, maximising and the title bar; a bare X server (no window manager, as in a
// kiosk or a test's own server) answers none of them, so that a window asked to go fullscreen
// stays the size it was while SDL reports the screen's size. The backend then moves and sizes the
// window itself.
#include <SDL.h>

namespace engine::sdl {

// True when the window's place and state are managed: under X11 a window manager that follows
// the freedesktop window-manager hints is running; with any other video driver the desktop
// itself manages the window.
bool WindowManaged(SDL_Window* window);

}  // namespace engine::sdl
