/*
 * Builds its textures once, then redraws a fixed layout from them in each frame. The constructor
 * makes three white rounded shapes and 60 number labels, and Frame colours the shapes through
 * texture modulation, so a tile, a panel and a confetti piece differ in tint and size but not in
 * pixels. Modulation stays on a texture between draws, which makes the order of the set and draw
 * calls matter. Frame indexes the labels without a check, so call it after ok() has returned true.
 */
#include "bench/reference/PlainScene.h"

#include <algorithm>
#include <cmath>

namespace bench {

PlainScene::PlainScene(SDL_Renderer* r, const std::string& fontFile, bool linear) : r_(r) {
    // SDL reads this hint when a texture is created, so it has to come before the textures below.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, linear ? "linear" : "nearest");
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
    font_ = TTF_OpenFont(fontFile.c_str(), 40);
    if (!font_) return;
    tile_ = RoundedSquare(84, 14);
    card_ = RoundedSquare(256, 32);
    ray_ = RoundedSquare(32, 4);
    for (int i = 0; i < 60; ++i) {
        // Powers of two that repeat after twelve: i = 0 gives 2, i = 11 gives 4096 and i = 12
        // gives 2 again.
        std::string s = std::to_string(2LL << (i % 12));
        SDL_Surface* t = TTF_RenderUTF8_Blended(font_, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!t) return;
        Label l;
        l.tex = SDL_CreateTextureFromSurface(r_, t);
        l.w = t->w;
        l.h = t->h;
        SDL_FreeSurface(t);
        labels_.push_back(l);
    }
    ok_ = tile_ && card_ && ray_;
}

// Also runs after a constructor that returned early, hence the null checks. The renderer is
// borrowed and must still be alive here.
PlainScene::~PlainScene() {
    for (auto& l : labels_) SDL_DestroyTexture(l.tex);
    for (SDL_Texture* t : {tile_, card_, ray_})
        if (t) SDL_DestroyTexture(t);
    if (font_) TTF_CloseFont(font_);
}

// White with soft rounded corners, tinted when drawn.
SDL_Texture* PlainScene::RoundedSquare(int side, int radius) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const float half = side / 2.0f, inner = half - static_cast<float>(radius);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; ++x) {
            // Distance past the inner square, zero inside it. With side 84 and radius 14, inner is
            // 28: the middle of the left edge gives 13.5 and alpha 1, while the corner pixel lies
            // about 19.1 away and gets 0.
            float dx = std::max(std::fabs(x + 0.5f - half) - inner, 0.0f);
            float dy = std::max(std::fabs(y + 0.5f - half) - inner, 0.0f);
            float a = std::clamp(static_cast<float>(radius) - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            row[x] = static_cast<Uint32>(a * 255) << 24 | 0xFFFFFFu;
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void PlainScene::Frame(long long n, bool celebration) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r_, 36, 42, 66, 255);
    SDL_RenderClear(r_);
    SDL_SetTextureAlphaMod(card_, 255);
    // A celebration frame leaves the card in the dialog's light tint, so the board's colour is set
    // again.
    SDL_SetTextureColorMod(card_, 46, 52, 78);
    const SDL_Rect board{74, 350, 572, 758};
    SDL_RenderCopy(r_, card_, nullptr, &board);
    for (int i = 0; i < 48; ++i) {
        const SDL_Rect cell{86 + (i % 6) * 92, 362 + (i / 6) * 92, 84, 84};
        SDL_SetTextureColorMod(tile_, static_cast<Uint8>(i * 37 % 255), static_cast<Uint8>(i * 91 % 255),
                               static_cast<Uint8>(i * 53 % 255));
        SDL_RenderCopy(r_, tile_, nullptr, &cell);
        const Label& l = labels_[static_cast<std::size_t>(i)];
        // Three quarters size, centred: a label 40 wide starts 15 left of the tile's middle and
        // spans 30.
        const SDL_Rect text{cell.x + 42 - l.w * 3 / 8, cell.y + 42 - l.h * 3 / 8, l.w * 3 / 4, l.h * 3 / 4};
        SDL_RenderCopy(r_, l.tex, nullptr, &text);
    }
    for (int i = 48; i < 60; ++i) {
        const Label& l = labels_[static_cast<std::size_t>(i)];
        const SDL_Rect text{20 + (i - 48) * 58, 40, l.w / 2, l.h / 2};
        SDL_RenderCopy(r_, l.tex, nullptr, &text);
    }
    if (celebration) {
        // Without blending the fill would replace the board instead of dimming it.
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 160);
        SDL_RenderFillRect(r_, nullptr);
        SDL_SetTextureColorMod(card_, 246, 242, 232);
        const SDL_Rect dialog{50, 190, 620, 900};
        SDL_RenderCopy(r_, card_, nullptr, &dialog);
        SDL_SetTextureColorMod(ray_, 255, 214, 120);
        SDL_SetTextureAlphaMod(ray_, 90);
        const SDL_Rect ray{360 - 16, 480 - 250, 32, 250};
        // The pivot is relative to the ray's rectangle: its bottom centre, at (360, 480) on
        // screen.
        const SDL_Point foot{16, 250};
        for (int k = 0; k < 12; ++k)
            SDL_RenderCopyEx(r_, ray_, nullptr, &ray, k * 30.0 + static_cast<double>(n) * 1.5, &foot, SDL_FLIP_NONE);
        for (int k = 0; k < 150; ++k) {
            // Runs from 0 up to 2 and wraps every 120 frames; the k term staggers the pieces.
            float life = std::fmod(static_cast<float>(n) / 60.0f + static_cast<float>(k) * 0.037f, 2.0f);
            int side = 8 + k % 9;
            const SDL_Rect piece{k * 97 % 700, static_cast<int>(190 + life * 450 + static_cast<float>(k * 13 % 80)), side,
                                 side / 2 + 3};
            SDL_SetTextureColorMod(tile_, static_cast<Uint8>(k * 67 % 255), static_cast<Uint8>(k * 29 % 255),
                                   static_cast<Uint8>(k * 151 % 255));
            SDL_SetTextureAlphaMod(tile_, static_cast<Uint8>(255 * (1 - life / 2)));
            SDL_RenderCopyEx(r_, tile_, nullptr, &piece, k * 23.0 + static_cast<double>(n) * 4.0, nullptr, SDL_FLIP_NONE);
        }
        // The board's tiles share this texture and set no alpha, so the last piece's fade would
        // carry into the next frame.
        SDL_SetTextureAlphaMod(tile_, 255);
    }
    SDL_RenderPresent(r_);
}

}  // namespace bench
