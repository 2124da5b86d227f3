#pragma once
// Still pictures drawn from a draw list with the game's own renderer, away from any window:
// the window icon and the icon files the build installs.
#include <SDL.h>

#include <string>

#include "engine/Render.h"
#include "engine/sdl/Fonts.h"

namespace engine::sdl {

// Draws `list` (its background first) onto a new w × h ARGB8888 surface and makes the corners
// transparent, rounded by `cornerRadius` pixels (0: square). Null with a message on failure;
// the caller frees the surface.
SDL_Surface* DrawPicture(const DrawList& list, int w, int h, float cornerRadius, FontSet& fonts, std::string& error);

// The same written to a PNG file (through a temporary file renamed over `path`).
bool WritePicturePng(const DrawList& list, int w, int h, float cornerRadius, FontSet& fonts, const std::string& path,
                     std::string& error);

}  // namespace engine::sdl
