/*
 * Turns progress into eased progress with one formula per curve, and converts between a curve and
 * its name. Evaluate settles both ends before its switch, so the formulas need not be exact or
 * even defined there; the bounce curves share OutBounce. The name table is indexed by the enum's
 * value, which ties the order of the two lists together.
 */
#include "engine/Ease.h"

#include <array>
#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Must keep the enum's order: both lookups below convert between position and enum value by a
// plain cast.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "linear",
    "easeInQuad", "easeOutQuad", "easeInOutQuad",
    "easeInCubic", "easeOutCubic", "easeInOutCubic",
    "easeInQuart", "easeOutQuart", "easeInOutQuart",
    "easeInQuint", "easeOutQuint", "easeInOutQuint",
    "easeInSine", "easeOutSine", "easeInOutSine",
    "easeInExpo", "easeOutExpo", "easeInOutExpo",
    "easeInCirc", "easeOutCirc", "easeInOutCirc",
    "easeInBack", "easeOutBack", "easeInOutBack",
    "easeInElastic", "easeOutElastic", "easeInOutElastic",
    "easeInBounce", "easeOutBounce", "easeInOutBounce",
    "spring",
};
}  // namespace

float Evaluate(Ease e, float t) {
    // Gives exact ends and keeps outside values from the formulas: easeInExpo alone would give
    // about 0.001 at t = 0, and the circular curves would take the root of a negative number past
    // 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float s = 1.70158f;
    switch (e) {
        case Ease::linear: return t;
        case Ease::easeInQuad: return t * t;
        case Ease::easeOutQuad: return t * (2 - t);
        case Ease::easeInOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::easeInCubic: return t * t * t;
        case Ease::easeOutCubic: { float u = t - 1; return u * u * u + 1; }
        case Ease::easeInOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::easeInQuart: return t * t * t * t;
        case Ease::easeOutQuart: { float u = t - 1; return 1 - u * u * u * u; }
        case Ease::easeInOutQuart: { if (t < 0.5f) return 8 * t * t * t * t; float u = t - 1; return 1 - 8 * u * u * u * u; }
        case Ease::easeInQuint: return t * t * t * t * t;
        case Ease::easeOutQuint: { float u = t - 1; return 1 + u * u * u * u * u; }
        case Ease::easeInOutQuint: { if (t < 0.5f) return 16 * t * t * t * t * t; float u = t - 1; return 1 + 16 * u * u * u * u * u; }
        case Ease::easeInSine: return 1 - std::cos(t * kPi / 2);
        case Ease::easeOutSine: return std::sin(t * kPi / 2);
        case Ease::easeInOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::easeInExpo: return std::pow(2.0f, 10 * (t - 1));
        case Ease::easeOutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::easeInOutExpo: return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::easeInCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::easeOutCirc: { float u = t - 1; return std::sqrt(1 - u * u); }
        case Ease::easeInOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        // Negative until t passes s / (s + 1), about 0.63; t = 0.5 gives about -0.088, so callers
        // must accept results outside [0, 1].
        case Ease::easeInBack: return t * t * ((s + 1) * t - s);
        case Ease::easeOutBack: { float u = t - 1; return u * u * ((s + 1) * u + s) + 1; }
        case Ease::easeInOutBack: {
            constexpr float s2 = s * 1.525f;
            if (t < 0.5f) return (4 * t * t * ((s2 + 1) * 2 * t - s2)) / 2;
            float u = 2 * t - 2;
            return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
        }
        case Ease::easeInElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::easeOutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::easeInOutElastic: {
            constexpr float c = 2 * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        case Ease::easeInBounce: return 1 - OutBounce(1 - t);
        case Ease::easeOutBounce: return OutBounce(t);
        // Each half is a whole bounce at double speed and half height: t = 0.25 gives (1 -
        // OutBounce(0.5)) / 2, about 0.117.
        case Ease::easeInOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::spring: {
            float v = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
            return v;
        }
    }
    // Reached only by a value that is no enumerator, which is then treated as linear.
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // The match is exact, case included; an unknown name gives nullopt rather than a default
    // curve.
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

// The index is not checked, so e must be a real enumerator.
std::string_view EaseName(Ease e) { return kNames[static_cast<int>(e)]; }

}  // namespace engine
