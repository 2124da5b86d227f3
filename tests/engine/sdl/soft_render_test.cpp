// The software renderer's two ways of drawing a picture must look alike: what keeps its size,
// turn and colour is baked once and copied, what is animating is sampled straight into the
// window's surface. And its cache stays within its budget without rebuilding what stays drawn.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/Engine.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/GameArea.h"
#include "engine/sdl/Renderer.h"
#include "engine/sdl/SoftBlit.h"

using namespace engine;

namespace {
constexpr int kW = 200, kH = 200;

class SoftRender : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("t", 0, 0, kW, kH, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<sdl::Renderer>(sdl_, *fonts_);
        ASSERT_TRUE(renderer_->software());
    }
    void TearDown() override {
        renderer_.reset();
        fonts_.reset();  // its fonts close before the font library does
        if (ttf_) TTF_Quit();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Draws the items over a mid grey and returns the frame's pixels (0x00RRGGBB).
    std::vector<std::uint32_t> Frame(const std::vector<DrawItem>& items) {
        DrawList list;
        list.background = Color::Rgb(0x808080);
        list.items = items;
        renderer_->Draw(nullptr, list, {0, 0, kW, kH});
        std::vector<std::uint32_t> px(kW * kH);
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), kW * 4);
        renderer_->EndFrame();
        return px;
    }
    // The largest difference of any channel between two frames.
    static int MaxDiff(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int sh : {0, 8, 16}) worst = std::max(worst, std::abs(static_cast<int>(a[i] >> sh & 255) - static_cast<int>(b[i] >> sh & 255)));
        return worst;
    }
    // A picture with a different colour in each quarter, so that a wrong turn or mirror shows.
    static Sprite Quarters() {
        auto s = std::make_shared<SpriteData>();
        s->name = "quarters";
        s->width = s->height = 64;
        s->pixels.resize(64 * 64);
        const std::uint32_t colours[4] = {0xE04030FFu, 0x30C050FFu, 0x3050E0FFu, 0xF0E040C0u};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) s->pixels[static_cast<std::size_t>(y) * 64 + x] = colours[(y / 32) * 2 + x / 32];
        return s;
    }
    std::unique_ptr<sdl::FontSet> fonts_ = std::make_unique<sdl::FontSet>();
    bool ttf_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<sdl::Renderer> renderer_;
};

DrawItem Item(const Sprite& s, float size, float rotation, Color c) {
    DrawItem it;
    it.sprite = s;
    it.center = {100, 100};
    it.size = {size, size};
    it.rotation = rotation;
    it.color = c;
    return it;
}
}  // namespace

TEST_F(SoftRender, AMovingPictureLooksLikeItsSteadyBake) {
    const Sprite pic = Quarters();
    struct Case {
        const char* what;
        float rotation;
        Color colour;
    } cases[] = {
        {"upright", 0, Color::White()},
        {"turned a little", 30, Color::White()},
        {"turned a quarter", 90, Color::White()},
        {"tinted and faded", 0, Color{1.0f, 0.6f, 0.3f, 0.5f}},
        {"turned back, tinted", -45, Color{0.5f, 1.0f, 1.0f, 0.8f}},
    };
    for (const Case& c : cases) {
        // Frames at one size and turn: the first ones are drawn as moving, then a bake is used.
        auto first = Frame({Item(pic, 120, c.rotation, c.colour)});
        std::vector<std::uint32_t> last;
        for (int i = 0; i < 5; ++i) last = Frame({Item(pic, 120, c.rotation, c.colour)});
        EXPECT_GT(renderer_->bakedCacheSize(), 0u) << c.what << ": a steady picture is baked";
        // Edges are sampled a little differently; inside, the two agree closely.
        EXPECT_LE(MaxDiff(first, last), 60) << c.what;
        int close = 0;
        for (std::size_t i = 0; i < first.size(); ++i) close += MaxDiff({first[i]}, {last[i]}) <= 8;
        EXPECT_GE(close, static_cast<int>(first.size() * 98 / 100)) << c.what;
        // The top-left quarter is red when upright: the turn goes the same way in both.
        if (c.rotation == 0) {
            std::uint32_t p = last[static_cast<std::size_t>(70) * kW + 70];
            EXPECT_GT(p >> 16 & 255, p & 255) << c.what;
        }
    }
}

// A nine-sliced picture (a dialog's card, a button) while it scales is sampled straight into
// the surface, its borders kept and its middle stretched (a middle of one colour filled): it
// looks like the bake made once it holds still.
TEST_F(SoftRender, AScalingNineSliceLooksLikeItsSteadyBake) {
    World world;
    world.SetScreenSize(kW, kH);
    Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->referenceWidth = kW;  // a canvas unit is a pixel
    Object* owner = world.CreateObject("Card", canvas);
    owner->AddComponent<RectTransform>();
    // A 48 x 48 picture with 16-pixel borders: a rounded frame in one colour and its middle
    // either of one colour or shaded.
    auto card = [](bool flat) {
        auto s = std::make_shared<SpriteData>();
        s->name = flat ? "flat card" : "shaded card";
        s->width = s->height = 48;
        s->pixelsPerUnit = 100;
        s->border[0] = s->border[1] = s->border[2] = s->border[3] = 16;
        s->pixels.resize(48 * 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const float dx = std::max({0.0f, 12.0f - static_cast<float>(x), static_cast<float>(x) - 35.0f});
                const float dy = std::max({0.0f, 12.0f - static_cast<float>(y), static_cast<float>(y) - 35.0f});
                const float a = std::clamp(12.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                const bool frame = x < 6 || y < 6 || x > 41 || y > 41;
                const std::uint32_t rgb = frame ? 0xD08020u : flat ? 0xF0E8D8u : static_cast<std::uint32_t>(0x40 + x * 3) << 16 | 0x9000u | static_cast<std::uint32_t>(0x40 + y * 3);
                s->pixels[static_cast<std::size_t>(y) * 48 + x] = rgb << 8 | static_cast<std::uint32_t>(std::lround(a * 255));
            }
        return Sprite(s);
    };
    struct Case {
        const char* what;
        bool flat;
        Vec2 size;
        Color colour;
    } cases[] = {
        {"a middle of one colour", true, {150, 110}, Color::White()},
        {"a shaded middle", false, {150, 110}, Color::White()},
        {"a middle of one colour, tinted and faded", true, {121, 171}, Color{1.0f, 0.7f, 0.5f, 0.6f}},
        {"borders that meet", true, {40, 90}, Color::White()},
    };
    std::vector<Sprite> pictures;  // kept, so that no picture takes an earlier one's place
    for (const Case& c : cases) {
        const Sprite pic = pictures.emplace_back(card(c.flat));
        auto item = [&](Vec2 size) {
            DrawItem it = Item(pic, 0, 0, c.colour);
            it.size = size;
            it.owner = owner;
            return it;
        };
        auto frame = [&](const DrawItem& it) {
            DrawList list;
            list.background = Color::Rgb(0x808080);
            list.items = {it};
            renderer_->Draw(&world, list, {0, 0, kW, kH});
            std::vector<std::uint32_t> px(kW * kH);
            SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB888, px.data(), kW * 4);
            renderer_->EndFrame();
            return px;
        };
        // Growing into its size, then held there until it is baked.
        std::vector<std::uint32_t> moving;
        for (int i = 8; i >= 0; --i) moving = frame(item({c.size.x - static_cast<float>(i), c.size.y - static_cast<float>(i)}));
        const std::size_t bakes = renderer_->bakedCacheSize();
        std::vector<std::uint32_t> still;
        for (int i = 0; i < 14; ++i) still = frame(item(c.size));
        EXPECT_GT(renderer_->bakedCacheSize(), bakes) << c.what << ": held still, it is baked";
        // On the same pixels, within rounding: it does not jump when it comes to rest.
        EXPECT_LE(MaxDiff(moving, still), 3) << c.what;
        EXPECT_NE(still[static_cast<std::size_t>(100) * kW + 100] & 0xFFFFFF, 0x808080u) << c.what << ": drawn";
    }
}

TEST_F(SoftRender, TheCacheKeepsItsBudgetAndDoesNotRebakeFadesOrMovement) {
    const Sprite pic = Quarters();
    // A steady picture, fading: one bake, modulated, whatever the alpha.
    Frame({Item(pic, 100, 0, Color::White())});
    for (int i = 0; i < 4; ++i) Frame({Item(pic, 100, 0, Color::White())});
    const std::size_t baked = renderer_->bakedCacheSize();
    for (int i = 0; i < 60; ++i) Frame({Item(pic, 100, 0, Color{1, 1, 1, 1 - i / 60.0f})});
    EXPECT_LE(renderer_->bakedCacheSize(), baked + 1) << "a fade bakes no new picture every frame";
    // Scaling and turning every frame: drawn straight, nothing baked for it.
    const std::size_t before = renderer_->bakedCacheSize();
    for (int i = 0; i < 60; ++i) Frame({Item(pic, 60 + i, static_cast<float>(i * 3), Color::White())});
    EXPECT_EQ(renderer_->bakedCacheSize(), before);
    // Many steady pictures, more than the budget holds: the oldest go, the cache stays bounded.
    for (int round = 0; round < 3; ++round)
        for (int size = 20; size < 200; size += 1) {
            auto p = std::make_shared<SpriteData>(*pic);
            for (int i = 0; i < 4; ++i) Frame({Item(p, static_cast<float>(size), 0, Color::White())});
            ASSERT_LE(renderer_->cacheBytes(), sdl::Renderer::kCacheBudget);
        }
}

// Only an opaque plain rectangle over the whole game area hides what was drawn before it.
TEST_F(SoftRender, AWholeScreenOpaqueCoverHidesWhatLiesUnderIt) {
    const Sprite pic = Quarters();
    auto cover = [](Vec2 centre, Vec2 size, float rotation, Color c) {
        DrawItem it;
        it.center = centre;
        it.size = size;
        it.rotation = rotation;
        it.color = c;
        return it;
    };
    const Color blue = Color::Rgb(0x2040A0);
    struct Case {
        const char* what;
        DrawItem item;
        bool hides;
    } cases[] = {
        {"opaque, the whole area", cover({100, 100}, {200, 200}, 0, blue), true},
        {"opaque, larger than the area", cover({100, 100}, {260, 300}, 0, blue), true},
        {"half transparent", cover({100, 100}, {200, 200}, 0, blue.WithAlpha(0.5f)), false},
        {"a pixel short", cover({100, 100}, {199, 200}, 0, blue), false},
        {"turned", cover({100, 100}, {400, 400}, 10, blue), false},
    };
    for (const Case& c : cases) {
        auto px = Frame({Item(pic, 120, 0, Color::White()), c.item});
        EXPECT_EQ(renderer_->drawnItems(), c.hides ? 1u : 2u) << c.what;
        if (c.hides) {
            EXPECT_EQ(px[static_cast<std::size_t>(70) * kW + 70] & 0xFFFFFF, 0x2040A0u) << c.what;
        }
    }
}

// More on screen than the cache's budget holds: pictures that find no room are drawn without a
// bake, and a text is still drawn.
TEST_F(SoftRender, ATextIsDrawnWhenTheBudgetIsFullOfWhatIsOnScreen) {
    ASSERT_EQ(TTF_Init(), 0);
    ttf_ = true;
    std::string error;
    ASSERT_TRUE(fonts_->Load(sdl::FontFiles::Find(), error)) << error;
    std::vector<DrawItem> items;
    const std::size_t perPicture = 190 * 190 * 4;
    for (std::size_t i = 0; i < sdl::Renderer::kCacheBudget / perPicture + 10; ++i)
        items.push_back(Item(std::make_shared<SpriteData>(*Quarters()), 190, 0, Color::White()));
    DrawItem text;
    text.kind = DrawItem::Kind::Text;
    text.text = "88";
    text.fontPx = 60;
    text.bold = true;
    text.center = {100, 100};
    text.color = Color::White();
    items.push_back(text);
    std::vector<std::uint32_t> px;
    for (int i = 0; i < 5; ++i) px = Frame(items);
    EXPECT_LE(renderer_->cacheBytes(), sdl::Renderer::kCacheBudget + 64 * 1024) << "only the text may go over";
    int white = 0;
    for (int y = 80; y < 120; ++y)
        for (int x = 70; x < 130; ++x) white += (px[static_cast<std::size_t>(y) * kW + x] & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 50) << "the text is drawn";
}

// A blended plain rectangle (the dim behind a dialog, confetti) is filled by our own loop:
// it lands on the same pixels as SDL's own fill would, with the game area set in bars and
// with a clip.
TEST_F(SoftRender, ABlendedRectangleCoversWhatSdlsFillCovers) {
    struct Case {
        const char* what;
        Vec2 centre, size;
        bool clipped;
        Rect clip;
    } cases[] = {
        {"inside, at fractions of pixels", {60.3f, 50.7f}, {41.5f, 30.2f}, false, {}},
        {"over the area's edges", {10, 170}, {90, 60}, false, {}},
        {"larger than the area", {80, 90}, {400, 500}, false, {}},
        {"clipped", {80, 90}, {120, 100}, true, {50.5f, 60.2f, 40, 30}},
    };
    const sdl::GameArea area{20, 10, 160, 180};
    for (const Case& c : cases) {
        DrawItem it;
        it.center = c.centre;
        it.size = c.size;
        it.color = Color{0.8f, 0.3f, 0.1f, 0.45f};
        it.clipped = c.clipped;
        it.clip = c.clip;
        DrawList list;
        list.background = Color::Rgb(0x406080);
        list.items = {it};
        std::vector<std::uint32_t> ours(kW * kH), sdls(kW * kH);
        renderer_->Draw(nullptr, list, area);
        SDL_RenderSetViewport(sdl_, nullptr);  // pixels are read from the viewport
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB888, ours.data(), kW * 4);
        renderer_->EndFrame();
        // The same frame without the rectangle, then SDL fills it.
        list.items.clear();
        renderer_->Draw(nullptr, list, area);
        SDL_Rect vp{area.x, area.y, area.w, area.h};
        SDL_RenderSetViewport(sdl_, &vp);
        if (c.clipped) {
            SDL_Rect cr{static_cast<int>(std::floor(c.clip.x)), static_cast<int>(std::floor(c.clip.y)),
                        static_cast<int>(std::ceil(c.clip.x + c.clip.w)) - static_cast<int>(std::floor(c.clip.x)),
                        static_cast<int>(std::ceil(c.clip.y + c.clip.h)) - static_cast<int>(std::floor(c.clip.y))};
            SDL_RenderSetClipRect(sdl_, &cr);
        }
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, 204, 77, 26, 115);
        SDL_FRect rc{c.centre.x - c.size.x / 2, c.centre.y - c.size.y / 2, c.size.x, c.size.y};
        SDL_RenderFillRectF(sdl_, &rc);
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_RenderSetViewport(sdl_, nullptr);
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB888, sdls.data(), kW * 4);
        renderer_->EndFrame();
        int differ = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) differ += (ours[i] & 0xFFFFFF) != (sdls[i] & 0xFFFFFF);
        EXPECT_EQ(differ, 0) << c.what;
        const auto at = static_cast<std::size_t>(area.y + static_cast<int>(c.centre.y)) * kW + static_cast<std::size_t>(area.x + static_cast<int>(c.centre.x));
        EXPECT_NE(ours[at] & 0xFFFFFF, 0x406080u) << c.what << ": it is drawn";
    }
}

// ---------------------------------------------------------------- the software loops

namespace {
// A picture that is clear around an off-centre shape: a disc and a bar in four colours with
// soft edges, so that a drawing cut to too small a hull, turned the wrong way or sampled off
// the grid shows against a plain bilinear drawing.
std::vector<std::uint32_t> Shape(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0u);
    const std::uint32_t colours[4] = {0xE0403000u, 0x30C05000u, 0x3050E000u, 0xF0E04000u};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(w) * 0.35f;
            const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(h) * 0.4f;
            const float disc = static_cast<float>(w) * 0.25f - std::sqrt(dx * dx + dy * dy);
            const bool bar = y > h * 3 / 4 && y < h * 3 / 4 + 3 && x > w / 2;
            const float a = bar ? 1.0f : std::clamp(disc / 3, 0.0f, 1.0f);
            if (a <= 0) continue;
            px[static_cast<std::size_t>(y) * w + x] =
                colours[(y * 2 / h) * 2 + x * 2 / w] | static_cast<std::uint32_t>(std::lround(a * 255));
        }
    return px;
}

// What DrawTurned should draw, in floating point over every pixel of the target.
void ReferenceTurned(std::vector<std::uint32_t>& dst, int tw, int th, const std::vector<std::uint32_t>& src, int w, int h,
                     float cx, float cy, float sx, float sy, float deg, sdl::soft::Tint tint) {
    const float r = deg * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
    auto texel = [&](int x, int y, int ch) -> float {  // premultiplied, 0-1; ch 0 = alpha
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        const std::uint32_t q = src[static_cast<std::size_t>(y) * w + x];
        const float a = static_cast<float>(q & 255) / 255;
        return ch == 0 ? a : static_cast<float>(q >> (32 - 8 * ch) & 255) / 255 * a;
    };
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float u = (dx * cs - dy * sn + sx / 2) * static_cast<float>(w) / sx - 0.5f;
            const float v = (dx * sn + dy * cs + sy / 2) * static_cast<float>(h) / sy - 0.5f;
            const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
            const float fx = u - static_cast<float>(x0), fy = v - static_cast<float>(y0);
            float s[4];
            for (int ch = 0; ch < 4; ++ch)
                s[ch] = (texel(x0, y0, ch) * (1 - fx) + texel(x0 + 1, y0, ch) * fx) * (1 - fy) +
                        (texel(x0, y0 + 1, ch) * (1 - fx) + texel(x0 + 1, y0 + 1, ch) * fx) * fy;
            const float ta = static_cast<float>(tint.a) / 255, a = s[0] * ta;
            if (a <= 0) continue;
            const float k[3] = {static_cast<float>(tint.r) / 255, static_cast<float>(tint.g) / 255, static_cast<float>(tint.b) / 255};
            std::uint32_t& d = dst[static_cast<std::size_t>(y) * tw + x];
            std::uint32_t out = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const float under = static_cast<float>(d >> (16 - 8 * ch) & 255) / 255;
                const float c = std::min(1.0f, s[ch + 1] * k[ch] * ta + under * (1 - a));
                out |= static_cast<std::uint32_t>(std::lround(c * 255)) << (16 - 8 * ch);
            }
            d = out;
        }
}

std::vector<std::uint32_t> Backdrop(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(x * 255 / w) << 16 | static_cast<std::uint32_t>(y * 255 / h) << 8 | 0x60u;
    return px;
}

int ChannelDiff(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int sh : {0, 8, 16}) worst = std::max(worst, std::abs(static_cast<int>(a >> sh & 255) - static_cast<int>(b >> sh & 255)));
    return worst;
}
}  // namespace

// Turned, scaled, tinted and clipped: the fixed-point loop, visiting only the rows' spans
// inside the picture's hull, draws what a plain floating-point bilinear drawing of every pixel
// draws, within rounding.
TEST(SoftBlit, ATurnedPictureLooksLikeAPlainBilinearDrawingOfIt) {
    constexpr int W = 160, H = 140;
    struct Case {
        const char* what;
        int pw, ph;
        float cx, cy, sx, sy, deg;
        sdl::soft::Tint tint;
        sdl::soft::Box clip;
    } cases[] = {
        {"upright, its own size", 64, 64, 80, 70, 64, 64, 0, {}, {0, 0, W, H}},
        {"enlarged and turned", 64, 48, 80, 70, 150, 110, 33, {}, {0, 0, W, H}},
        {"shrunk, turned back, tinted and faded", 128, 128, 70, 60, 50, 50, -71, {255, 180, 40, 140}, {0, 0, W, H}},
        {"a quarter turn, half off the left and top", 64, 64, 10, 5, 90, 70, 90, {}, {0, 0, W, H}},
        {"turned, clipped to a window", 64, 64, 80, 70, 140, 140, 200, {90, 255, 200, 255}, {30, 40, 120, 95}},
        {"a thin picture, nearly edge on", 64, 64, 80, 70, 150, 6, 12, {}, {0, 0, W, H}},
        {"upright, stretched unevenly, tinted, faded and clipped", 64, 48, 80, 70, 130, 61, 0, {200, 120, 255, 180}, {10, 10, 150, 100}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> pic = Shape(c.pw, c.ph);
        std::vector<std::uint32_t> fast = Backdrop(W, H), want = fast;
        const sdl::soft::Prepared p = sdl::soft::Prepare(pic.data(), c.pw, c.ph);
        sdl::soft::DrawTurned({fast.data(), W, W, H, false}, c.clip, p, c.cx, c.cy, c.sx, c.sy, c.deg, c.tint);
        std::vector<std::uint32_t> all = want;
        ReferenceTurned(all, W, H, pic, c.pw, c.ph, c.cx, c.cy, c.sx, c.sy, c.deg, c.tint);
        for (int y = c.clip.y0; y < c.clip.y1; ++y)
            for (int x = c.clip.x0; x < c.clip.x1; ++x) want[static_cast<std::size_t>(y) * W + x] = all[static_cast<std::size_t>(y) * W + x];
        const std::vector<std::uint32_t> back = Backdrop(W, H);
        int worst = 0, changed = 0;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            worst = std::max(worst, ChannelDiff(fast[i], want[i]));
            changed += fast[i] != back[i];
        }
        EXPECT_LE(worst, 3) << c.what;
        EXPECT_GT(changed, 20) << c.what << ": something is drawn";
        if (c.deg != 0) continue;
        // Upright, the same picture drawn through a tap per column and row (the way a
        // nine-slice is stretched), and made into a bake that is then laid over the backdrop,
        // looks the same.
        const int x0 = std::max(c.clip.x0, static_cast<int>(std::ceil(c.cx - c.sx / 2 - 0.5f)));
        const int x1 = std::min(c.clip.x1, static_cast<int>(std::ceil(c.cx + c.sx / 2 - 0.5f)));
        const int y0 = std::max(c.clip.y0, static_cast<int>(std::ceil(c.cy - c.sy / 2 - 0.5f)));
        const int y1 = std::min(c.clip.y1, static_cast<int>(std::ceil(c.cy + c.sy / 2 - 0.5f)));
        std::vector<sdl::soft::Tap> cols, rows;
        for (int x = x0; x < x1; ++x)
            cols.push_back(sdl::soft::TapAt((static_cast<float>(x) + 0.5f - (c.cx - c.sx / 2)) * static_cast<float>(c.pw) / c.sx - 0.5f, c.pw));
        for (int y = y0; y < y1; ++y)
            rows.push_back(sdl::soft::TapAt((static_cast<float>(y) + 0.5f - (c.cy - c.sy / 2)) * static_cast<float>(c.ph) / c.sy - 0.5f, c.ph));
        std::vector<std::uint32_t> upright = back, bake(cols.size() * rows.size()), baked = back;
        sdl::soft::DrawUpright({upright.data(), W, W, H, false}, x0, y0, cols, rows, p, c.tint);
        sdl::soft::ResampleUpright(bake.data(), cols, rows, p, c.tint);
        for (std::size_t j = 0; j < rows.size(); ++j)
            for (std::size_t i = 0; i < cols.size(); ++i) {
                const std::uint32_t s = bake[j * cols.size() + i], a = s >> 24;
                std::uint32_t& d = baked[(static_cast<std::size_t>(y0) + j) * W + static_cast<std::size_t>(x0) + i];
                std::uint32_t out = 0;
                for (int sh : {0, 8, 16}) out |= ((s >> sh & 255) * a + (d >> sh & 255) * (255 - a) + 127) / 255 << sh;
                d = out;
            }
        // (Only the pixels whose centres lie in the drawn rectangle are drawn this way: the half
        // pixel of fading edge beyond it is left out, as a bake of that size leaves it out.)
        int worstUpright = 0, worstBake = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x);
                worstUpright = std::max(worstUpright, ChannelDiff(upright[i], want[i]));
                worstBake = std::max(worstBake, ChannelDiff(baked[i], want[i]));
            }
        EXPECT_LE(worstUpright, 3) << c.what << ", through taps";
        EXPECT_LE(worstBake, 3) << c.what << ", baked";
    }
}

// A blended plain rectangle goes through our own loop: the same pixels as SDL's blended fill,
// on both kinds of window surface, cut by the surface and a clip.
TEST(SoftBlit, ABlendedFillIsSdlsOwnToTheBit) {
    constexpr int W = 90, H = 70;
    struct Case {
        const char* what;
        SDL_Rect rect;
        SDL_Rect clip;  // w 0: none
        sdl::soft::Tint colour;
    } cases[] = {
        {"inside, half strong", {10, 12, 40, 30}, {0, 0, 0, 0}, {200, 40, 90, 128}},
        {"over every edge, faint", {-20, -10, 200, 200}, {0, 0, 0, 0}, {10, 250, 120, 7}},
        {"clipped, nearly opaque", {5, 5, 80, 60}, {20, 15, 30, 25}, {255, 255, 255, 254}},
        {"a single pixel", {89, 69, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 99}},
    };
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
        for (const Case& c : cases) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, format);
            ASSERT_NE(s, nullptr);
            const std::vector<std::uint32_t> back = Backdrop(W, H);
            auto fill = [&] {
                for (int y = 0; y < H; ++y)
                    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, back.data() + static_cast<std::size_t>(y) * W, W * 4);
                if (format == SDL_PIXELFORMAT_ARGB8888)
                    for (int i = 0; i < W * H; ++i) static_cast<std::uint32_t*>(s->pixels)[i] |= static_cast<std::uint32_t>(i % 7 * 30) << 24;
            };
            fill();
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
            ASSERT_NE(r, nullptr);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
            if (c.clip.w > 0) SDL_RenderSetClipRect(r, &c.clip);
            SDL_RenderFillRect(r, &c.rect);
            SDL_RenderPresent(r);
            std::vector<std::uint32_t> sdlPx(static_cast<const std::uint32_t*>(s->pixels), static_cast<const std::uint32_t*>(s->pixels) + W * H);
            SDL_DestroyRenderer(r);
            fill();
            const sdl::soft::Box clip = c.clip.w > 0 ? sdl::soft::Box{c.clip.x, c.clip.y, c.clip.x + c.clip.w, c.clip.y + c.clip.h}
                                                     : sdl::soft::Box{0, 0, W, H};
            sdl::soft::FillBlend({static_cast<std::uint32_t*>(s->pixels), s->pitch / 4, W, H, format == SDL_PIXELFORMAT_ARGB8888},
                                 {c.rect.x, c.rect.y, c.rect.x + c.rect.w, c.rect.y + c.rect.h}, clip, c.colour);
            int differ = 0;
            for (int i = 0; i < W * H; ++i) differ += static_cast<const std::uint32_t*>(s->pixels)[i] != sdlPx[static_cast<std::size_t>(i)];
            EXPECT_EQ(differ, 0) << c.what << (format == SDL_PIXELFORMAT_RGB888 ? " (RGB888)" : " (ARGB8888)");
            SDL_FreeSurface(s);
        }
}
