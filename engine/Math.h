/*
 * Does the float arithmetic for positions, tints and areas. The operators work component by
 * component and compare exactly, while mathf::Approximately allows for rounding. SmoothDamp is the
 * one function with state between calls, which the caller holds in velocity.
 */
#pragma once
// Small value types shared by the whole game: points, colours, rectangles.
#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison: FingerTracker calls a touch Stationary only when neither coordinate
    // changed at all.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // t is not clamped: 0 gives a, 1 gives b, 1.5 goes half the distance past b.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Reads 0xRRGGBB: 0xFF8000 gives r 1, g 128/255 (about 0.502) and b 0. Bits above the low 24
    // are masked away; alpha comes separately.
    static constexpr Color Rgb(int rgb, float a = 1) {
        return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
    }
    constexpr Color WithAlpha(float na) const { return {r, g, b, na}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle: min corner and size, y up.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + w, y + h}; }
    constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
    // All four edges count as inside, so a point on the border two rectangles share is in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool operator==(const Rect&) const = default;
};

namespace mathf {
constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// The tolerance is 0.00001 up to magnitude 1 and grows with the larger value beyond: around 1000
// it is 0.01.
inline bool Approximately(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)}); }
// One step of critically damped smoothing of `current` toward `target`: it arrives in about
// `smoothTime` seconds, moves no faster than `maxSpeed` units per second and never overshoots.
// `velocity` is the state carried from step to step.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    // Also stops a NaN dt, and keeps the division by dt below from meeting zero.
    if (!(dt > 0)) return current;
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // A polynomial approximation of exp(-x); x = 0.2 gives about 0.819.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float maxChange = maxSpeed * smoothTime;
    // Caps the speed by treating the target as nearer: with maxSpeed 4 and smoothTime 0.5, a
    // target 10 units off counts as 2 off.
    float change = std::clamp(current - target, -maxChange, maxChange);
    float goal = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    // From 0 at rest toward 10, with smoothTime 1, dt 0.1 and a cap too high to matter, temp is
    // -2, velocity about 3.28 and out about 0.17.
    float out = goal + (change + temp) * decay;
    // Arrived (or passed it): stop exactly at the target.
    if ((target - current > 0) == (out > target)) {
        // The test uses the real target, not the capped goal. As out now equals it, velocity ends
        // at zero.
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}
}  // namespace mathf

}  // namespace engine
