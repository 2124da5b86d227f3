/*
 * Draws the tutorial and dialog pictures from formulas instead of image files. Hard-edged shapes
 * are signed distances on a 96 x 96 grid, y down, which Paint turns into coverage; soft ones go
 * through Shade, which gives alpha directly on a -1..1 square. Each accessor keeps its result in a
 * function-local static, so the work happens on the first call and later calls return the same
 * sprite. The coloured stars are tinted copies of the white one.
 */
#include "scene/TutorialPictures.h"
#include "engine/Pictures.h"
#include "scene/Shapes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace scene::tutorial {

namespace {

constexpr float kPi = 3.14159265f;

using namespace scene::shapes;
// Inside test of a simple polygon (even-odd), with the distance to its edges as magnitude.
float Polygon(P p, const std::vector<P>& v) {
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const P& a = v[i];
        const P& b = v[j];
        float ex = b.x - a.x, ey = b.y - a.y;
        // The projection is clamped to the edge's ends; the lower bound on the divisor covers an
        // edge of zero length.
        float h = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / std::max(1e-6f, ex * ex + ey * ey), 0.0f, 1.0f);
        d = std::min(d, Len(p.x - a.x - ex * h, p.y - a.y - ey * h));
        // Only edges whose ends lie on different sides of p.y get to the division, so a horizontal
        // edge cannot divide by zero.
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
    }
    return inside ? -d : d;
}

// Alpha from a function of the point (0..1), for soft pictures.
template <class F>
engine::Sprite Shade(const char* name, int size, F alpha) {
    return WhitePicture(name, size, [&](int x, int y) {
        P p{(x + 0.5f) / size * 2 - 1, (y + 0.5f) / size * 2 - 1};  // -1..1, y down
        return std::clamp(alpha(p), 0.0f, 1.0f);
    });
}

}  // namespace

engine::Sprite Pictures::Star() {
    static engine::Sprite s = [] {
        std::vector<P> v;
        // Ten points 36 degrees apart alternate between the tips (radius 44) and the notches (19).
        // With y down, -90 degrees points up, so the first tip is at (48, 7).
        for (int i = 0; i < 10; ++i) {
            float r = i % 2 == 0 ? 44.0f : 19.0f;
            float a = -kPi / 2 + i * kPi / 5;
            v.push_back({48 + r * std::cos(a), 51 + r * std::sin(a)});
        }
        return Paint("rate_star", 128, [&v](P p) {
            return Polygon(p, v) - 2.5f;  // a little fuller, with rounded tips
        });
    }();
    return s;
}

engine::Sprite Tinted(const engine::Sprite& src, engine::Color c, const char* name) {
    // The key holds the name and size but not the colour, so every tint needs a name of its own; a
    // reused name returns the picture made first.
    const std::string key = engine::pictures::Key(name, src->width, src->height);
    if (engine::Sprite ready = engine::pictures::Ready(key)) return ready;
    auto s = std::make_shared<engine::SpriteData>(*src);
    s->name = name;
    for (auto& px : s->pixels) px = engine::sprites::Pack(engine::sprites::Unpack(px) * c);
    return engine::pictures::Made(key, s);
}

engine::Sprite Pictures::StarOff() {
    static engine::Sprite s = Tinted(Star(), engine::Color::Rgb(0xD9D3C4), "rate_star_off");
    return s;
}

engine::Sprite Pictures::StarOn() {
    static engine::Sprite s = Tinted(Star(), engine::Color::Rgb(0xFFC93C), "rate_star_on");
    return s;
}

engine::Sprite Pictures::Rays() {
    static engine::Sprite s = Shade("celebration_rays", 256, [](P p) {
        float r = Len(p.x, p.y);
        if (r > 1) return 0.0f;
        float ang = std::atan2(p.y, p.x);
        float ray = 0.5f + 0.5f * std::cos(ang * 12);  // twelve rays
        // Cubing narrows the rays: halfway between two of them 0.5 drops to 0.125.
        ray = std::pow(ray, 3.0f);
        float fade = 1 - r;
        // The core adds up to 0.4 at the centre, where the sum can reach 1.3; Shade clamps it to
        // 1.
        return ray * fade * fade * 0.9f + (r < 0.25f ? (0.25f - r) * 1.6f : 0);
    });
    return s;
}

engine::Sprite Pictures::Glow() {
    static engine::Sprite s = Shade("celebration_glow", 128, [](P p) {
        float r = Len(p.x, p.y);
        return r >= 1 ? 0.0f : (1 - r) * (1 - r);
    });
    return s;
}

engine::Sprite Pictures::Finger() {
    static engine::Sprite s = Paint("guide_finger", 128, [](P p) {
        // The hint hand is offset by this capsule's upper end, (40, 12), so moving it means
        // changing the offset in Hand as well.
        float finger = Capsule(p, {40, 12}, {40, 52}, 9.5f);
        float knuckles = std::min(Capsule(p, {54, 42}, {54, 56}, 8), Capsule(p, {67, 46}, {67, 58}, 7.5f));
        float thumb = Capsule(p, {24, 58}, {32, 70}, 8);
        float palm = Box(p, {52, 70}, {22, 18}, 12);
        float hand = std::min({finger, knuckles, thumb, palm});
        float cuff = Box(p, {54, 90}, {18, 5}, 3);
        return std::min(hand, cuff);
    });
    return s;
}

engine::Sprite Pictures::Arrow() {
    static engine::Sprite s = Paint("guide_arrow", 128, [](P p) {
        static const std::vector<P> head{{50, 18}, {90, 48}, {50, 78}};
        // The shaft runs on to x = 68, well inside the head that starts at 50, so the union has no
        // gap.
        float shaft = Capsule(p, {10, 48}, {58, 48}, 10);
        return std::min(shaft, Polygon(p, head) - 3);
    });
    return s;
}

engine::Sprite Pictures::Badge() {
    static engine::Sprite s = Paint("dialog_badge", 192, [](P p) { return Circle(p, {48, 48}, 47); });
    return s;
}

engine::Sprite Pictures::Touch() {
    static engine::Sprite s = Paint("guide_touch", 96, [](P p) {
        // The absolute value turns the circle's edge into a band from radius 29 to 39, around a
        // separate dot of radius 14.
        float ring = std::fabs(Circle(p, {48, 48}, 34)) - 5;
        return std::min(ring, Circle(p, {48, 48}, 14));
    });
    return s;
}

}  // namespace scene::tutorial
