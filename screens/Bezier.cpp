/*
 * Evaluates a cubic curve in power form, A·t³ + B·t² + C·t + p0, and refreshes the cached
 * coefficients when a public control point has been reassigned.
 */
#include "screens/Bezier.h"

using engine::Vec3;

bool Bezier::Same(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    // Compares squared distances, so points closer than 1e-5 count as unmoved.
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

void Bezier::SetConstant() {
    Vec3 P0 = p0, P1 = p0 + p1, P2 = p3 + p2, P3 = p3;
    C = (P1 - P0) * 3;
    B = (P2 - P1) * 3 - C;
    A = P3 - P0 - C - B;
    b0 = p0;
    b1 = p1;
    b2 = p2;
    b3 = p3;
    known_ = true;
}

Vec3 Bezier::GetPointAtTime(float t) {
    if (!known_ || !Same(p0, b0) || !Same(p1, b1) || !Same(p2, b2) || !Same(p3, b3)) SetConstant();
    float t2 = t * t, t3 = t2 * t;
    return A * t3 + B * t2 + C * t + p0;
}
