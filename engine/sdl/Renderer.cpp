#include "engine/sdl/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine::sdl {

namespace {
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
}

Renderer::~Renderer() {
    for (auto& [k, s] : sprites_)
        for (SDL_Texture* t : s.levels)
            if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_)
        if (t.tex) SDL_DestroyTexture(t.tex);
}

void Renderer::EndFrame() {
    ++frame_;
    if (frame_ % 30 != 0) return;
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.ref.expired() || frame_ - it->second.lastUsed > 600) {
            for (SDL_Texture* t : it->second.levels)
                if (t) SDL_DestroyTexture(t);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 90) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// A picture at 1/2^level of its size (box-filtered, weighted by alpha), as a texture.
SDL_Texture* Renderer::Level(const Sprite& s, int level, int& w, int& h) {
    auto& e = sprites_[s.get()];
    if (e.ref.expired() && !e.levels.empty()) {
        // The address was reused by a new picture.
        for (SDL_Texture* t : e.levels)
            if (t) SDL_DestroyTexture(t);
        e.levels.clear();
    }
    e.ref = s;
    e.lastUsed = frame_;
    int f = 1 << level;
    w = std::max(1, s->width / f);
    h = std::max(1, s->height / f);
    if (static_cast<int>(e.levels.size()) <= level) e.levels.resize(static_cast<std::size_t>(level) + 1, nullptr);
    if (e.levels[static_cast<std::size_t>(level)]) return e.levels[static_cast<std::size_t>(level)];
    std::vector<std::uint32_t> px;
    const std::uint32_t* src = s->pixels.data();
    if (level > 0) {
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
                    out = ch(r) << 24 | ch(g) << 16 | ch(b) << 8 |
                          static_cast<std::uint32_t>(std::lround(a / (fx * fy)));
                }
                px[static_cast<std::size_t>(y) * w + x] = out;
            }
        src = px.data();
    }
    if (s->pixels.size() < static_cast<std::size_t>(s->width) * s->height || s->width <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, src, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    e.levels[static_cast<std::size_t>(level)] = t;
    return t;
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
            t.tex = SDL_CreateTextureFromSurface(r_, s);
            t.w = s->w;
            t.h = s->h;
            SDL_FreeSurface(s);
            if (t.tex) {
                SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
            }
        }
        it = texts_.emplace(std::move(key), t).first;
    }
    it->second.lastUsed = frame_;
    return it->second.tex ? &it->second : nullptr;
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
    SDL_RenderSetViewport(r_, nullptr);
    SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    SDL_Rect vp{area.x, area.y, area.w, area.h};
    SDL_RenderSetViewport(r_, &vp);
    SDL_Color bg = ToSdl(list.background);
    SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
    SDL_Rect all{0, 0, area.w, area.h};
    SDL_RenderFillRect(r_, &all);
    for (const auto& it : list.items) DrawItem(it, world);
    if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
}

void Renderer::DrawOver(const std::vector<engine::DrawItem>& items, const GameArea& area) {
    SDL_Rect vp{area.x, area.y, area.w, area.h};
    SDL_RenderSetViewport(r_, &vp);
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
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_FRect rc{it.center.x + x0, it.center.y + y0, x1 - x0, y1 - y0};
        SDL_RenderFillRectF(r_, &rc);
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
        SDL_RenderCopyExF(r_, tex, &src, &dst, angle, &pivot, SDL_FLIP_NONE);
        return;
    }
    if (!sliced) {
        SDL_FRect dst{left, top, it.size.x, it.size.y};
        SDL_RenderCopyExF(r_, tex, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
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
    float dxs[4] = {0, L, it.size.x - R, it.size.x};
    float dys[4] = {0, T, it.size.y - B, it.size.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{sxs[col], sys[row], sxs[col + 1] - sxs[col], sys[row + 1] - sys[row]};
            SDL_FRect dst{left + dxs[col], top + dys[row], dxs[col + 1] - dxs[col], dys[row + 1] - dys[row]};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0.01f || dst.h <= 0.01f) continue;
            SDL_FPoint pivot{it.center.x - dst.x, it.center.y - dst.y};
            SDL_RenderCopyExF(r_, tex, &src, &dst, angle, &pivot, SDL_FLIP_NONE);
        }
}

void Renderer::DrawText(const engine::DrawItem& it) {
    int q = QuantizeFontPx(it.fontPx);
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

bool Renderer::SavePng(const GameArea& area, const std::string& path, std::string& error) {
    if (area.w <= 0 || area.h <= 0) {
        error = "nothing drawn";
        return false;
    }
    SDL_RenderSetViewport(r_, nullptr);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    SDL_Rect rc{area.x, area.y, area.w, area.h};
    bool ok = SDL_RenderReadPixels(r_, &rc, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("reading the picture failed: ") + SDL_GetError();
    std::string tmp = path + ".tmp";
    if (ok && IMG_SavePNG(s, tmp.c_str()) != 0) {
        ok = false;
        error = "cannot write " + tmp + ": " + IMG_GetError();
    }
    SDL_FreeSurface(s);
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(tmp, path, ec);
        if (ec) {
            ok = false;
            error = "cannot write " + path + ": " + ec.message();
        }
    }
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
    }
    return ok;
}

}  // namespace engine::sdl
