// The software renderer's two ways of drawing a picture must look alike: what keeps its size,
// turn and colour is baked once and copied, what is animating is sampled straight into the
// window's surface. And its cache stays within its budget without rebuilding what stays drawn.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Renderer.h"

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
