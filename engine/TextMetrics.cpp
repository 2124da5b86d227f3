#include "engine/TextMetrics.h"

#include "engine/TextLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace engine::text {
namespace {

constexpr std::size_t CoveredCount() {
    std::size_t n = 0;
    for (const Range& r : kCoveredRanges) n += r.last - r.first + 1;
    return n;
}

// Advances in font units, the ranges one after another: regular, then bold.
constexpr std::uint16_t kAdvances[2][CoveredCount()] = {
#include "engine/FontAdvances.inc"
};

// Where nothing is known of a character drawn by the Latin face: about an average letter.
constexpr float kMeanAdvance[2] = {0.62f, 0.68f};

}  // namespace

bool DrawnByCjkFace(char32_t c) {
    return BreaksAnywhere(c) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF);
}

float Advance(char32_t c, bool bold) {
    const int face = bold ? 1 : 0;
    std::size_t at = 0;
    for (const Range& r : kCoveredRanges) {
        if (c >= r.first && c <= r.last) {
            const std::uint16_t a = kAdvances[face][at + (c - r.first)];
            return a > 0 ? static_cast<float>(a) / kUnitsPerEm : kMeanAdvance[face];
        }
        at += r.last - r.first + 1;
    }
    if (c == '\t') return Advance(' ', bold);
    // CJK ideographs, kana, hangul and the full-width forms take a whole em.
    if (DrawnByCjkFace(c)) return 1.0f;
    return kMeanAdvance[face];
}

float LineWidth(std::string_view utf8, float px, bool bold) {
    const std::string s(utf8);
    float em = 0;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = NextCodepoint(s, i);
        if (c == '\n' || c == '\r') continue;
        em += Advance(c, bold);
    }
    return em * px;
}

Extent Measure(const std::string& utf8, float px, bool bold, float wrapWidth) {
    auto width = [&](const std::string& s) { return LineWidth(s, px, bold); };
    const std::vector<std::string> lines = BreakLines(utf8, wrapWidth, width);
    Extent e;
    for (const std::string& l : lines) e.width = std::max(e.width, width(l));
    e.height = static_cast<float>(lines.size()) * kLineHeight * px;
    return e;
}

}  // namespace engine::text
