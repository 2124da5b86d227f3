#pragma once
// Signed-distance shapes in pixels (negative inside) for the generated pictures: combine by min
// (union) and max(a, -b) (cut); Paint makes a white picture of one, its alpha the coverage.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/Pictures.h"
#include "engine/Render.h"

namespace scene::shapes {

struct P {
    float x, y;
};
inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }
inline float Circle(P p, P c, float r) { return Len(p.x - c.x, p.y - c.y) - r; }
inline float Capsule(P p, P a, P b, float r) {
    float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
    float h = std::clamp((px * bx + py * by) / std::max(1e-6f, bx * bx + by * by), 0.0f, 1.0f);
    return Len(px - bx * h, py - by * h) - r;
}
inline float Box(P p, P c, P half, float r) {
    float qx = std::fabs(p.x - c.x) - half.x + r, qy = std::fabs(p.y - c.y) - half.y + r;
    return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A white square picture of `size` pixels whose alpha at pixel (x, y) is `alpha(x, y)`, 0..1.
// Made once per name and size.
template <class F>
engine::Sprite WhitePicture(const std::string& name, int size, F alpha) {
    const std::string key = engine::pictures::Key(name, size, size);
    if (engine::Sprite ready = engine::pictures::Ready(key)) return ready;
    auto s = std::make_shared<engine::SpriteData>();
    s->name = name;
    s->width = s->height = size;
    s->pixels.resize(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            s->pixels[static_cast<std::size_t>(y) * size + x] = engine::sprites::Pack(engine::Color(1, 1, 1, alpha(x, y)));
    return engine::pictures::Made(key, s);
}

// A square picture of `size` pixels of a shape drawn on a 96 x 96 grid: white, its alpha the
// share of 4 x 4 samples a pixel that fall inside. Made once per name and size.
template <class F>
engine::Sprite Paint(const std::string& name, int size, F sdf) {
    const float scale = 96.0f / size;
    // The shapes are distances: none changes faster than the point moves. A pixel whose centre
    // is farther from the edge than its farthest sample (3/8 of a pixel along each axis) is
    // wholly inside or outside, so only the pixels along an edge are sampled.
    const float reach = 0.55f * scale;
    return WhitePicture(name, size, [&](int x, int y) {
        float cover = 0;
        const float centre = sdf(P{(x + 0.5f) * scale, (y + 0.5f) * scale});
        if (centre < -reach) {
            cover = 16;
        } else if (centre <= reach) {
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    P p{(x + (sx + 0.5f) / 4) * scale, (y + (sy + 0.5f) / 4) * scale};
                    if (sdf(p) <= 0) cover += 1;
                }
        }
        return cover / 16;
    });
}

}  // namespace scene::shapes
