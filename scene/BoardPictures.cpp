#include "scene/BoardPictures.h"
#include "engine/Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace scene {
namespace {
using engine::Color;
using engine::Sprite;

// Tiles are 120 px at 100 px a unit: 1.2 units on the 1.3 grid.
constexpr int kTile = 120;
constexpr float kPpu = kPicturePixelsPerUnit;

// Blue, orange, green, purple, amber, teal, rose, indigo, olive, rust, ocean, wine, and for 8192
// and up gold running to a deep orange (the middle of its gradient).
constexpr std::array<int, kBlockPictureCount> kFills = {
    0x2F6FDE, 0xD9541E, 0x1E8F52, 0xA23BBF, 0xA87408, 0x12859A, 0xCF2F67,
    0x5448C8, 0x5F7D0E, 0xB23A0B, 0x0B6784, 0x8E1748, 0xC05D0C,
};

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }

// Coverage of a pixel centre by a rounded square of side `side` whose corner is at `inset`.
float RoundedCoverage(float px, float py, float inset, float side, float r) {
    float cx = std::clamp(px, inset + r, inset + side - r), cy = std::clamp(py, inset + r, inset + side - r);
    return std::clamp(r - std::hypot(px - cx, py - cy) + 0.5f, 0.0f, 1.0f);
}

// The tile of 8192 and every larger number: the last of the ladder, and the one that serves
// every number past it, so it is the richest: gold running to a deep orange, a bright rim and a
// sheen across its upper half. Its middle stays dark enough for the white label.
Sprite TopTile(const std::string& name) {
    const std::string key = engine::pictures::Key(name, kTile, kTile, "gold");
    if (Sprite ready = engine::pictures::Ready(key)) return ready;
    auto s = std::make_shared<engine::SpriteData>();
    s->name = name;
    s->width = s->height = kTile;
    s->pixelsPerUnit = kPpu;
    s->pixels.resize(static_cast<std::size_t>(kTile) * kTile);
    const Color top = Color::Rgb(0xD8850F), bottom = Color::Rgb(0xA8360A), rim = Color::Rgb(0xFFD86B);
    const float r = 22, rimWidth = 6, side = static_cast<float>(kTile);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const float px = x + 0.5f, py = y + 0.5f, t = py / side;
            Color fill = Mix(top, bottom, t);
            // The sheen: a soft light over the upper part, fading out by the middle.
            fill = Mix(fill, Color::White(), 0.16f * std::clamp(1 - t / 0.5f, 0.0f, 1.0f));
            const float inner = RoundedCoverage(px, py, rimWidth, side - 2 * rimWidth, r - rimWidth);
            Color c = Mix(rim, fill, inner);
            c.a = RoundedCoverage(px, py, 0, side, r);
            s->pixels[static_cast<std::size_t>(y) * kTile + x] = engine::sprites::Pack(c);
        }
    s->border[0] = s->border[1] = s->border[2] = s->border[3] = r;
    return engine::pictures::Made(key, s);
}

Sprite Tile(int index) {
    std::string name = "block_";
    name += std::to_string(1 << (index + 1));
    if (index == kBlockPictureCount - 1) return TopTile(name);
    Color fill = Color::Rgb(kFills[static_cast<std::size_t>(index)]);
    return engine::sprites::RoundedRect(name, kTile, kTile, 22, fill, kPpu, Darker(fill, 0.72f), 5);
}

// A picture drawn pixel by pixel from a coverage function of the pixel centre (x, y in 0..1).
template <class F>
Sprite Drawn(const std::string& name, int size, F&& coverage) {
    const std::string key = engine::pictures::Key(name, size, size);
    if (Sprite ready = engine::pictures::Ready(key)) return ready;
    auto s = std::make_shared<engine::SpriteData>();
    s->name = name;
    s->width = s->height = size;
    s->pixelsPerUnit = kPpu;
    s->pixels.resize(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color c = coverage((x + 0.5f) / size, (y + 0.5f) / size);
            s->pixels[static_cast<std::size_t>(y) * size + x] = engine::sprites::Pack(c);
        }
    return engine::pictures::Made(key, s);
}

float Smooth(float edge, float v, float soft) { return std::clamp((v - edge) / soft + 0.5f, 0.0f, 1.0f); }

// A loudspeaker; with `waves` two arcs beside it, without them a cross.
Sprite Speaker(const std::string& name, bool waves) {
    const Color ink = Color::Rgb(0xFFFFFF);
    return Drawn(name, 96, [&](float x, float y) {
        float a = 0;
        // Body: a small box and a cone widening to the right.
        if (x > 0.16f && x < 0.32f && y > 0.38f && y < 0.62f) a = 1;
        float cone = (x - 0.32f) / 0.2f;  // 0 .. 1 over the cone
        if (cone >= 0 && cone <= 1 && std::fabs(y - 0.5f) < 0.12f + 0.2f * cone) a = 1;
        float dx = x - 0.52f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy);
        if (waves) {
            if (dx > 0 && std::fabs(dy) < dx * 1.2f) {
                for (float ring : {0.16f, 0.28f}) a = std::max(a, 1 - Smooth(0.035f, std::fabs(r - ring), 0.02f));
            }
        } else {
            float ux = x - 0.76f, uy = y - 0.5f;
            if (std::fabs(ux) < 0.13f && std::fabs(uy) < 0.13f) {
                float d = std::min(std::fabs(ux - uy), std::fabs(ux + uy)) / 1.4142f;
                a = std::max(a, 1 - Smooth(0.03f, d, 0.02f));
            }
        }
        return ink.WithAlpha(a);
    });
}
}  // namespace

Color BlockColour(int index) {
    index = std::clamp(index, 0, kBlockPictureCount - 1);
    return Color::Rgb(kFills[static_cast<std::size_t>(index)]);
}

const std::vector<Sprite>& BlockPictures() {
    static const std::vector<Sprite> pictures = [] {
        std::vector<Sprite> v;
        for (int i = 0; i < kBlockPictureCount; ++i) v.push_back(Tile(i));
        return v;
    }();
    return pictures;
}

Sprite CellPicture() {
    static const Sprite s = engine::sprites::RoundedRect("cell", kTile, kTile, 22, Color::Rgb(0x2A3140), kPpu,
                                                         Color::Rgb(0x343D50), 3);
    return s;
}

Sprite HighlightPicture() {
    static const Sprite s = engine::sprites::RoundedRect("highlight", 132, 132, 28, Color::Clear(), kPpu,
                                                         Color::Rgb(0xFFE27A), 8);
    return s;
}

// A nine-slice: the corners and the outline are drawn at the board's scale and the flat middle
// stretches, so the picture is a few kB rather than the board's whole size.
Sprite BoardBacking() {
    static const Sprite s = engine::sprites::RoundedRect("board", 80, 80, 36, Color::Rgb(0x1B2030), kPpu,
                                                         Color::Rgb(0x3B4560), 6);
    return s;
}

Sprite PreviewPlate() {
    static const Sprite s = engine::sprites::RoundedRect("preview_plate", 300, 140, 30, Color(1, 1, 1, 0.04f), kPpu);
    return s;
}

Sprite MaskPicture() {
    static const Sprite s = engine::sprites::RoundedRect("mask", 16, 16, 2, Color(0, 0, 0, 0.62f), kPpu);
    return s;
}

Sprite SoundOnPicture() {
    static const Sprite s = Speaker("sound_on", true);
    return s;
}

Sprite SoundOffPicture() {
    static const Sprite s = Speaker("sound_off", false);
    return s;
}

Sprite BurstPicture() {
    static const Sprite s = Drawn("burst", 256, [](float x, float y) {
        float dx = x - 0.5f, dy = y - 0.5f;
        float r = std::sqrt(dx * dx + dy * dy) * 2;  // 0 at the centre, 1 at the edge
        float ang = std::atan2(dy, dx);
        float rays = 0.5f + 0.5f * std::cos(ang * 12);
        float glow = std::clamp(1 - r, 0.0f, 1.0f);
        float a = std::clamp(glow * (0.35f + 0.65f * rays * rays), 0.0f, 1.0f);
        return Color::Rgb(0xFFD75E).WithAlpha(a);
    });
    return s;
}

}  // namespace scene
