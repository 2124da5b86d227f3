#pragma once
// Draws the engine's draw list with an SDL renderer (hardware, or software into a window or an
// offscreen surface). Sprite pictures become textures once, with smaller copies made on demand
// for strong reductions; laid-out texts become textures kept while they are in use, so a frame
// of the game costs little more than its blits. On the software renderer what stays the same
// size on screen is baked at that size once (a bounded cache, least recently drawn out first)
// and copied unscaled; fades and tints modulate the bake; what is scaling or turning is drawn
// from the picture's nearest stored size with SDL's own scaled and turned copies.
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Render.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/GameArea.h"
#include "engine/sdl/SoftBlit.h"

namespace engine {
class World;
}

namespace engine::sdl {

class Renderer {
public:
    Renderer(SDL_Renderer* r, FontSet& fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the output (the bars black), then draws the list into the game area. `world`
    // gives the scales of sliced pictures; it may be null.
    void Draw(const World* world, const DrawList& list, const GameArea& area);
    // More items over what was drawn (overlays), in game-area pixels.
    void DrawOver(const std::vector<DrawItem>& items, const GameArea& area);
    // Frees textures of pictures and texts no longer in use. Call once a frame.
    void EndFrame();
    // False when the last Draw drew something in a passing form that more frames of the same
    // list would replace (on the software renderer a text or picture is baked at its exact size
    // once it has held still for a few frames): the picture is not final yet.
    bool settled() const { return !settling_; }

    std::size_t textCacheSize() const { return texts_.size(); }
    std::size_t spriteCacheSize() const { return sprites_.size(); }
    std::size_t bakedCacheSize() const { return baked_.size(); }
    std::size_t cacheBytes() const { return cacheBytes_; }
    // Items of the last Draw that were drawn (those under a whole-area opaque cover are not).
    std::size_t drawnItems() const { return drawn_; }
    // What the bakes and texts may hold together; the least recently drawn go first. A frame of
    // play needs about 3 MB of them at 720 x 1280 and the milestone celebration over it about 6;
    // what does not fit is drawn without a bake (nothing on screen is dropped for it).
    static constexpr std::size_t kCacheBudget = 6u * 1024 * 1024;
    bool software() const { return soft_; }
    SDL_Renderer* sdl() const { return r_; }

private:
    struct SpriteTex {
        std::weak_ptr<const SpriteData> ref;
        std::vector<SDL_Texture*> levels;  // level i is 1/2^i of the picture; null until made
        std::vector<std::vector<std::uint32_t>> pixels;  // the levels' pixels, 0xRRGGBBAA
        std::vector<soft::Prepared> prepared;  // software: levels made ready for BlitMoving
        long long lastUsed = 0;
        long long texturesUsed = 0;  // software: the textures serve only while something moves
        // Whether the middle of a nine-sliced picture is one colour (then drawn as a fill): -1
        // not yet known, per level.
        std::vector<std::int64_t> flatMiddle;
    };
    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels;  // software: white with the glyphs' alpha, 0xRRGGBBAA
        long long lastUsed = 0;
    };
    // Software rendering: a picture or text made at the size (and turn) it is drawn with, so
    // that drawing it is one unscaled copy. A white bake takes its colour and alpha from SDL's
    // modulation; a tinted one (for what keeps one colour) is copied as it is.
    struct Baked {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::weak_ptr<const SpriteData> ref;
        long long lastUsed = 0;
    };
    struct Source {
        const std::uint32_t* px = nullptr;
        int w = 0, h = 0;          // of this level
        float fullW = 0, fullH = 0;  // of the picture at level 0
    };
    // How a thing is drawn this frame, for the software path's choice between a bake and a
    // scaled copy: a key drawn the same way for a few frames running is worth baking, and so is
    // one drawn the same way several times in one frame (the board's 48 cells on the first).
    struct Seen {
        long long last = -1;
        int streak = 0;
        int uses = 0;  // in frame `last`
    };
    // True once `key` has been drawn the same way for a few frames running; a big bake (of
    // `pixels`) waits longer, so that what only pauses in its motion (a glow breathing in and
    // out holds its size for a few frames at each turn) is not baked at each pause.
    bool Steady(const std::string& key, std::size_t pixels = 0);
    Baked* FindBake(const std::string& key, const Sprite& ref);
    Baked* MakeBake(const std::string& key, const Source& src, Vec2 size, float rotation, float corner,
                    const float* border, Color tint, const Sprite& ref);
    void CopyBake(Baked& b, Vec2 centre, SDL_Color mod);
    bool DrawSoftSprite(const engine::DrawItem& it, float corner, bool sliced, int level);
    // Software rendering of a whole picture that is scaling or turning: sampled (bilinear,
    // tinted) straight into the window's surface, which costs a fraction of SDL's turned copy
    // (that makes two whole temporary pictures a call). False where there is no such surface.
    bool BlitMoving(const engine::DrawItem& it, int level);
    // The same for an upright nine-sliced picture that is scaling (a dialog's card coming in):
    // its borders keep their drawn size `corner`, its middle stretches.
    bool BlitSliced(const engine::DrawItem& it, float corner, int level);
    // A level of a picture made ready for those two (kept while it moves).
    const soft::Prepared* PreparedLevel(const Sprite& s, int level);
    // The window's surface as our own loops draw into it, offset to the game area, with the
    // item's clip; SDL's queued drawing is done first. False where there is no such surface.
    bool Surface(const engine::DrawItem& it, soft::Target& t, soft::Box& clip);
    // Makes room for `bytes` more in the cache by dropping what was drawn longest ago (never
    // what this frame or the last drew); false when that is not enough.
    bool Reserve(std::size_t bytes);
    static bool Covers(const engine::DrawItem& it, const GameArea& area);
    void DrawItem(const engine::DrawItem& it, const World* world);
    void DrawSprite(const engine::DrawItem& it, const World* world);
    void DrawText(const engine::DrawItem& it);
    void DrawRadial(const engine::DrawItem& it, SDL_Texture* tex);
    void DrawRect(const engine::DrawItem& it);
    void SetClip(const engine::DrawItem& it);
    SDL_Texture* Level(const Sprite& s, int level, int& w, int& h);
    // The one colour (0xRRGGBBAA) of the source rectangle of a level, or -1 when it has several.
    std::int64_t FlatColour(const Sprite& s, int level, const SDL_Rect& r);
    const std::vector<std::uint32_t>* Pixels(const Sprite& s, int level, int& w, int& h);
    TextTex* TextTexture(const std::string& text, int px, bool bold, int wrap, int halign);

    SDL_Renderer* r_;
    FontSet& fonts_;
    std::unordered_map<const SpriteData*, SpriteTex> sprites_;
    std::unordered_map<std::string, TextTex> texts_;
    std::unordered_map<std::string, Baked> baked_;
    std::unordered_map<std::string, Seen> seen_;
    std::size_t cacheBytes_ = 0;  // bakes and texts
    std::size_t drawn_ = 0;
    std::string key_;             // scratch for cache keys
    bool soft_ = false;
    bool settling_ = false;  // the last Draw drew something not yet in its held form
    long long frame_ = 0;
    bool clipOn_ = false;
    SDL_Rect clip_{};
    SDL_Rect viewport_{};  // where the game area is in the output
};

// The font size a text is rendered at for a wanted pixel size: sizes are rounded to a few steps
// so that animated texts share textures; the texture is then scaled to the exact size.
int QuantizeFontPx(float px);

}  // namespace engine::sdl
