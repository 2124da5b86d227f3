#pragma once
// A cubic curve whose handles are given relative to their end points: the curve runs from p0 to
// p3, leaving p0 toward p0 + p1 and arriving at p3 from p3 + p2. The per-axis coefficients are
// kept and worked out again only when one of the four points has changed.
#include "engine/Math.h"

class Bezier {
public:
    engine::Vec3 p0, p1, p2, p3;

    Bezier() = default;
    Bezier(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d) : p0(a), p1(b), p2(c), p3(d) {}

    // The point of the curve at parameter t (0 at p0, 1 at p3).
    engine::Vec3 GetPointAtTime(float t);

private:
    void SetConstant();
    static bool Same(engine::Vec3 a, engine::Vec3 b);

    engine::Vec3 b0, b1, b2, b3;  // the points the coefficients were worked out for
    engine::Vec3 A, B, C;
    bool known_ = false;
};
