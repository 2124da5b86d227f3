#pragma once
// Text metrics that hold wherever the game runs: headless, in the window and on the page. The
// backends draw texts with their own font machinery, but the sizes the game picks for its labels
// are worked out here, from the advance widths of the faces the desktop draws with (DejaVu Sans
// and its bold for Latin, Greek and Cyrillic, a CJK face for the rest), so that a label sized in
// a test is sized the same on every screen. Kerning and hinting are left out: they move a line
// by a pixel or two, which the callers' margins take.
//
// Lines are broken by the engine's one rule (engine/TextLayout.h).
#include <string>
#include <string_view>

namespace engine::text {

// The table's unit: the Latin face's units per em.
inline constexpr int kUnitsPerEm = 2048;

struct Range {
    char32_t first, last;
};
// The characters the table holds the Latin face's advances for; outside them, a CJK character
// is one em wide and any other is taken at the face's mean.
inline constexpr Range kCoveredRanges[] = {{0x20, 0x7E}, {0xA0, 0x17F}, {0x400, 0x45F}, {0x2010, 0x2027}};

// The line's ascent, descent and line height as parts of the size (DejaVu Sans; the CJK face
// draws within them).
inline constexpr float kAscent = 1901.0f / kUnitsPerEm;
inline constexpr float kDescent = 483.0f / kUnitsPerEm;
inline constexpr float kLineHeight = kAscent + kDescent;
// The height of a digit above the baseline, as a part of the size.
inline constexpr float kDigitHeight = 1493.0f / kUnitsPerEm;

// Whether the desktop draws the character with its CJK face rather than the Latin one.
bool DrawnByCjkFace(char32_t c);

// The advance of one character, as a part of the size.
float Advance(char32_t c, bool bold);

// The width of one line of text at `px` pixels a size.
float LineWidth(std::string_view utf8, float px, bool bold);

struct Extent {
    float width = 0, height = 0;
};
// The box a text takes at `px`: the widest line, and one line height per line, wrapped at
// `wrapWidth` when that is above 0.
Extent Measure(const std::string& utf8, float px, bool bold, float wrapWidth = 0);

}  // namespace engine::text
