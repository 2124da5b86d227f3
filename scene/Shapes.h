#pragma once
// Signed-distance shapes in pixels (negative inside) for the generated pictures: combine by min
// (union) and max(a, -b) (cut).
#include <algorithm>
#include <cmath>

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

}  // namespace scene::shapes
