/*
 * Renders a world to pixels on the CPU and writes them as PNG without an image library. Paint asks
 * the engine for the draw list and blends its sprites into a float RGB buffer; CapturePixels cuts
 * a rectangle out of that buffer and packs it to 0xRRGGBBAA; SavePng drops the alpha, has
 * EncodePng build the whole file in memory and hands the bytes to engine::ReplaceFile.
 * CaptureToPng chains the two public steps for the full screen. Each step reports failure by
 * returning false, and nothing is kept between captures except the constant CRC table.
 */
#include "scene/ScreenCapture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace scene {

namespace {

// Byte-wise CRC-32 over a table built on first use. The result is the raw running state: the
// starting value is all ones, but the closing inversion is left to the caller, so Chunk has to XOR
// with 0xFFFFFFFF.
std::uint32_t Crc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Appends one PNG chunk: length, type, data, CRC. The length counts the data alone while the CRC
// also covers the four type bytes, so IEND has length 0 but still a CRC over its name. `type` must
// have at least four characters.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// An RGB picture as a PNG: zlib with stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> EncodePng(int w, int h, const std::vector<std::uint8_t>& rgb) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(h) * (w * 3 + 1));
    for (int y = 0; y < h; ++y) {
        // Each row starts with its filter type; 0 means the bytes are stored unfiltered.
        raw.push_back(0);
        auto row = rgb.begin() + static_cast<std::ptrdiff_t>(y) * w * 3;
        raw.insert(raw.end(), row, row + w * 3);
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t pos = 0;
    // A stored block holds at most 65535 bytes, so 70000 raw bytes become blocks of 65535 and
    // 4465, and only the second carries the final flag. The header is that flag, then the length
    // and its complement, both low byte first, unlike the big-endian numbers elsewhere in the PNG.
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, filter bytes included, which closes the zlib stream.
    // Reducing at every step keeps both sums below 65521, so b fits the upper half of the word.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Be32(z, b << 16 | a);

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    Be32(ihdr, static_cast<std::uint32_t>(w));
    Be32(ihdr, static_cast<std::uint32_t>(h));
    // Eight bits per channel, colour type 2 (RGB without alpha), then standard compression,
    // standard filtering and no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace

namespace {
// The draw list painted into RGB floats of the whole screen, rows from the top.
// Where `d` pixels into a drawn side of `size` falls on a nine-sliced picture's side of `full`
// pixels with borders `lo` and `hi`, as a fraction of the picture: borders at `corner` pixels
// per picture pixel (shrunk together when they do not fit), the middle stretched between them.
float SliceAt(float d, float size, float full, float lo, float hi, float corner) {
    // With size 100, full 40, borders of 10 and corner 2, each border is drawn 20 pixels wide: d =
    // 5 gives p = 2.5, or 0.0625 of the picture, and d = 50 gives p = 20, or 0.5. At size 30 both
    // borders shrink from 20 to 15 and no middle is left.
    float a = lo * corner, b = hi * corner;
    if (a + b > size && a + b > 0) {
        const float f = size / (a + b);
        a *= f;
        b *= f;
    }
    float p;
    if (d < a)
        p = d * lo / std::max(a, 1e-3f);
    else if (d > size - b)
        p = full - (size - d) * hi / std::max(b, 1e-3f);
    else
        p = lo + (d - a) / std::max(size - a - b, 1e-3f) * (full - lo - hi);
    return p / full;
}

bool Paint(engine::World& world, int& w, int& h, std::vector<float>& px) {
    w = world.screenWidth();
    h = world.screenHeight();
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    engine::DrawList list;
    engine::BuildDrawList(world, list);
    px.assign(static_cast<std::size_t>(w) * h * 3, 0.0f);
    for (std::size_t i = 0; i < px.size(); i += 3) {
        px[i] = list.background.r;
        px[i + 1] = list.background.g;
        px[i + 2] = list.background.b;
    }
    for (const engine::DrawItem& it : list.items) {
        if (it.kind != engine::DrawItem::Kind::Sprite) continue;
        float x0 = it.center.x - it.size.x / 2, y0 = it.center.y - it.size.y / 2;
        // Rounding outward takes in pixels that the rectangle only partly covers, and limiting to
        // the screen keeps the buffer index in range. A pixel centre can therefore lie just
        // outside the sprite: with x0 = 10.7 pixel 10 has its centre at 10.5 and u is negative,
        // which the clamp on sx and sy below absorbs.
        int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        int ix1 = std::min(w, static_cast<int>(std::ceil(x0 + it.size.x)));
        int iy1 = std::min(h, static_cast<int>(std::ceil(y0 + it.size.y)));
        if (it.clipped) {
            ix0 = std::max(ix0, static_cast<int>(it.clip.x));
            iy0 = std::max(iy0, static_cast<int>(it.clip.y));
            ix1 = std::min(ix1, static_cast<int>(it.clip.x + it.clip.w));
            iy1 = std::min(iy1, static_cast<int>(it.clip.y + it.clip.h));
        }
        const engine::SpriteData* s = it.sprite.get();
        const float corner = engine::SliceScale(it, world);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                float u = (x + 0.5f - x0) / std::max(1e-3f, it.size.x), v = (y + 0.5f - y0) / std::max(1e-3f, it.size.y);
                engine::Color c = it.color;
                // An item without a usable picture is filled with its plain colour.
                if (s && s->width > 0 && s->height > 0) {
                    if (corner > 0) {
                        // Nine slices: the borders keep their drawn scale, the middle stretches.
                        u = SliceAt(x + 0.5f - x0, it.size.x, static_cast<float>(s->width), s->border[0], s->border[2], corner);
                        // y grows downward here, so border[3] belongs to the top edge and
                        // border[1] to the bottom one.
                        v = SliceAt(y + 0.5f - y0, it.size.y, static_cast<float>(s->height), s->border[3], s->border[1], corner);
                    }
                    int sx = std::clamp(static_cast<int>(u * s->width), 0, s->width - 1);
                    int sy = std::clamp(static_cast<int>(v * s->height), 0, s->height - 1);
                    c = c * engine::sprites::Unpack(s->pixels[static_cast<std::size_t>(sy) * s->width + sx]);
                }
                if (c.a <= 0) continue;
                float* d = &px[(static_cast<std::size_t>(y) * w + x) * 3];
                // Source-over blending onto what is already there, so the order of the draw list
                // decides what ends up on top.
                d[0] += (c.r - d[0]) * c.a;
                d[1] += (c.g - d[1]) * c.a;
                d[2] += (c.b - d[2]) * c.a;
            }
    }
    return true;
}

// Clamping comes before scaling because blended colours may leave 0..1; 0.5 becomes 127.5 and
// rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
}  // namespace

bool CaptureToPng(engine::World& world, const std::string& path) {
    int w = world.screenWidth(), h = world.screenHeight();
    std::vector<std::uint32_t> rgba;
    // The file is not touched when the capture fails.
    return CapturePixels(world, 0, 0, w, h, rgba) && SavePng(path, w, h, rgba);
}

bool CapturePixels(engine::World& world, int x, int y, int width, int height, std::vector<std::uint32_t>& rgba) {
    int w = 0, h = 0;
    std::vector<float> px;
    if (!Paint(world, w, h, px)) return false;
    // A rectangle that reaches past the screen is refused rather than cropped, and `rgba` is then
    // left as it was.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > w || y + height > h) return false;
    rgba.assign(static_cast<std::size_t>(width) * height, 0);
    for (int row = 0; row < height; ++row) {
        // Turns the bottom-left origin into buffer rows: with h = 100, y = 10 and height = 20 the
        // rows read are 70 to 89.
        int sy = h - y - height + row;  // both rows from the top
        for (int col = 0; col < width; ++col) {
            const float* s = &px[(static_cast<std::size_t>(sy) * w + x + col) * 3];
            rgba[static_cast<std::size_t>(row) * width + col] =
                std::uint32_t{Byte(s[0])} << 24 | std::uint32_t{Byte(s[1])} << 16 | std::uint32_t{Byte(s[2])} << 8 | 0xFFu;
        }
    }
    return true;
}

bool SavePng(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba) {
    // EncodePng slices rows by w and h without checking, so the pixel count has to match exactly.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * h) return false;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() * 3);
    for (std::uint32_t p : rgba) {
        rgb.push_back(static_cast<std::uint8_t>(p >> 24));
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    }
    std::vector<std::uint8_t> png = EncodePng(w, h, rgb);
    std::string error;
    bool ok = engine::ReplaceFile(
        path,
        [&](const std::string& tmp, std::string& err) {
            std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            // Flushing before the test brings out write errors that would otherwise stay hidden in
            // the stream's buffer.
            f.flush();
            if (!f) err = "cannot write " + tmp;
            return static_cast<bool>(f);
        },
        error);
    if (!ok) engine::Debug::Log(error);
    return ok;
}

}  // namespace scene
