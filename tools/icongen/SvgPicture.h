#pragma once
// A draw list as an SVG picture: what the game's renderer draws into a PNG, drawn with shapes
// so that it scales to any size. Pictures made as rounded rectangles (engine::sprites::
// RoundedRect) become rectangles, texts the outlines of their glyphs, read with FreeType from
// the font files the game draws with and laid out as the game lays out a line (centred in its
// box by the font's line height). A picture of pixels alone, a turned or clipped item, a
// wrapped or many-line text cannot be drawn so: that is an error, not a blurred copy.
#include <string>

#include "engine/Render.h"
#include "engine/sdl/Fonts.h"

namespace icongen {

// Writes `list` as a w × h SVG document with its corners rounded by `cornerRadius` (through
// a temporary file renamed over `path`). False with a message on failure.
bool WritePictureSvg(const engine::DrawList& list, int w, int h, float cornerRadius,
                     const engine::sdl::FontFiles& fonts, const std::string& path, std::string& error);

}  // namespace icongen
