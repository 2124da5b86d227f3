#pragma once
// The software renderer's own pixel loops, for what SDL's software renderer does slowly: a
// picture turned or scaled every frame (SDL's turned copy makes two whole temporary pictures a
// call) and a blended plain rectangle (SDL blends it pixel by pixel with a division per
// channel). They write straight into a 32-bit surface of 0x??RRGGBB pixels (ARGB8888 or
// RGB888, the window surfaces the software renderer draws into). This file is built for speed
// (see CMakeLists.txt) and knows nothing of SDL.
#include <cstdint>
#include <vector>

namespace engine::sdl::soft {

// Where drawing goes: `pitch` is in pixels; `alpha` says the top byte is alpha (ARGB8888)
// rather than unused (RGB888).
struct Target {
    std::uint32_t* px = nullptr;
    int pitch = 0;
    int w = 0, h = 0;
    bool alpha = false;
};

// A rectangle of pixels, ends excluded.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// A picture made ready to be drawn turned and scaled: its pixels premultiplied as 0xAARRGGBB
// inside a clear border of one pixel (so that a sample needs no bounds checks), and the convex
// hull of the area its samples can reach (so that only the part of each output row that can
// show something is visited: the disc of a glow, not its turned square's bounds).
struct Prepared {
    int w = 0, h = 0;                // the picture's size
    std::vector<std::uint32_t> px;   // (w + 2) x (h + 2)
    std::vector<float> hull;         // x, y pairs in picture pixels, counter-clockwise
    std::size_t bytes() const { return px.size() * 4 + hull.size() * 4; }
};
// `rgba` is w x h pixels of 0xRRGGBBAA, not premultiplied. Without `hull` the hull is left
// empty (what is only resampled upright needs none).
Prepared Prepare(const std::uint32_t* rgba, int w, int h, bool hull = true);

// Colour and alpha, 0-255, that multiply a picture.
struct Tint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Draws `p` at `size` pixels about `centre` (in the target's pixels), turned `degrees`
// counter-clockwise on screen (y points down), sampled bilinearly, tinted and blended over
// what is there; only inside `clip`.
void DrawTurned(const Target& t, const Box& clip, const Prepared& p, float centreX, float centreY, float sizeX,
                float sizeY, float degrees, Tint tint);

// Where an output column (or row) of an upright drawing samples a prepared picture: the first
// of the two pixels it blends, counted in the picture with its clear border, and the weight of
// the second, of 256.
struct Tap {
    int at = 0;
    int w = 0;
};
// The tap for picture position `q` (in pixels of the picture, on the pixel-centre grid: pixel
// i's centre is i) along a side of `n` pixels; beyond the picture it samples the clear border.
Tap TapAt(float q, int n);

// Upright drawing with a tap per column and row, so that any stretch (a nine-slice's borders
// kept, its middle stretched) is one loop: the output pixel (x0 + i, y0 + j) samples cols[i]
// and rows[j], tinted, blended over the target. The tables cover only what is to be drawn.
// `part` (in the tables' indices) draws only that part of it.
void DrawUpright(const Target& t, int x0, int y0, const std::vector<Tap>& cols, const std::vector<Tap>& rows,
                 const Prepared& p, Tint tint, Box part = {0, 0, 1 << 30, 1 << 30});
// The same samples as a picture of its own, `cols` x `rows` pixels of straight (not
// premultiplied) 0xAARRGGBB, tinted: a bake.
void ResampleUpright(std::uint32_t* out, const std::vector<Tap>& cols, const std::vector<Tap>& rows, const Prepared& p,
                     Tint tint);

// Sets every pixel of `box` (within the target) to `pixel`.
void Fill(const Target& t, Box box, std::uint32_t pixel);

// Blends `colour` (alpha included) over `box`, within `clip`, the way SDL's blended fill does,
// to the bit.
void FillBlend(const Target& t, Box box, const Box& clip, Tint colour);

}  // namespace engine::sdl::soft
