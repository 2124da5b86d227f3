#include "engine/sdl/SoftBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// SSE2 where there is x86-64 (build with -DQORB_SOFT_SSE2=0 to try the plain loops).
#if !defined(QORB_SOFT_SSE2)
#if defined(__SSE2__) && defined(__x86_64__)
#define QORB_SOFT_SSE2 1
#else
#define QORB_SOFT_SSE2 0
#endif
#endif
#if QORB_SOFT_SSE2
#include <emmintrin.h>
#endif

namespace engine::sdl::soft {

namespace {

Box Clamp(const Box& b, const Target& t) {
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, t.w), std::min(b.y1, t.h)};
}

// Two 8-bit channels at a time (0x00XX00YY): a + (b - a) * w / 256, rounded.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t ag = a >> 8 & 0x00FF00FF, rb = a & 0x00FF00FF;
    const std::uint32_t bag = b >> 8 & 0x00FF00FF, brb = b & 0x00FF00FF;
    const std::uint32_t outAg = (ag * (256 - w) + bag * w + 0x00800080) >> 8 & 0x00FF00FF;
    const std::uint32_t outRb = (rb * (256 - w) + brb * w + 0x00800080) >> 8 & 0x00FF00FF;
    return outAg << 8 | outRb;
}

// x / 255, rounded, for x up to 255 * 255, on both 16-bit halves at once.
inline std::uint32_t Div255Pair(std::uint32_t x) {
    x += 0x00800080;
    return (x + (x >> 8 & 0x00FF00FF)) >> 8 & 0x00FF00FF;
}

// One output pixel: the bilinear blend of the four pixels at `q` (and right of it, and a
// row of `pw` below), weighted wx, wy of 256 towards the second ones, tinted and laid over `d`.
#if QORB_SOFT_SSE2
struct Kernel {
    __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
    __m128i tintColour, tintAlpha;
    std::uint32_t top;
    Kernel(Tint t, bool alpha)
        : tintColour(_mm_setr_epi16(static_cast<short>(t.b + 1), static_cast<short>(t.g + 1), static_cast<short>(t.r + 1), 256, 0, 0, 0, 0)),
          tintAlpha(_mm_set1_epi16(static_cast<short>(t.a + 1))),
          top(alpha ? 0xFF000000u : 0u) {}
    // A pixel's channels in the 16-bit lanes: the two upper taps side by side (B, G, R, A of
    // each), the two lower ones likewise; blended down the column, then across.
    // The premultiplied sample in lanes 0-3 (B, G, R, A), untinted; false where all four taps
    // are clear. Four equal taps (a flat stretch of a magnified picture) need no blending.
    inline bool Sample(__m128i& c, const std::uint32_t* q, int pw, int wx, int wy) const {
        std::uint64_t upper, lower;
        std::memcpy(&upper, q, 8);
        std::memcpy(&lower, q + pw, 8);
        if ((upper | lower) == 0) return false;
        if (upper == lower && static_cast<std::uint32_t>(upper) == static_cast<std::uint32_t>(upper >> 32)) {
            c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(static_cast<std::uint32_t>(upper))), zero);
            return true;
        }
        const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(upper)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(lower)), zero);
        // Each step rounds (+128 before the shift), so that the picture keeps its brightness.
        const __m128i col = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(256 - wy))), _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(wy)))), k128), 8);
        const __m128i across = _mm_mullo_epi16(col, _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - wx)), _mm_set1_epi16(static_cast<short>(wx))));
        c = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), k128), 8);
        return true;
    }
    // A row of the picture blended down (pixels `at` and `at` + `pw` weighted `wy`), for an
    // upright drawing, whose rows each sample one pair of picture rows.
    inline void Down(std::uint32_t* out, const std::uint32_t* line, int pw, int n, int wy) const {
        const __m128i up = _mm_set1_epi16(static_cast<short>(256 - wy)), down = _mm_set1_epi16(static_cast<short>(wy));
        int k = 0;
        for (; k + 2 <= n; k += 2) {
            const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + k)), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + k + pw)), zero);
            const __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, up), _mm_mullo_epi16(b, down)), k128), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(col, zero));
        }
        for (; k < n; ++k) {
            const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(line[k])), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(line[k + pw])), zero);
            const __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, up), _mm_mullo_epi16(b, down)), k128), 8);
            out[k] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(col, zero)));
        }
    }
    // One output pixel from such a row: pixels `q[0]` and `q[1]` blended across, weighted wx;
    // the same as Put on the four pixels the row was made from.
    inline void PutAcross(std::uint32_t& d, const std::uint32_t* q, int wx) const {
        std::uint64_t pair;
        std::memcpy(&pair, q, 8);
        if (pair == 0) return;
        __m128i c;
        if (static_cast<std::uint32_t>(pair) == static_cast<std::uint32_t>(pair >> 32)) {
            c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(static_cast<std::uint32_t>(pair))), zero);
        } else {
            const __m128i col = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(pair)), zero);
            const __m128i across = _mm_mullo_epi16(col, _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - wx)), _mm_set1_epi16(static_cast<short>(wx))));
            c = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), k128), 8);
        }
        Lay(d, c);
    }
    inline void Put(std::uint32_t& d, const std::uint32_t* q, int pw, int wx, int wy) const {
        __m128i c;
        if (Sample(c, q, pw, wx, wy)) Lay(d, c);
    }
    // The premultiplied sample `c` tinted and laid over `d`.
    inline void Lay(std::uint32_t& d, __m128i c) const {
        // (t + 1) / 256 for t / 255 runs a little high, which stands in for rounding.
        c = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(_mm_mullo_epi16(c, tintColour), 8), tintAlpha), 8);
        const int alpha = _mm_extract_epi16(c, 3);
        if (alpha == 0) return;
        if (alpha == 255) {
            d = top | (static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, zero))) & 0x00FFFFFFu);
            return;
        }
        const __m128i inv = _mm_sub_epi16(k255, _mm_shufflelo_epi16(c, 0xFF));
        __m128i under = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero), inv), k128);
        under = _mm_srli_epi16(_mm_add_epi16(under, _mm_srli_epi16(under, 8)), 8);
        d = top | (static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(c, under), zero))) & 0x00FFFFFFu);
    }
};
#else
struct Kernel {
    std::uint32_t ka, kr, kg, kb, top;
    Kernel(Tint t, bool alpha)
        : ka(t.a + 1u), kr((t.r + 1u) * ka), kg((t.g + 1u) * ka), kb((t.b + 1u) * ka), top(alpha ? 0xFF000000u : 0u) {}
    inline void Put(std::uint32_t& d, const std::uint32_t* q, int pw, int wx, int wy) const {
        const std::uint32_t p00 = q[0], p10 = q[1], p01 = q[pw], p11 = q[pw + 1];
        if ((p00 | p10 | p01 | p11) == 0) return;
        const auto ux = static_cast<std::uint32_t>(wx), uy = static_cast<std::uint32_t>(wy);
        const std::uint32_t s = Lerp(Lerp(p00, p10, ux), Lerp(p01, p11, ux), uy);
        const std::uint32_t sa = (s >> 24) * ka >> 8;
        if (sa == 0) return;
        const std::uint32_t sr = (s >> 16 & 255) * kr >> 16, sg = (s >> 8 & 255) * kg >> 16, sb = (s & 255) * kb >> 16;
        const std::uint32_t inv = 255 - sa;
        const std::uint32_t drb = Div255Pair((d & 0x00FF00FF) * inv);
        std::uint32_t dg = (d >> 8 & 255) * inv + 128;
        dg = (dg + (dg >> 8)) >> 8;
        const std::uint32_t outR = std::min(sr + (drb >> 16), 255u), outG = std::min(sg + dg, 255u), outB = std::min(sb + (drb & 255), 255u);
        d = top | outR << 16 | outG << 8 | outB;
    }
};
#endif

}  // namespace

Prepared Prepare(const std::uint32_t* rgba, int w, int h, bool withHull) {
    Prepared p;
    if (!rgba || w <= 0 || h <= 0) return p;
    p.w = w;
    p.h = h;
    const int pw = w + 2;
    p.px.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(h + 2), 0u);
    // The hull is taken over each row's first and last pixel that is not clear, widened to
    // where bilinear samples still reach them (half a pixel beyond, and half again to spare).
    std::vector<std::pair<float, float>> points;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = rgba + static_cast<std::size_t>(y) * w;
        std::uint32_t* out = p.px.data() + static_cast<std::size_t>(y + 1) * pw + 1;
        int lo = -1, hi = -1;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t q = in[x], a = q & 255;
            if (a == 0) continue;
            if (lo < 0) lo = x;
            hi = x + 1;
            if (a == 255) {
                out[x] = 0xFF000000u | q >> 8;
            } else {
                const std::uint32_t rb = ((q >> 8 & 0x00FF00FF) * a + 0x00800080) >> 8 & 0x00FF00FF;
                const std::uint32_t g = ((q >> 16 & 255) * a + 128) >> 8;
                out[x] = a << 24 | rb | g << 8;
            }
        }
        if (lo < 0 || !withHull) continue;
        const float fy = static_cast<float>(y);
        for (float py : {fy - 1, fy + 2}) {
            points.emplace_back(static_cast<float>(lo) - 1, py);
            points.emplace_back(static_cast<float>(hi) + 1, py);
        }
    }
    if (points.empty()) return p;
    // Andrew's monotone chain.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    auto cross = [](const std::pair<float, float>& o, const std::pair<float, float>& a, const std::pair<float, float>& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<float, float>> hull(points.size() * 2);
    std::size_t k = 0;
    for (const auto& pt : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pt) <= 0) --k;
        hull[k++] = pt;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    for (const auto& [x, y] : hull) {
        p.hull.push_back(x);
        p.hull.push_back(y);
    }
    return p;
}

void DrawTurned(const Target& t, const Box& clipIn, const Prepared& p, float centreX, float centreY, float sizeX,
                float sizeY, float degrees, Tint tint) {
    if (p.hull.empty() || !(sizeX > 0) || !(sizeY > 0) || tint.a == 0) return;
    const Box clip = Clamp(clipIn, t);
    if (clip.empty()) return;
    const float rad = degrees * 0.017453292519943295f, cs = std::cos(rad), sn = std::sin(rad);
    const float hw = sizeX / 2, hh = sizeY / 2;
    const float ku = static_cast<float>(p.w) / sizeX, kv = static_cast<float>(p.h) / sizeY;
    // A picture shrunk to less than 1/4096 of its width or height is under a pixel on screen
    // here (and its steps would no longer fit 16.16 fixed point).
    if (ku > 4096 || kv > 4096) return;

    // A point (dx, dy) from the centre on screen lies at picture position
    //   U = (dx cos r - dy sin r + hw) ku,  V = (dx sin r + dy cos r + hh) kv
    // (pixel i spanning [i, i + 1)); the hull goes the other way, onto the screen.
    const std::size_t n = p.hull.size() / 2;
    thread_local std::vector<float> sx, sy, rowLo, rowHi;
    sx.resize(n);
    sy.resize(n);
    float minY = 1e30f, maxY = -1e30f;
    for (std::size_t i = 0; i < n; ++i) {
        const float a = p.hull[2 * i] / ku - hw, b = p.hull[2 * i + 1] / kv - hh;
        sx[i] = centreX + a * cs + b * sn;
        sy[i] = centreY - a * sn + b * cs;
        minY = std::min(minY, sy[i]);
        maxY = std::max(maxY, sy[i]);
    }
    // The rows whose pixel centres the hull covers, and on each the span of centres it covers.
    const int y0 = std::max(clip.y0, static_cast<int>(std::ceil(minY - 0.5f)));
    const int y1 = std::min(clip.y1, static_cast<int>(std::floor(maxY - 0.5f)) + 1);
    if (y0 >= y1) return;
    const std::size_t rows = static_cast<std::size_t>(y1 - y0);
    rowLo.assign(rows, 1e30f);
    rowHi.assign(rows, -1e30f);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i + 1 == n ? 0 : i + 1;
        const float ax = sx[i], ay = sy[i], bx = sx[j], by = sy[j];
        const float ya = std::min(ay, by), yb = std::max(ay, by);
        const int ra = std::max(y0, static_cast<int>(std::ceil(ya - 0.5f)));
        const int rb = std::min(y1 - 1, static_cast<int>(std::floor(yb - 0.5f)));
        for (int y = ra; y <= rb; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            const std::size_t r = static_cast<std::size_t>(y - y0);
            if (by == ay) {
                rowLo[r] = std::min({rowLo[r], ax, bx});
                rowHi[r] = std::max({rowHi[r], ax, bx});
            } else {
                const float x = ax + (yc - ay) * (bx - ax) / (by - ay);
                rowLo[r] = std::min(rowLo[r], x);
                rowHi[r] = std::max(rowHi[r], x);
            }
        }
    }

    const std::uint32_t* src = p.px.data();
    const int pw = p.w + 2;
    const std::uint32_t limU = static_cast<std::uint32_t>(p.w + 1) << 16, limV = static_cast<std::uint32_t>(p.h + 1) << 16;
    const Kernel kernel(tint, t.alpha);
    const float dudx = cs * ku, dvdx = sn * kv;
    const int su = static_cast<int>(std::lround(dudx * 65536)), sv = static_cast<int>(std::lround(dvdx * 65536));
    for (int y = y0; y < y1; ++y) {
        const std::size_t r = static_cast<std::size_t>(y - y0);
        if (rowLo[r] > rowHi[r]) continue;
        const int xa = std::max(clip.x0, static_cast<int>(std::ceil(rowLo[r] - 0.5f)));
        const int xb = std::min(clip.x1, static_cast<int>(std::floor(rowHi[r] - 0.5f)) + 1);
        if (xa >= xb) continue;
        const float dx = static_cast<float>(xa) + 0.5f - centreX, dy = static_cast<float>(y) + 0.5f - centreY;
        // Samples on the pixel-centre grid, one pixel in for the clear border.
        const float u = (dx * cs - dy * sn + hw) * ku + 0.5f, v = (dx * sn + dy * cs + hh) * kv + 0.5f;
        int fu = static_cast<int>(std::lround(u * 65536)), fv = static_cast<int>(std::lround(v * 65536));
        std::uint32_t* row = t.px + static_cast<std::ptrdiff_t>(y) * t.pitch;
        for (int x = xa; x < xb; ++x, fu += su, fv += sv) {
            if (static_cast<std::uint32_t>(fu) >= limU || static_cast<std::uint32_t>(fv) >= limV) continue;
            kernel.Put(row[x], src + static_cast<std::ptrdiff_t>(fv >> 16) * pw + (fu >> 16), pw, fu >> 8 & 255, fv >> 8 & 255);
        }
    }
}

Tap TapAt(float q, int n) {
    const float padded = q + 1;
    if (!(padded >= 0) || padded >= static_cast<float>(n + 1)) return {0, 0};
    Tap t{static_cast<int>(padded), 0};
    t.w = static_cast<int>(std::lround((padded - static_cast<float>(t.at)) * 256));
    if (t.w >= 256) {
        ++t.at;
        t.w = 0;
    }
    return t.at > n ? Tap{0, 0} : t;
}

void DrawUpright(const Target& t, int x0, int y0, const std::vector<Tap>& cols, const std::vector<Tap>& rows,
                 const Prepared& p, Tint tint, Box part) {
    if (p.px.empty() || tint.a == 0 || x0 < 0 || y0 < 0 || x0 + static_cast<int>(cols.size()) > t.w ||
        y0 + static_cast<int>(rows.size()) > t.h)
        return;
    part = {std::max(part.x0, 0), std::max(part.y0, 0), std::min(part.x1, static_cast<int>(cols.size())),
            std::min(part.y1, static_cast<int>(rows.size()))};
    if (part.empty()) return;
    const Kernel kernel(tint, t.alpha);
    const int pw = p.w + 2;
#if QORB_SOFT_SSE2
    // Each output row blends one pair of picture rows: blended down once, over the columns the
    // taps reach, then across for each pixel.
    int lo = cols[static_cast<std::size_t>(part.x0)].at, hi = lo;
    for (int i = part.x0; i < part.x1; ++i) {
        lo = std::min(lo, cols[static_cast<std::size_t>(i)].at);
        hi = std::max(hi, cols[static_cast<std::size_t>(i)].at);
    }
    thread_local std::vector<std::uint32_t> down;
    down.resize(static_cast<std::size_t>(hi - lo + 2));
    for (int j = part.y0; j < part.y1; ++j) {
        const Tap ty = rows[static_cast<std::size_t>(j)];
        const std::uint32_t* line = p.px.data() + static_cast<std::ptrdiff_t>(ty.at) * pw;
        kernel.Down(down.data(), line + lo, pw, hi - lo + 2, ty.w);
        std::uint32_t* row = t.px + static_cast<std::ptrdiff_t>(y0 + j) * t.pitch + x0;
        for (int i = part.x0; i < part.x1; ++i) {
            const Tap tx = cols[static_cast<std::size_t>(i)];
            kernel.PutAcross(row[i], down.data() + (tx.at - lo), tx.w);
        }
    }
#else
    for (int j = part.y0; j < part.y1; ++j) {
        const Tap ty = rows[static_cast<std::size_t>(j)];
        const std::uint32_t* line = p.px.data() + static_cast<std::ptrdiff_t>(ty.at) * pw;
        std::uint32_t* row = t.px + static_cast<std::ptrdiff_t>(y0 + j) * t.pitch + x0;
        for (int i = part.x0; i < part.x1; ++i) {
            const Tap tx = cols[static_cast<std::size_t>(i)];
            kernel.Put(row[i], line + tx.at, pw, tx.w, ty.w);
        }
    }
#endif
}

void ResampleUpright(std::uint32_t* out, const std::vector<Tap>& cols, const std::vector<Tap>& rows, const Prepared& p,
                     Tint tint) {
    if (p.px.empty()) return;
    // Straight colour back from premultiplied: c * 255 / a, by a table of 255 * 65536 / a.
    static const std::vector<std::uint32_t> inverse = [] {
        std::vector<std::uint32_t> v(256, 0);
        for (std::uint32_t a = 1; a < 256; ++a) v[a] = (255u * 65536 + a / 2) / a;
        return v;
    }();
    const std::uint32_t ka = tint.a + 1u, kr = tint.r + 1u, kg = tint.g + 1u, kb = tint.b + 1u;
    const int pw = p.w + 2;
#if QORB_SOFT_SSE2
    // c * 255 / a as ((c << 8) * (255 * 256 / a)) >> 16 on the colour lanes, a kept on the
    // alpha lane; then the tint.
    const Kernel kernel(tint, false);
    const __m128i tintAll = _mm_setr_epi16(static_cast<short>(kb), static_cast<short>(kg), static_cast<short>(kr), static_cast<short>(ka), 0, 0, 0, 0);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const Tap ty = rows[j];
        const std::uint32_t* line = p.px.data() + static_cast<std::ptrdiff_t>(ty.at) * pw;
        std::uint32_t* row = out + j * cols.size();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            __m128i c;
            row[i] = 0;
            if (!kernel.Sample(c, line + cols[i].at, pw, cols[i].w, ty.w)) continue;
            const int sa = _mm_extract_epi16(c, 3);
            if (sa == 0) continue;
            const auto k = static_cast<short>(static_cast<std::uint16_t>(inverse[static_cast<std::size_t>(sa)] >> 8));
            // (+ a / 2 before the division rounds it; the alpha lane keeps its value)
            c = _mm_mulhi_epu16(_mm_add_epi16(_mm_slli_epi16(c, 8), _mm_set1_epi16(static_cast<short>(sa >> 1))), _mm_setr_epi16(k, k, k, 256, 0, 0, 0, 0));
            c = _mm_srli_epi16(_mm_mullo_epi16(_mm_min_epi16(c, kernel.k255), tintAll), 8);
            const auto px = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, kernel.zero)));
            if (px >> 24) row[i] = px;
        }
    }
#else
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const Tap ty = rows[j];
        const std::uint32_t* line = p.px.data() + static_cast<std::ptrdiff_t>(ty.at) * pw;
        std::uint32_t* row = out + j * cols.size();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const std::uint32_t* q = line + cols[i].at;
            const std::uint32_t p00 = q[0], p10 = q[1], p01 = q[pw], p11 = q[pw + 1];
            if ((p00 | p10 | p01 | p11) == 0) {
                row[i] = 0;
                continue;
            }
            const auto wx = static_cast<std::uint32_t>(cols[i].w), wy = static_cast<std::uint32_t>(ty.w);
            const std::uint32_t s = Lerp(Lerp(p00, p10, wx), Lerp(p01, p11, wx), wy);
            const std::uint32_t sa = s >> 24, a = sa * ka >> 8;
            if (a == 0) {
                row[i] = 0;
                continue;
            }
            const std::uint32_t k = inverse[sa];
            auto straight = [&](std::uint32_t c, std::uint32_t tintBy) {
                return (std::min((c * k + 32768) >> 16, 255u) * tintBy) >> 8;
            };
            row[i] = a << 24 | straight(s >> 16 & 255, kr) << 16 | straight(s >> 8 & 255, kg) << 8 | straight(s & 255, kb);
        }
    }
#endif
}

void Fill(const Target& t, Box box, std::uint32_t pixel) {
    box = Clamp(box, t);
    if (box.empty()) return;
    for (int y = box.y0; y < box.y1; ++y) std::fill_n(t.px + static_cast<std::ptrdiff_t>(y) * t.pitch + box.x0, box.x1 - box.x0, pixel);
}

void FillBlend(const Target& t, Box box, const Box& clip, Tint c) {
    box = Clamp({std::max(box.x0, clip.x0), std::max(box.y0, clip.y0), std::min(box.x1, clip.x1), std::min(box.y1, clip.y1)}, t);
    if (box.empty() || c.a == 0) return;
    // SDL's blended fill: the colour premultiplied, then d * (255 - a) / 255 + it on each
    // channel, each division rounding down (x / 255 is (x + 1) * 257 >> 16 for x up to 255²).
    // The alpha byte of an RGB888 surface is left 0, as SDL leaves it.
    const std::uint32_t a = c.a, inv = 255 - a;
    const std::uint32_t r = c.r * a / 255, g = c.g * a / 255, b = c.b * a / 255;
    const std::uint32_t invA = t.alpha ? inv : 0, addA = t.alpha ? a : 0;
    const int width = box.x1 - box.x0;
#if QORB_SOFT_SSE2
    // Two pixels to a register, a channel to each 16-bit lane (B, G, R, A in memory order).
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), k257 = _mm_set1_epi16(257);
    const __m128i mul = _mm_setr_epi16(static_cast<short>(inv), static_cast<short>(inv), static_cast<short>(inv), static_cast<short>(invA),
                                       static_cast<short>(inv), static_cast<short>(inv), static_cast<short>(inv), static_cast<short>(invA));
    const __m128i add = _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), static_cast<short>(addA),
                                       static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), static_cast<short>(addA));
    auto blend = [&](__m128i half) {
        const __m128i x = _mm_mullo_epi16(half, mul);
        return _mm_add_epi16(_mm_mulhi_epu16(_mm_add_epi16(x, one), k257), add);
    };
#endif
    for (int y = box.y0; y < box.y1; ++y) {
        std::uint32_t* row = t.px + static_cast<std::ptrdiff_t>(y) * t.pitch + box.x0;
        int x = 0;
#if QORB_SOFT_SSE2
        for (; x + 4 <= width; x += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = blend(_mm_unpacklo_epi8(d, zero)), hi = blend(_mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < width; ++x) {
            const std::uint32_t d = row[x];
            row[x] = ((d >> 24) * invA / 255 + addA) << 24 | ((d >> 16 & 255) * inv / 255 + r) << 16 |
                     ((d >> 8 & 255) * inv / 255 + g) << 8 | ((d & 255) * inv / 255 + b);
        }
    }
}

}  // namespace engine::sdl::soft
