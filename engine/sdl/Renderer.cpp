#include "engine/sdl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/sdl/SoftBlit.h"

namespace engine::sdl {

namespace {
// Rotated copies cost the software renderer temporary pictures; unrotated ones go straight.
void Copy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle, const SDL_FPoint* pivot) {
    if (angle == 0)
        SDL_RenderCopyF(r, t, src, dst);
    else
        SDL_RenderCopyExF(r, t, src, dst, angle, pivot, SDL_FLIP_NONE);
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Point `p` (relative to the centre) turned by `deg` counter-clockwise on screen (y down).
SDL_FPoint Turn(float x, float y, float deg) {
    if (deg == 0) return {x, y};
    float r = deg * mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {x * c + y * s, -x * s + y * c};
}

int HAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft: return 0;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return 2;
        default: return 1;
    }
}
int VAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight: return 0;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight: return 2;
        default: return 1;
    }
}
}  // namespace

int QuantizeFontPx(float px) {
    if (!(px > 0)) return 0;
    if (px <= 24) return std::max(1, static_cast<int>(std::lround(px)));
    if (px <= 64) return static_cast<int>(std::lround(px / 2)) * 2;
    if (px <= 128) return static_cast<int>(std::lround(px / 4)) * 4;
    return std::min(512, static_cast<int>(std::lround(px / 8)) * 8);
}

Renderer::Renderer(SDL_Renderer* r, FontSet& fonts) : r_(r), fonts_(fonts) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    soft_ = SDL_GetRendererInfo(r_, &info) == 0 && info.name && std::string(info.name) == "software";
}

Renderer::~Renderer() {
    for (auto& [k, s] : sprites_)
        for (SDL_Texture* t : s.levels)
            if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_)
        if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [k, b] : baked_)
        if (b.tex) SDL_DestroyTexture(b.tex);
}

void Renderer::EndFrame() {
    ++frame_;
    // Bakes of pictures that are gone go at once; the rest stay until the budget needs room.
    if (frame_ % 30 == 0)
        for (auto it = baked_.begin(); it != baked_.end();) {
            if (it->second.ref.expired() && it->first[0] == 's') {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                cacheBytes_ -= static_cast<std::size_t>(it->second.w) * it->second.h * 4;
                it = baked_.erase(it);
            } else {
                ++it;
            }
        }
    if (frame_ % 60 == 0)
        for (auto it = seen_.begin(); it != seen_.end();) it = frame_ - it->second.last > 2 ? seen_.erase(it) : std::next(it);
    if (frame_ % 30 != 0) return;
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        SpriteTex& e = it->second;
        if (e.ref.expired() || frame_ - e.lastUsed > 600) {
            for (SDL_Texture* t : e.levels)
                if (t) SDL_DestroyTexture(t);
            it = sprites_.erase(it);
            continue;
        }
        // On the software renderer a picture that has stopped moving is drawn from its bakes:
        // its whole-picture textures go after a second, and its smaller copies with them.
        if (soft_ && frame_ - e.texturesUsed > 60) {
            for (SDL_Texture*& t : e.levels)
                if (t) {
                    SDL_DestroyTexture(t);
                    t = nullptr;
                }
            for (std::size_t i = 1; i < e.pixels.size(); ++i) std::vector<std::uint32_t>().swap(e.pixels[i]);
            std::vector<soft::Prepared>().swap(e.prepared);
        }
        ++it;
    }
}

bool Renderer::Reserve(std::size_t bytes) {
    if (bytes > kCacheBudget) return false;
    while (cacheBytes_ + bytes > kCacheBudget) {
        // The least recently drawn bake or text, not drawn this frame or the last: what the
        // last frame drew further down the list is on screen too, and would be made again
        // at once.
        long long oldest = frame_ - 1;
        enum { None, Bake, Text } kind = None;
        decltype(baked_)::iterator bi;
        decltype(texts_)::iterator ti;
        for (auto it = baked_.begin(); it != baked_.end(); ++it)
            if (it->second.lastUsed < oldest) {
                oldest = it->second.lastUsed;
                bi = it;
                kind = Bake;
            }
        for (auto it = texts_.begin(); it != texts_.end(); ++it)
            if (it->second.lastUsed < oldest) {
                oldest = it->second.lastUsed;
                ti = it;
                kind = Text;
            }
        if (kind == None) return false;
        if (kind == Bake) {
            if (bi->second.tex) SDL_DestroyTexture(bi->second.tex);
            cacheBytes_ -= static_cast<std::size_t>(bi->second.w) * bi->second.h * 4;
            baked_.erase(bi);
        } else {
            if (ti->second.tex) SDL_DestroyTexture(ti->second.tex);
            cacheBytes_ -= static_cast<std::size_t>(ti->second.w) * ti->second.h * (soft_ ? 8 : 4);
            texts_.erase(ti);
        }
    }
    return true;
}

// A picture at 1/2^level of its size (box-filtered, weighted by alpha): its pixels, then a texture.
const std::vector<std::uint32_t>* Renderer::Pixels(const Sprite& s, int level, int& w, int& h) {
    if (s->width <= 0 || s->height <= 0 || s->pixels.size() < static_cast<std::size_t>(s->width) * s->height)
        return nullptr;
    auto& e = sprites_[s.get()];
    if (e.ref.expired()) {
        // New, or the address was reused by a new picture: nothing made from the old one holds.
        for (SDL_Texture* t : e.levels)
            if (t) SDL_DestroyTexture(t);
        e.levels.clear();
        e.pixels.clear();
        e.prepared.clear();
        e.flatMiddle.clear();
    }
    e.ref = s;
    e.lastUsed = frame_;
    int f = 1 << level;
    w = std::max(1, s->width / f);
    h = std::max(1, s->height / f);
    if (level == 0) return &s->pixels;
    if (static_cast<int>(e.pixels.size()) <= level) e.pixels.resize(static_cast<std::size_t>(level) + 1);
    auto& px = e.pixels[static_cast<std::size_t>(level)];
    if (!px.empty()) return &px;
    const std::uint32_t* src = s->pixels.data();
    px.resize(static_cast<std::size_t>(w) * h);
    int fx = s->width / w, fy = s->height / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int yy = 0; yy < fy; ++yy)
                for (int xx = 0; xx < fx; ++xx) {
                    std::uint32_t p = src[static_cast<std::size_t>(y * fy + yy) * s->width + (x * fx + xx)];
                    double pa = p & 255;
                    a += pa;
                    r += (p >> 24 & 255) * pa;
                    g += (p >> 16 & 255) * pa;
                    b += (p >> 8 & 255) * pa;
                }
            std::uint32_t out = 0;
            if (a > 0) {
                auto ch = [&](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v / a), 0L, 255L)); };
                out = ch(r) << 24 | ch(g) << 16 | ch(b) << 8 | static_cast<std::uint32_t>(std::lround(a / (fx * fy)));
            }
            px[static_cast<std::size_t>(y) * w + x] = out;
        }
    return &px;
}

std::int64_t Renderer::FlatColour(const Sprite& s, int level, const SDL_Rect& r) {
    int w = 0, h = 0;
    const std::vector<std::uint32_t>* px = Pixels(s, level, w, h);
    if (!px || r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > w || r.y + r.h > h) return -1;
    auto& known = sprites_[s.get()].flatMiddle;
    if (static_cast<int>(known.size()) <= level) known.resize(static_cast<std::size_t>(level) + 1, -2);
    std::int64_t& k = known[static_cast<std::size_t>(level)];
    if (k != -2) return k;
    const std::uint32_t first = (*px)[static_cast<std::size_t>(r.y) * w + r.x];
    k = first;
    for (int y = r.y; y < r.y + r.h && k >= 0; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if ((*px)[static_cast<std::size_t>(y) * w + x] != first) {
                k = -1;
                break;
            }
    return k;
}

SDL_Texture* Renderer::Level(const Sprite& s, int level, int& w, int& h) {
    const std::vector<std::uint32_t>* px = Pixels(s, level, w, h);
    if (!px) return nullptr;
    auto& e = sprites_[s.get()];
    if (static_cast<int>(e.levels.size()) <= level) e.levels.resize(static_cast<std::size_t>(level) + 1, nullptr);
    e.texturesUsed = frame_;
    if (e.levels[static_cast<std::size_t>(level)]) return e.levels[static_cast<std::size_t>(level)];
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px->data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    e.levels[static_cast<std::size_t>(level)] = t;
    return t;
}

namespace {
// Bilinear sample of premultiplied colour at (u, v) in pixels of `px`; outside is transparent.
struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};
inline Premul Fetch(const std::uint32_t* px, int w, int h, int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return {};
    std::uint32_t p = px[static_cast<std::size_t>(y) * w + x];
    float a = static_cast<float>(p & 255) * (1.0f / 255);
    return {static_cast<float>(p >> 24 & 255) * a, static_cast<float>(p >> 16 & 255) * a,
            static_cast<float>(p >> 8 & 255) * a, a};
}
inline Premul Sample(const std::uint32_t* px, int w, int h, float u, float v) {
    float x = u - 0.5f, y = v - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    Premul a = Fetch(px, w, h, x0, y0), b = Fetch(px, w, h, x0 + 1, y0), c = Fetch(px, w, h, x0, y0 + 1),
           d = Fetch(px, w, h, x0 + 1, y0 + 1);
    auto mix = [&](float pa, float pb, float pc, float pd) {
        return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pd * fx) * fy;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// Where a point `l` (0 … dst) of a drawn side falls in the picture (0 … src): stretched evenly,
// or in three parts when the picture has borders that keep their drawn size.
inline float MapSide(float l, float dst, float src, float lo, float hi, float loDst, float hiDst, bool sliced) {
    if (!sliced || dst <= 0) return dst > 0 ? l * src / dst : 0;
    if (l < loDst) return loDst > 0 ? l / loDst * lo : 0;
    if (l > dst - hiDst) return hiDst > 0 ? src - hi + (l - (dst - hiDst)) / hiDst * hi : src;
    float mid = dst - loDst - hiDst;
    return mid > 0 ? lo + (l - loDst) / mid * (src - lo - hi) : lo;
}
}  // namespace

bool Renderer::Steady(const std::string& key, std::size_t pixels) {
    Seen& s = seen_[key];
    if (s.last != frame_) {
        s.streak = s.last == frame_ - 1 ? s.streak + 1 : 1;
        s.last = frame_;
        s.uses = 0;
    }
    ++s.uses;
    const bool big = pixels > 64u * 1024;
    const bool steady = s.streak >= (big ? 12 : 3) || (!big && s.uses >= 3);
    if (!steady) settling_ = true;  // held still, it is drawn another way in a few frames
    return steady;
}

Renderer::Baked* Renderer::FindBake(const std::string& key, const Sprite& ref) {
    auto found = baked_.find(key);
    if (found == baked_.end()) return nullptr;
    if (ref && found->second.ref.lock() != ref) {
        // The address was reused by a new picture.
        if (found->second.tex) SDL_DestroyTexture(found->second.tex);
        cacheBytes_ -= static_cast<std::size_t>(found->second.w) * found->second.h * 4;
        baked_.erase(found);
        return nullptr;
    }
    found->second.lastUsed = frame_;
    return &found->second;
}

Renderer::Baked* Renderer::MakeBake(const std::string& key, const Source& src, Vec2 size, float rotation, float corner,
                                    const float* border, Color tint, const Sprite& ref) {
    {
        float rot = rotation;
        int bw, bh;
        if (rot == 0) {
            bw = std::max(1, static_cast<int>(std::lround(size.x)));
            bh = std::max(1, static_cast<int>(std::lround(size.y)));
        } else {
            float r = rot * mathf::Deg2Rad, c = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
            bw = std::max(1, static_cast<int>(std::ceil(size.x * c + size.y * sn)) + 2);
            bh = std::max(1, static_cast<int>(std::ceil(size.x * sn + size.y * c)) + 2);
            // The same evenness as the drawn size, so that the bake's centre falls where the
            // picture's does and not half a pixel off.
            bw += (bw - static_cast<int>(size.x)) & 1;
            bh += (bh - static_cast<int>(size.y)) & 1;
        }
        bool sliced = corner > 0 && border;
        float L = 0, R = 0, T = 0, B = 0;
        if (sliced) {
            L = border[0] * corner;
            B = border[1] * corner;
            R = border[2] * corner;
            T = border[3] * corner;
            if (L + R > size.x) {
                float f = size.x / (L + R);
                L *= f;
                R *= f;
            }
            if (T + B > size.y) {
                float f = size.y / (T + B);
                T *= f;
                B *= f;
            }
        }
        float lu = static_cast<float>(src.w) / src.fullW, lv = static_cast<float>(src.h) / src.fullH;
        
        if (!Reserve(static_cast<std::size_t>(bw) * bh * 4)) return nullptr;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(bw) * bh);
        auto put = [&](std::size_t at, const Premul& p) {
            float a = p.a * tint.a;
            if (a <= 0.002f) return;
            auto ch = [&](float premul, float t) {
                return static_cast<std::uint32_t>(std::clamp(premul / p.a * t, 0.0f, 255.0f) + 0.5f);
            };
            out[at] = static_cast<std::uint32_t>(std::min(255.0f, a * 255 + 0.5f)) << 24 | ch(p.r, tint.r) << 16 |
                      ch(p.g, tint.g) << 8 | ch(p.b, tint.b);
        };
        if (rot == 0) {
            // Upright: where each column and row falls in the picture is worked out once, and
            // the picture is resampled through those taps in fixed point.
            auto taps = [&](int n, float drawn, float full, float lo, float hi, float loDst, float hiDst, float scale, int side) {
                std::vector<soft::Tap> t(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i)
                    t[static_cast<std::size_t>(i)] =
                        soft::TapAt(MapSide(static_cast<float>(i) + 0.5f, drawn, full, lo, hi, loDst, hiDst, sliced) * scale - 0.5f, side);
                return t;
            };
            const auto cols = taps(bw, size.x, src.fullW, sliced ? border[0] : 0, sliced ? border[2] : 0, L, R, lu, src.w);
            const auto rows = taps(bh, size.y, src.fullH, sliced ? border[3] : 0, sliced ? border[1] : 0, T, B, lv, src.h);
            const SDL_Color c = ToSdl(tint);
            soft::ResampleUpright(out.data(), cols, rows, soft::Prepare(src.px, src.w, src.h, false), {c.r, c.g, c.b, c.a});
        } else {
            for (int j = 0; j < bh; ++j)
                for (int i = 0; i < bw; ++i) {
                    float dx = static_cast<float>(i) + 0.5f - static_cast<float>(bw) / 2;
                    float dy = static_cast<float>(j) + 0.5f - static_cast<float>(bh) / 2;
                    SDL_FPoint p = Turn(dx, dy, -rot);
                    float lx = p.x + size.x / 2, ly = p.y + size.y / 2;
                    if (lx < -1 || ly < -1 || lx > size.x + 1 || ly > size.y + 1) continue;
                    float u = MapSide(lx, size.x, src.fullW, sliced ? border[0] : 0, sliced ? border[2] : 0, L, R, sliced);
                    float v = MapSide(ly, size.y, src.fullH, sliced ? border[3] : 0, sliced ? border[1] : 0, T, B, sliced);
                    put(static_cast<std::size_t>(j) * bw + i, Sample(src.px, src.w, src.h, u * lu, v * lv));
                }
        }
        Baked b;
        b.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bw, bh);
        if (!b.tex) return nullptr;
        SDL_UpdateTexture(b.tex, nullptr, out.data(), bw * 4);
        SDL_SetTextureBlendMode(b.tex, SDL_BLENDMODE_BLEND);
        b.w = bw;
        b.h = bh;
        b.ref = ref;
        b.lastUsed = frame_;
        cacheBytes_ += out.size() * 4;
        return &baked_.insert_or_assign(key, std::move(b)).first->second;
    }
}

void Renderer::CopyBake(Baked& b, Vec2 centre, SDL_Color mod) {
    SDL_SetTextureColorMod(b.tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(b.tex, mod.a);
    SDL_Rect dst{static_cast<int>(std::lround(centre.x - static_cast<float>(b.w) / 2)),
                 static_cast<int>(std::lround(centre.y - static_cast<float>(b.h) / 2)), b.w, b.h};
    SDL_RenderCopy(r_, b.tex, nullptr, &dst);
}

Renderer::TextTex* Renderer::TextTexture(const std::string& text, int px, bool bold, int wrap, int halign) {
    std::string key;
    key.reserve(text.size() + 24);
    key += text;
    key += '\x1f';
    key += std::to_string(px);
    key += bold ? 'b' : 'r';
    key += std::to_string(wrap);
    key += static_cast<char>('0' + halign);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextTex t;
        if (SDL_Surface* s = fonts_.Render(text, px, bold, wrap, halign)) {
            t.w = s->w;
            t.h = s->h;
            if (soft_) {
                // Kept as pixels too: a text that keeps its colour is baked tinted from them.
                t.pixels.resize(static_cast<std::size_t>(t.w) * t.h);
                SDL_LockSurface(s);
                for (int y = 0; y < t.h; ++y) {
                    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
                    for (int x = 0; x < t.w; ++x) t.pixels[static_cast<std::size_t>(y) * t.w + x] = 0xFFFFFF00u | (row[x] >> 24);
                }
                SDL_UnlockSurface(s);
            }
            // A text is always made, over the budget if all it holds is on screen: a missing
            // caption would be a fault, a bake that waits is not (bakes give way instead).
            std::size_t bytes = static_cast<std::size_t>(t.w) * t.h * (soft_ ? 8 : 4);
            Reserve(bytes);
            t.tex = SDL_CreateTextureFromSurface(r_, s);
            cacheBytes_ += bytes;
            SDL_FreeSurface(s);
            if (t.tex) {
                SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
            }
        }
        it = texts_.emplace(std::move(key), t).first;
    }
    it->second.lastUsed = frame_;
    return it->second.tex || !it->second.pixels.empty() ? &it->second : nullptr;
}

void Renderer::SetClip(const engine::DrawItem& it) {
    if (!it.clipped) {
        if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
        clipOn_ = false;
        return;
    }
    SDL_Rect c{static_cast<int>(std::floor(it.clip.x)), static_cast<int>(std::floor(it.clip.y)),
               static_cast<int>(std::ceil(it.clip.x + it.clip.w)) - static_cast<int>(std::floor(it.clip.x)),
               static_cast<int>(std::ceil(it.clip.y + it.clip.h)) - static_cast<int>(std::floor(it.clip.y))};
    if (!clipOn_ || c.x != clip_.x || c.y != clip_.y || c.w != clip_.w || c.h != clip_.h) {
        SDL_RenderSetClipRect(r_, &c);
        clip_ = c;
        clipOn_ = true;
    }
}

void Renderer::Draw(const World* world, const DrawList& list, const GameArea& area) {
    settling_ = false;
    SDL_RenderSetViewport(r_, nullptr);
    SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r_, &outW, &outH);
    SDL_Color bg = ToSdl(list.background);
    if (area.x > 0 || area.y > 0 || area.w < outW || area.h < outH) {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        SDL_Rect vp{area.x, area.y, area.w, area.h};
        SDL_RenderSetViewport(r_, &vp);
        viewport_ = vp;
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
        SDL_Rect all{0, 0, area.w, area.h};
        SDL_RenderFillRect(r_, &all);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    } else {
        viewport_ = {0, 0, outW, outH};
        SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(r_);
    }
    // What lies under an opaque plain rectangle covering the whole game area (a screen's own
    // background over the board, say) cannot be seen: drawing starts at the last such cover.
    std::size_t first = 0;
    for (std::size_t i = list.items.size(); i-- > 0;)
        if (Covers(list.items[i], area)) {
            first = i;
            break;
        }
    drawn_ = list.items.size() - first;
    for (std::size_t i = first; i < list.items.size(); ++i) DrawItem(list.items[i], world);
    if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
}

bool Renderer::Covers(const engine::DrawItem& it, const GameArea& area) {
    if (it.kind != engine::DrawItem::Kind::Sprite || it.sprite || it.rotation != 0 || ToSdl(it.color).a != 255) return false;
    if (it.fill != FillMethod::None && it.fillAmount < 1) return false;
    const float x0 = it.center.x - it.size.x / 2, y0 = it.center.y - it.size.y / 2;
    const float x1 = it.center.x + it.size.x / 2, y1 = it.center.y + it.size.y / 2;
    if (x0 > 0 || y0 > 0 || x1 < static_cast<float>(area.w) || y1 < static_cast<float>(area.h)) return false;
    if (it.clipped && (it.clip.x > 0 || it.clip.y > 0 || it.clip.x + it.clip.w < static_cast<float>(area.w) ||
                       it.clip.y + it.clip.h < static_cast<float>(area.h)))
        return false;
    return true;
}

void Renderer::DrawOver(const std::vector<engine::DrawItem>& items, const GameArea& area) {
    SDL_Rect vp{area.x, area.y, area.w, area.h};
    SDL_RenderSetViewport(r_, &vp);
    viewport_ = vp;
    for (const auto& it : items) DrawItem(it, nullptr);
    if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
}

void Renderer::DrawItem(const engine::DrawItem& it, const World* world) {
    if (it.color.a <= 0.002f) return;
    if (it.clipped && (it.clip.w <= 0 || it.clip.h <= 0)) return;
    SetClip(it);
    if (it.kind == engine::DrawItem::Kind::Text)
        DrawText(it);
    else
        DrawSprite(it, world);
}

void Renderer::DrawRect(const engine::DrawItem& it) {
    SDL_Color c = ToSdl(it.color);
    float w = it.size.x, h = it.size.y;
    float x0 = -w / 2, y0 = -h / 2, x1 = w / 2, y1 = h / 2;
    float amount = std::clamp(it.fillAmount, 0.0f, 1.0f);
    if (it.fill == FillMethod::Horizontal) x1 = x0 + w * amount;
    if (it.fill == FillMethod::Vertical) y0 = y1 - h * amount;
    if (it.fill == FillMethod::Radial360 && amount < 1) {
        DrawRadial(it, nullptr);
        return;
    }
    if (it.rotation == 0) {
        SDL_FRect rc{it.center.x + x0, it.center.y + y0, x1 - x0, y1 - y0};
        soft::Target t;
        soft::Box clip;
        if (soft_ && c.a < 255 && Surface(it, t, clip)) {
            // Blended into the window's surface by our own loop, to the same pixels as SDL's
            // fill (which covers the rectangle from its corner and size cut to whole pixels).
            const int bx = static_cast<int>(rc.x), by = static_cast<int>(rc.y);
            soft::FillBlend(t, {bx, by, bx + std::max(1, static_cast<int>(rc.w)), by + std::max(1, static_cast<int>(rc.h))}, clip,
                            {c.r, c.g, c.b, c.a});
            return;
        }
        // An opaque fill needs no blending, which the software renderer does pixel by pixel.
        if (c.a == 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(r_, &rc);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_Vertex v[4];
    SDL_FPoint p[4] = {Turn(x0, y0, it.rotation), Turn(x1, y0, it.rotation), Turn(x1, y1, it.rotation),
                       Turn(x0, y1, it.rotation)};
    for (int i = 0; i < 4; ++i) v[i] = {{it.center.x + p[i].x, it.center.y + p[i].y}, c, {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
}

// A radial fill from twelve o'clock, clockwise unless told otherwise: a fan of triangles from
// the centre to the rectangle's edge, through every corner the sweep passes.
void Renderer::DrawRadial(const engine::DrawItem& it, SDL_Texture* tex) {
    float amount = std::clamp(it.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    float hw = it.size.x / 2, hh = it.size.y / 2;
    float sweep = amount * 360;
    std::vector<float> angles{0};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
        if (corner < sweep) angles.push_back(corner);
    angles.push_back(sweep);
    SDL_Color c = ToSdl(it.color);
    std::vector<SDL_Vertex> v;
    v.push_back({{it.center.x, it.center.y}, c, {0.5f, 0.5f}});
    for (float a : angles) {
        float r = a * mathf::Deg2Rad;
        float dx = std::sin(r) * (it.fillClockwise ? 1.0f : -1.0f), dy = std::cos(r);
        float m = std::max(std::fabs(dx), std::fabs(dy));
        float u = dx / m, w = dy / m;  // on the square's edge, y up
        SDL_FPoint p = Turn(u * hw, -w * hh, it.rotation);
        v.push_back({{it.center.x + p.x, it.center.y + p.y}, c, {(u + 1) / 2, (1 - w) / 2}});
    }
    std::vector<int> idx;
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    SDL_RenderGeometry(r_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// The software path for a whole picture: its tinted bake when it keeps its size, turn and colour,
// its white bake under colour and alpha modulation when only those change (fades), and false
// (a scaled or turned copy of a stored size) while its size or turn is moving.
bool Renderer::DrawSoftSprite(const engine::DrawItem& it, float corner, bool sliced, int level) {
    const SpriteData& sd = *it.sprite;
    const int w = std::max(1, static_cast<int>(std::lround(it.size.x)));
    const int h = std::max(1, static_cast<int>(std::lround(it.size.y)));
    const int turn = static_cast<int>(std::lround(it.rotation * 4));
    SDL_Color c = ToSdl(it.color);
    char k[160];
    int n = std::snprintf(k, sizeof k, "s%p|%d|%dx%d|%d|%d|", static_cast<const void*>(&sd), level, w, h, turn,
                          sliced ? static_cast<int>(std::lround(corner * 64)) : -1);
    key_.assign(k, static_cast<std::size_t>(n));
    std::snprintf(k, sizeof k, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    const std::size_t shapeLen = key_.size();
    key_ += k;
    auto source = [&](Source& src) {
        int lw = 0, lh = 0;
        const auto* px = Pixels(it.sprite, level, lw, lh);
        if (!px) return false;
        src = {px->data(), lw, lh, static_cast<float>(sd.width), static_cast<float>(sd.height)};
        return true;
    };
    const Vec2 size{static_cast<float>(w), static_cast<float>(h)};
    const float rot = static_cast<float>(turn) / 4;
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    Baked* b = FindBake(key_, it.sprite);
    if (!b && Steady(key_, pixels)) {
        Source src;
        if (source(src)) b = MakeBake(key_, src, size, rot, sliced ? corner : -1, sd.border, it.color, it.sprite);
    }
    if (b) {
        CopyBake(*b, it.center, {255, 255, 255, 255});
        return true;
    }
    key_.resize(shapeLen);
    key_ += 'w';
    b = FindBake(key_, it.sprite);
    // A big nine-sliced picture would need a texture of its whole size to be drawn in slices:
    // it is baked at once instead (such pictures, the board's backing, hardly ever move).
    const bool bigSliced = sliced && static_cast<std::size_t>(sd.width) * static_cast<std::size_t>(sd.height) > 256u * 1024;
    if (!b && (Steady(key_, pixels) || bigSliced)) {
        Source src;
        if (source(src)) b = MakeBake(key_, src, size, rot, sliced ? corner : -1, sd.border, Color::White(), it.sprite);
    }
    if (!b) return false;
    CopyBake(*b, it.center, c);
    return true;
}

bool Renderer::Surface(const engine::DrawItem& it, soft::Target& t, soft::Box& clip) {
    SDL_Window* win = SDL_RenderGetWindow(r_);
    SDL_Surface* dst = win ? SDL_GetWindowSurface(win) : nullptr;
    if (!dst || SDL_MUSTLOCK(dst) || (dst->format->format != SDL_PIXELFORMAT_ARGB8888 && dst->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    t = {static_cast<std::uint32_t*>(dst->pixels), dst->pitch / 4, dst->w, dst->h, dst->format->format == SDL_PIXELFORMAT_ARGB8888};
    // Game-area pixels are offset by the viewport; the clip is the one SDL would use.
    t.px += static_cast<std::ptrdiff_t>(viewport_.y) * t.pitch + viewport_.x;
    t.w = std::min(viewport_.w, dst->w - viewport_.x);
    t.h = std::min(viewport_.h, dst->h - viewport_.y);
    clip = {0, 0, t.w, t.h};
    if (it.clipped) {
        clip.x0 = std::max(clip.x0, static_cast<int>(std::floor(it.clip.x)));
        clip.y0 = std::max(clip.y0, static_cast<int>(std::floor(it.clip.y)));
        clip.x1 = std::min(clip.x1, static_cast<int>(std::ceil(it.clip.x + it.clip.w)));
        clip.y1 = std::min(clip.y1, static_cast<int>(std::ceil(it.clip.y + it.clip.h)));
    }
    if (viewport_.x < 0 || viewport_.y < 0 || t.w <= 0 || t.h <= 0) return false;
    SDL_RenderFlush(r_);  // what SDL has queued goes first
    return true;
}

bool Renderer::BlitMoving(const engine::DrawItem& it, int level) {
    soft::Target t;
    soft::Box clip;
    if (!Surface(it, t, clip)) return false;
    const soft::Prepared* p = PreparedLevel(it.sprite, level);
    if (!p) return false;
    SDL_Color c = ToSdl(it.color);
    if (it.rotation != 0) {
        soft::DrawTurned(t, clip, *p, it.center.x, it.center.y, it.size.x, it.size.y, it.rotation, {c.r, c.g, c.b, c.a});
        return true;
    }
    // Upright (a glow breathing, a tile popping): a tap per column and row, over the pixels
    // within one of the rectangle, where its edge fades out.
    const float left = it.center.x - it.size.x / 2, top = it.center.y - it.size.y / 2;
    const int x0 = std::max(clip.x0, static_cast<int>(std::floor(left - 1))), x1 = std::min(clip.x1, static_cast<int>(std::ceil(left + it.size.x + 1)));
    const int y0 = std::max(clip.y0, static_cast<int>(std::floor(top - 1))), y1 = std::min(clip.y1, static_cast<int>(std::ceil(top + it.size.y + 1)));
    if (x0 >= x1 || y0 >= y1) return true;
    const float ku = static_cast<float>(p->w) / it.size.x, kv = static_cast<float>(p->h) / it.size.y;
    thread_local std::vector<soft::Tap> cols, rows;
    cols.resize(static_cast<std::size_t>(x1 - x0));
    rows.resize(static_cast<std::size_t>(y1 - y0));
    for (int x = x0; x < x1; ++x) cols[static_cast<std::size_t>(x - x0)] = soft::TapAt((static_cast<float>(x) + 0.5f - left) * ku - 0.5f, p->w);
    for (int y = y0; y < y1; ++y) rows[static_cast<std::size_t>(y - y0)] = soft::TapAt((static_cast<float>(y) + 0.5f - top) * kv - 0.5f, p->h);
    soft::DrawUpright(t, x0, y0, cols, rows, *p, {c.r, c.g, c.b, c.a});
    return true;
}

const soft::Prepared* Renderer::PreparedLevel(const Sprite& s, int level) {
    int sw = 0, sh = 0;
    const std::vector<std::uint32_t>* px = Pixels(s, level, sw, sh);
    if (!px || sw < 1 || sh < 1) return nullptr;
    SpriteTex& e = sprites_[s.get()];
    e.texturesUsed = frame_;  // what it is drawn from stays while it moves
    if (e.prepared.size() <= static_cast<std::size_t>(level)) e.prepared.resize(static_cast<std::size_t>(level) + 1);
    soft::Prepared& p = e.prepared[static_cast<std::size_t>(level)];
    if (p.w != sw || p.h != sh) p = soft::Prepare(px->data(), sw, sh);
    return &p;
}

bool Renderer::BlitSliced(const engine::DrawItem& it, float corner, int level) {
    if (it.rotation != 0) return false;
    soft::Target t;
    soft::Box clip;
    if (!Surface(it, t, clip)) return false;
    const soft::Prepared* p = PreparedLevel(it.sprite, level);
    if (!p) return false;
    const SpriteData& sd = *it.sprite;
    // On the grid a bake of it would have (its size in whole pixels, its corner on a whole
    // pixel), so that it does not shift when it holds still and is baked.
    const float w = static_cast<float>(std::max(1, static_cast<int>(std::lround(it.size.x))));
    const float h = static_cast<float>(std::max(1, static_cast<int>(std::lround(it.size.y))));
    const float left = std::round(it.center.x - w / 2), top = std::round(it.center.y - h / 2);
    // The borders keep their drawn size (cut down where they would overlap), as in a bake.
    float L = sd.border[0] * corner, B = sd.border[1] * corner, R = sd.border[2] * corner, T = sd.border[3] * corner;
    if (L + R > w) {
        const float f = w / (L + R);
        L *= f;
        R *= f;
    }
    if (T + B > h) {
        const float f = h / (T + B);
        T *= f;
        B *= f;
    }
    const int x0 = std::max(clip.x0, static_cast<int>(left)), x1 = std::min(clip.x1, static_cast<int>(left + w));
    const int y0 = std::max(clip.y0, static_cast<int>(top)), y1 = std::min(clip.y1, static_cast<int>(top + h));
    if (x0 >= x1 || y0 >= y1) return true;
    const float lu = static_cast<float>(p->w) / static_cast<float>(sd.width), lv = static_cast<float>(p->h) / static_cast<float>(sd.height);
    thread_local std::vector<soft::Tap> cols, rows;
    cols.resize(static_cast<std::size_t>(x1 - x0));
    rows.resize(static_cast<std::size_t>(y1 - y0));
    for (int x = x0; x < x1; ++x)
        cols[static_cast<std::size_t>(x - x0)] = soft::TapAt(
            MapSide(static_cast<float>(x) + 0.5f - left, w, static_cast<float>(sd.width), sd.border[0], sd.border[2], L, R, true) * lu - 0.5f, p->w);
    for (int y = y0; y < y1; ++y)
        rows[static_cast<std::size_t>(y - y0)] = soft::TapAt(
            MapSide(static_cast<float>(y) + 0.5f - top, h, static_cast<float>(sd.height), sd.border[3], sd.border[1], T, B, true) * lv - 0.5f, p->h);
    SDL_Color c = ToSdl(it.color);
    // A middle of one colour (a dialog's card) is a fill where all a pixel's taps fall in it;
    // the borders around it are sampled.
    const float lf = static_cast<float>(p->w) / static_cast<float>(sd.width);
    const int mx0 = static_cast<int>(std::lround(sd.border[0] * lf)), mx1 = static_cast<int>(std::lround(static_cast<float>(p->w) - sd.border[2] * lf));
    const int my0 = static_cast<int>(std::lround(sd.border[3] * lf)), my1 = static_cast<int>(std::lround(static_cast<float>(p->h) - sd.border[1] * lf));
    const std::int64_t flat = mx1 > mx0 && my1 > my0 ? FlatColour(it.sprite, level, {mx0, my0, mx1 - mx0, my1 - my0}) : -1;
    // The run of taps (padded indices: pixel at - 1 and at) inside [lo, hi) of the picture.
    auto inside = [](const std::vector<soft::Tap>& taps, int lo, int hi, int& first, int& last) {
        first = 0;
        while (first < static_cast<int>(taps.size()) && !(taps[static_cast<std::size_t>(first)].at - 1 >= lo && taps[static_cast<std::size_t>(first)].at < hi)) ++first;
        last = first;
        while (last < static_cast<int>(taps.size()) && taps[static_cast<std::size_t>(last)].at - 1 >= lo && taps[static_cast<std::size_t>(last)].at < hi) ++last;
    };
    int ci0 = 0, ci1 = 0, rj0 = 0, rj1 = 0;
    if (flat >= 0) {
        inside(cols, mx0, mx1, ci0, ci1);
        inside(rows, my0, my1, rj0, rj1);
    }
    const soft::Tint tint{c.r, c.g, c.b, c.a};
    if (flat < 0 || ci0 >= ci1 || rj0 >= rj1) {
        soft::DrawUpright(t, x0, y0, cols, rows, *p, tint);
        return true;
    }
    const auto px = static_cast<std::uint32_t>(flat);
    // The tint as the sampling loop applies it, so that the fill meets the borders unseen.
    auto tinted = [](std::uint32_t v, Uint8 m) { return static_cast<Uint8>(v * (m + 1u) >> 8); };
    const Uint8 fa = tinted(px & 255, c.a);
    const soft::Box middle{x0 + ci0, y0 + rj0, x0 + ci1, y0 + rj1};
    if (fa == 255)
        soft::Fill(t, middle, (t.alpha ? 0xFF000000u : 0u) | static_cast<std::uint32_t>(tinted(px >> 24, c.r)) << 16 |
                                  static_cast<std::uint32_t>(tinted(px >> 16 & 255, c.g)) << 8 | tinted(px >> 8 & 255, c.b));
    else
        soft::FillBlend(t, middle, middle, {tinted(px >> 24, c.r), tinted(px >> 16 & 255, c.g), tinted(px >> 8 & 255, c.b), fa});
    const int nc = static_cast<int>(cols.size()), nr = static_cast<int>(rows.size());
    soft::DrawUpright(t, x0, y0, cols, rows, *p, tint, {0, 0, nc, rj0});
    soft::DrawUpright(t, x0, y0, cols, rows, *p, tint, {0, rj1, nc, nr});
    soft::DrawUpright(t, x0, y0, cols, rows, *p, tint, {0, rj0, ci0, rj1});
    soft::DrawUpright(t, x0, y0, cols, rows, *p, tint, {ci1, rj0, nc, rj1});
    return true;
}

void Renderer::DrawSprite(const engine::DrawItem& it, const World* world) {
    if (it.size.x <= 0 || it.size.y <= 0) return;
    if (!it.sprite || it.sprite->width <= 0 || it.sprite->height <= 0) {
        DrawRect(it);
        return;
    }
    const SpriteData& sd = *it.sprite;
    float amount = std::clamp(it.fillAmount, 0.0f, 1.0f);
    if (it.fill != FillMethod::None && amount <= 0) return;

    // How big the picture's border pixels are drawn, for nine-slice stretching: canvas pixels
    // for UI images, the camera's scale for world sprites of a set size; none otherwise.
    float corner = -1;
    bool hasBorder = sd.border[0] > 0 || sd.border[1] > 0 || sd.border[2] > 0 || sd.border[3] > 0;
    if (hasBorder && it.owner && it.fill == FillMethod::None && sd.pixelsPerUnit > 0) {
        if (RectTransform* rt = it.owner->rectTransform()) {
            if (Canvas* cv = rt->canvas()) corner = cv->ScaleFactor() * std::fabs(rt->WorldScale().x) * 100 / sd.pixelsPerUnit;
        } else if (auto* sr = it.owner->GetComponent<SpriteRenderer>(); sr && world && (sr->size.x != 0 || sr->size.y != 0)) {
            if (Camera* cam = world->mainCamera())
                corner = cam->PixelsPerUnit() * std::fabs(it.owner->lossyScale().x) / sd.pixelsPerUnit;
        }
    }
    float sx = it.size.x / static_cast<float>(sd.width), sy = it.size.y / static_cast<float>(sd.height);
    bool sliced = corner > 0 && (std::fabs(corner - sx) > 0.02f * sx || std::fabs(corner - sy) > 0.02f * sy);

    // The smallest stored size that is still at least as large as what is drawn.
    float scale = sliced ? corner : std::min(sx, sy);
    int level = 0;
    while (level < 6 && scale * static_cast<float>(1 << (level + 1)) <= 1.0f && (sd.width >> (level + 1)) >= 2 &&
           (sd.height >> (level + 1)) >= 2)
        ++level;
    if (soft_ && (it.fill == FillMethod::None || amount >= 1)) {
        if (DrawSoftSprite(it, corner, sliced, level)) return;
        // Turning or scaling: sampled straight into the surface (SDL's turned copy makes two
        // temporary pictures a call, and its scaled copies, nine for a nine-slice, are slower
        // than our loops).
        if (sliced ? BlitSliced(it, corner, level) : BlitMoving(it, level)) return;
    }
    int tw = 0, th = 0;
    SDL_Texture* tex = Level(it.sprite, level, tw, th);
    if (!tex) {
        DrawRect(it);
        return;
    }
    SDL_Color c = ToSdl(it.color);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    double angle = -it.rotation;
    float left = it.center.x - it.size.x / 2, top = it.center.y - it.size.y / 2;

    if (it.fill == FillMethod::Radial360 && amount < 1) {
        DrawRadial(it, tex);
        return;
    }
    if (it.fill == FillMethod::Horizontal || it.fill == FillMethod::Vertical) {
        SDL_Rect src{0, 0, tw, th};
        SDL_FRect dst{left, top, it.size.x, it.size.y};
        if (it.fill == FillMethod::Horizontal) {
            src.w = std::max(0, static_cast<int>(std::lround(tw * amount)));
            dst.w = it.size.x * amount;
        } else {
            src.h = std::max(0, static_cast<int>(std::lround(th * amount)));
            src.y = th - src.h;
            dst.h = it.size.y * amount;
            dst.y = top + it.size.y - dst.h;
        }
        if (src.w <= 0 || src.h <= 0) return;
        SDL_FPoint pivot{it.center.x - dst.x, it.center.y - dst.y};
        Copy(r_, tex, &src, &dst, angle, &pivot);
        return;
    }
    if (!sliced) {
        SDL_FRect dst{left, top, it.size.x, it.size.y};
        Copy(r_, tex, nullptr, &dst, angle, nullptr);
        return;
    }
    // Nine slices: the corners keep their drawn size, edges stretch one way, the middle both.
    float lf = static_cast<float>(tw) / static_cast<float>(sd.width);
    float bl = sd.border[0], bb = sd.border[1], br = sd.border[2], bt = sd.border[3];
    float L = bl * corner, R = br * corner, T = bt * corner, B = bb * corner;
    if (L + R > it.size.x) {
        float f = it.size.x / (L + R);
        L *= f;
        R *= f;
    }
    if (T + B > it.size.y) {
        float f = it.size.y / (T + B);
        T *= f;
        B *= f;
    }
    int sxs[4] = {0, static_cast<int>(std::lround(bl * lf)), static_cast<int>(std::lround(tw - br * lf)), tw};
    int sys[4] = {0, static_cast<int>(std::lround(bt * lf)), static_cast<int>(std::lround(th - bb * lf)), th};
    // Borders that meet (a pill or a circle) leave no middle: the column or row where they
    // meet is stretched instead.
    auto keepMiddle = [](int* v, int size) {
        if (v[2] - v[1] >= 1) return;
        int m = std::clamp((v[1] + v[2]) / 2, 0, size - 1);
        v[1] = m;
        v[2] = m + 1;
    };
    keepMiddle(sxs, tw);
    keepMiddle(sys, th);
    float dxs[4] = {0, L, it.size.x - R, it.size.x};
    float dys[4] = {0, T, it.size.y - B, it.size.y};
    if (soft_ && angle == 0) {
        // The software renderer cuts each copy to whole pixels on its own, which leaves seams
        // between slices: they meet on whole pixels here instead.
        for (float* v : {dxs, dys}) {
            const float o = v == dxs ? left : top;
            for (int i = 0; i < 4; ++i) v[i] = std::round(o + v[i]) - o;
        }
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{sxs[col], sys[row], sxs[col + 1] - sxs[col], sys[row + 1] - sys[row]};
            SDL_FRect dst{left + dxs[col], top + dys[row], dxs[col + 1] - dxs[col], dys[row + 1] - dys[row]};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0.01f || dst.h <= 0.01f) continue;
            if (row == 1 && col == 1 && angle == 0) {
                // A middle of one colour (the board's backing) is a fill, not a stretched copy:
                // the same pixels for a fraction of the work on the software renderer.
                if (std::int64_t flat = FlatColour(it.sprite, level, src); flat >= 0) {
                    const auto p = static_cast<std::uint32_t>(flat);
                    auto mod = [](std::uint32_t v, Uint8 m) { return static_cast<Uint8>((v * m + 127) / 255); };
                    const Uint8 a = mod(p & 255, c.a);
                    if (a == 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(r_, mod(p >> 24, c.r), mod(p >> 16 & 255, c.g), mod(p >> 8 & 255, c.b), a);
                    if (a > 0) SDL_RenderFillRectF(r_, &dst);
                    if (a == 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
                    continue;
                }
            }
            SDL_FPoint pivot{it.center.x - dst.x, it.center.y - dst.y};
            Copy(r_, tex, &src, &dst, angle, &pivot);
        }
}

void Renderer::DrawText(const engine::DrawItem& it) {
    // The software renderer draws a text at its exact size once it keeps that size (unscaled
    // copies are cheap there and sharp); a text that is growing or shrinking, and every text on
    // the other renderers, uses a few stepped sizes scaled to the exact one.
    int q = QuantizeFontPx(it.fontPx);
    if (soft_) {
        int exact = static_cast<int>(std::lround(it.fontPx));
        char k[48];
        int n = std::snprintf(k, sizeof k, "q%d|%d|", exact, it.bold ? 1 : 0);
        key_.assign(k, static_cast<std::size_t>(n));
        key_ += it.text;
        if (Steady(key_)) q = exact;
    }

    if (q <= 0) return;
    float s = it.fontPx / static_cast<float>(q);
    bool box = it.size.x > 0 || it.size.y > 0;
    int wrap = box && it.wrap && it.size.x > 0 ? std::max(1, static_cast<int>(std::floor(it.size.x / s))) : 0;
    int ha = HAlign(it.align), va = VAlign(it.align);
    TextTex* t = TextTexture(it.text, q, it.bold, wrap, ha);
    if (!t) return;
    float w = static_cast<float>(t->w) * s, h = static_cast<float>(t->h) * s;
    float x, y, px, py;  // top-left of the text, and the point it turns about
    if (box) {
        float l = it.center.x - it.size.x / 2, tp = it.center.y - it.size.y / 2;
        x = ha == 0 ? l : ha == 2 ? l + it.size.x - w : it.center.x - w / 2;
        y = va == 0 ? tp : va == 2 ? tp + it.size.y - h : it.center.y - h / 2;
    } else {
        x = ha == 0 ? it.center.x : ha == 2 ? it.center.x - w : it.center.x - w / 2;
        y = va == 0 ? it.center.y : va == 2 ? it.center.y - h : it.center.y - h / 2;
    }
    px = it.center.x;
    py = it.center.y;
    if (soft_ && std::fabs(s - 1) < 0.001f && !t->pixels.empty()) {
        // At its exact size: a tinted bake while its colour holds (turned with it when turned).
        SDL_FPoint off = Turn(x + w / 2 - px, y + h / 2 - py, it.rotation);
        SDL_Color c = ToSdl(it.color);
        char k[96];
        std::snprintf(k, sizeof k, "|%d|%d|%d|%d|%02x%02x%02x%02x", q, wrap, ha, static_cast<int>(std::lround(it.rotation * 4)),
                      c.r, c.g, c.b, c.a);
        key_ = "t";
        key_ += it.text;
        key_ += it.bold ? 'b' : 'r';
        key_ += k;
        Baked* b = FindBake(key_, nullptr);
        if (!b && Steady(key_)) {
            Source src{t->pixels.data(), t->w, t->h, static_cast<float>(t->w), static_cast<float>(t->h)};
            b = MakeBake(key_, src, {std::round(w), std::round(h)}, static_cast<float>(std::lround(it.rotation * 4)) / 4, -1,
                         nullptr, it.color, nullptr);
        }
        if (b) {
            CopyBake(*b, {px + off.x, py + off.y}, {255, 255, 255, 255});
            return;
        }
    }
    if (!t->tex) return;
    SDL_Color c = ToSdl(it.color);
    SDL_SetTextureColorMod(t->tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->tex, c.a);
    SDL_FRect dst{x, y, w, h};
    if (it.rotation == 0) {
        SDL_RenderCopyF(r_, t->tex, nullptr, &dst);
    } else {
        SDL_FPoint pivot{px - x, py - y};
        SDL_RenderCopyExF(r_, t->tex, nullptr, &dst, -it.rotation, &pivot, SDL_FLIP_NONE);
    }
}

}  // namespace engine::sdl
