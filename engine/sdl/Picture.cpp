/*
 * Draws a list off screen through a software SDL renderer and rounds the corners in the alpha
 * channel. DrawPicture hands its surface to the caller; WritePicturePng takes it, saves it beside
 * the target and renames the file into place, freeing the surface on success and failure alike.
 */
#include "engine/sdl/Picture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/sdl/Renderer.h"

namespace engine::sdl {

namespace {

// Coverage of pixel (x, y) by a w × h rectangle with corners rounded by r, sampled 4 × 4.
float RoundedCoverage(int x, int y, int w, int h, float r) {
    if (r <= 0) return 1;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
            // The nearest point of the inner rectangle is the arc's centre in a corner, and leaves
            // one axis at zero along an edge. The radius must not exceed half of either side, or
            // the clamp bounds cross. For an 8 × 8 picture with radius 2, pixel (0, 0) has 6 of 16
            // samples inside: 0.375, so alpha 255 becomes 96.
            float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
            float dx = px - cx, dy = py - cy;
            if (dx * dx + dy * dy <= r * r) ++inside;
        }
    }
    return inside / 16.0f;
}

}  // namespace

SDL_Surface* DrawPicture(const DrawList& list, int w, int h, float cornerRadius, FontSet& fonts, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "a picture needs a size";
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("cannot make a picture: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        error = std::string("cannot draw a picture: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    {
        // The inner scope destroys the textures Renderer owns before the SDL renderer they belong
        // to.
        Renderer renderer(r, fonts);
        renderer.Draw(nullptr, list, GameArea{0, 0, w, h});
        // Carries out the queued drawing, so that the pixels are in the surface before they are
        // read.
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);

    // The renderer fills the whole area opaque; the corners fade out here. Only the alpha
    // changes, so the rounded edge keeps the background's colour and shows no dark seam.
    float radius = std::min({cornerRadius, w / 2.0f, h / 2.0f});
    if (radius > 0) {
        SDL_LockSurface(s);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) {
                float a = RoundedCoverage(x, y, w, h, radius) * static_cast<float>(row[x] >> 24);
                row[x] = (row[x] & 0x00FFFFFFu) | (static_cast<Uint32>(std::lround(a)) << 24);
            }
        }
        SDL_UnlockSurface(s);
    }
    return s;
}

bool WritePicturePng(const DrawList& list, int w, int h, float cornerRadius, FontSet& fonts, const std::string& path,
                     std::string& error) {
    SDL_Surface* s = DrawPicture(list, w, h, cornerRadius, fonts, error);
    if (!s) return false;
    std::string tmp = path + ".tmp";
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    if (!ok) error = "cannot write " + tmp + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        if (ec) {
            ok = false;
            error = "cannot write " + path + ": " + ec.message();
        }
    }
    // The error text is already built by now, as this call overwrites ec.
    if (!ok) std::filesystem::remove(tmp, ec);
    return ok;
}

}  // namespace engine::sdl
