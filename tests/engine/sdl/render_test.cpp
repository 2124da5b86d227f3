// The backend starts under SDL's dummy video driver with the software renderer and captures a
// frame into a PNG; the board area of the picture shows the colours of the blocks placed there.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/TextMetrics.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/Fonts.h"
#include "persistence/GameUser.h"
#include "scene/BoardPictures.h"
#include "scene/GameApp.h"
#include "screens/GamePanel.h"
#include "support/Boards.h"
#include "support/Offscreen.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

struct Pixel {
    int r, g, b;
};
Pixel At(SDL_Surface* s, int x, int y) {
    Uint32 p = 0;
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&p, row, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return {r, g, b};
}
bool Near(Pixel p, Color c, int tol = 4) {
    return std::abs(p.r - static_cast<int>(std::lround(c.r * 255))) <= tol &&
           std::abs(p.g - static_cast<int>(std::lround(c.g * 255))) <= tol &&
           std::abs(p.b - static_cast<int>(std::lround(c.b * 255))) <= tol;
}
}  // namespace

// The real game, booted with a saved board of known blocks (no two equal neighbours), started
// and given its first tap; then the frame is captured the way the share action captures it.
// With QORB_SHOTS set to a folder, the menu, the game and the pause dialog are saved there too.
TEST(SdlRender, AFrameOfTheGameGoesIntoAPngWithTheBlocksColours) {
    support::TempDir tmp("sdl-render");
    const std::string& dir = tmp.path();
    const char* shots = std::getenv("QORB_SHOTS");
    sdl::Backend b;
    std::string err;
    ASSERT_TRUE(b.Start(support::DummyWindow(360, 640), err)) << err;
    scene::GameAppOptions go;
    go.dataDir = dir + "/data";
    go.seed = 11;
    struct Cell {
        int row, lane, index;  // the block shows 2^(index + 1)
    };
    std::vector<Cell> cells;
    for (int row = 5; row <= 7; ++row)
        for (int lane = 0; lane < 6; ++lane) cells.push_back({row, lane, (row * 6 + lane) % 12});
    go.storedUser = [&](GameUser& u) {
        u.guideStep = 6;
        u.bestRecord = 2048;
        for (const Cell& c : cells) u.LocalAllGOInfo.push_back(support::Cell(c.row, c.lane, std::to_string(1 << (c.index + 1))));
    };
    {
        std::unique_ptr<scene::GameApp> app = support::GameOn(b, go);
        // Frames of the game, the last one drawn and presented as the window app does.
        auto frame = [&](double seconds) { support::RunDrawn(b, *app, seconds); };
        frame(0.5);
        if (shots) Application::CaptureScreenshot(std::string(shots) + "/menu.png");
        ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
        frame(0.5);
        app->TapBoard(scene::GameApp::CellCentre(2, 3));
        frame(0.5);

        std::string png = dir + "/frame.png";
        ASSERT_TRUE(Application::CaptureScreenshot(png));
        if (shots) std::filesystem::copy_file(png, std::string(shots) + "/game.png", std::filesystem::copy_options::overwrite_existing);
        for (const auto& e : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
        SDL_Surface* s = IMG_Load(png.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(s->w, 360);
        EXPECT_EQ(s->h, 640);
        for (const Cell& c : cells) {
            // Beside the label, inside the tile.
            Vec2 p = app->BoardToScreen(scene::GameApp::CellCentre(c.row, c.lane) + Vec2{-0.4f, 0.4f});
            Pixel px = At(s, static_cast<int>(p.x), s->h - 1 - static_cast<int>(p.y));
            EXPECT_TRUE(Near(px, scene::BlockColour(c.index), 6))
                << "row " << c.row << " lane " << c.lane << " shows " << px.r << "," << px.g << "," << px.b;
        }
        SDL_FreeSurface(s);
        if (shots && app->Press("GamePanel.OnPause")) {
            frame(1.0);
            Application::CaptureScreenshot(std::string(shots) + "/pause.png");
        }
        b.Stop();
    }
    // Without a backend there is no capture, and it says so.
    EXPECT_FALSE(Application::CaptureScreenshot(dir + "/none.png"));
}

TEST(SdlRender, TextRunsPickTheFontThatHasTheGlyphs) {
    auto files = sdl::FontFiles::Find();
    ASSERT_FALSE(files.regular.empty()) << "DejaVu Sans is not installed";
    ASSERT_EQ(TTF_Init(), 0);
    {
        sdl::FontSet f;
        std::string err;
        ASSERT_TRUE(f.Load(files, err)) << err;
        EXPECT_EQ(f.FaceFor(U'A', false), sdl::Face::Regular);
        EXPECT_EQ(f.FaceFor(U'Ж', true), sdl::Face::Bold);
        if (f.hasCjk()) {
            EXPECT_EQ(f.FaceFor(U'合', false), sdl::Face::Cjk);
        }
        // Wrapping: a sentence in a narrow box takes several lines, a CJK line breaks between
        // characters, and an explicit line break always starts a new line.
        int w1, h1, w2, h2, w3, h3;
        f.Measure("Merge equal blocks into double the number", 24, false, 0, w1, h1);
        f.Measure("Merge equal blocks into double the number", 24, false, 200, w2, h2);
        EXPECT_LE(w2, 200);
        EXPECT_GE(h2, 3 * h1);
        f.Measure("合并相同的方块得到两倍的数字", 24, false, 120, w3, h3);
        EXPECT_LE(w3, 120);
        EXPECT_GE(h3, 2 * h1);
        f.Measure("DAY\n1", 24, false, 0, w3, h3);
        EXPECT_GE(h3, 2 * h1);
        // A text with bytes that are not UTF-8 still renders.
        SDL_Surface* s = f.Render("ab\xff\xfe" "c", 24, false, 0, 1);
        ASSERT_NE(s, nullptr);
        SDL_FreeSurface(s);
    }
    TTF_Quit();
}

// Each face is one font set to the size asked for: a text comes out the same whichever sizes
// were asked for in between, and in the size asked for.
TEST(SdlRender, ATextIsTheSameWhicheverSizesCameBetween) {
    auto files = sdl::FontFiles::Find();
    ASSERT_FALSE(files.regular.empty()) << "DejaVu Sans is not installed";
    ASSERT_EQ(TTF_Init(), 0);
    {
        sdl::FontSet f;
        std::string err;
        ASSERT_TRUE(f.Load(files, err)) << err;
        auto pixels = [&](const std::string& text, int px, bool bold, int& w, int& h) {
            std::vector<std::uint32_t> out;
            SDL_Surface* s = f.Render(text, px, bold, 0, 1);
            if (!s) return out;
            w = s->w;
            h = s->h;
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
                out.insert(out.end(), row, row + s->w);
            }
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
            return out;
        };
        const std::string texts[] = {"Score 4096", "Счёт 4096", f.hasCjk() ? "得分 4096" : "Best 123456"};
        for (const std::string& text : texts)
            for (bool bold : {false, true}) {
                int w24 = 0, h24 = 0, w48 = 0, h48 = 0, w24b = 0, h24b = 0, w17 = 0, h17 = 0;
                auto first = pixels(text, 24, bold, w24, h24);
                auto big = pixels(text, 48, bold, w48, h48);
                (void)pixels(text, 17, !bold, w17, h17);  // the other face moves too
                auto again = pixels(text, 24, bold, w24b, h24b);
                ASSERT_FALSE(first.empty()) << text;
                EXPECT_EQ(w24b, w24) << text;
                EXPECT_EQ(h24b, h24) << text;
                EXPECT_TRUE(again == first) << text << (bold ? " bold" : "") << ": the pixels differ after other sizes";
                EXPECT_NEAR(static_cast<double>(w48) / w24, 2.0, 0.15) << text;
                EXPECT_NEAR(static_cast<double>(h48) / h24, 2.0, 0.15) << text;
                int mw = 0, mh = 0;
                f.Measure(text, 24, bold, 0, mw, mh);
                EXPECT_EQ(mw, w24) << text;
                EXPECT_EQ(mh, h24) << text;
            }
    }
    TTF_Quit();
}

namespace {
// The engine's advance table is the installed fonts' own (tools/fontmetrics makes it again when
// the fonts change): the widths it gives a line, the line height and a CJK character's em are
// the ones the window draws, so a label sized headless is sized for the window.
TEST(SdlRender, TheEnginesTextMetricsAreTheFontsOwn) {
    auto files = sdl::FontFiles::Find();
    ASSERT_FALSE(files.regular.empty()) << "DejaVu Sans is not installed";
    ASSERT_EQ(TTF_Init(), 0);
    {
        sdl::FontSet f;
        std::string err;
        ASSERT_TRUE(f.Load(files, err)) << err;
        const std::string samples[] = {"0123456789", "BEST", "GAME OVER", "Sonido Desactivado", "Bonus du jour",
                                       "ИГРА ОКОНЧЕНА", "Spielanleitung", "¡Sí! Ça — «va»…"};
        for (bool bold : {false, true})
            for (const std::string& s : samples) {
                int w = 0, h = 0;
                f.Measure(s, 100, bold, 0, w, h);
                EXPECT_NEAR(engine::text::LineWidth(s, 100, bold), w, 0.02 * w + 2)
                    << s << (bold ? " (bold)" : "") << ": run tools/fontmetrics to make engine/FontAdvances.inc again";
                EXPECT_NEAR(engine::text::kLineHeight * 100, h, 2);
            }
        if (f.hasCjk()) {
            int w = 0, h = 0;
            f.Measure("遊び方한국", 100, false, 0, w, h);
            EXPECT_NEAR(engine::text::LineWidth("遊び方한국", 100, false), w, 6);
        }
    }
    TTF_Quit();
}
}  // namespace

namespace {
// Bold CJK text is drawn in a real bold weight where one is installed (Noto Sans CJK Bold), and
// in the regular CJK face where not: never in an emboldened copy of a face with no bold, whose
// strokes run together.
TEST(SdlRender, BoldCjkTextTakesARealBoldWeightOrTheRegularOne) {
    auto files = sdl::FontFiles::Find();
    if (files.cjk.empty()) GTEST_SKIP() << "no CJK font installed";
    ASSERT_EQ(TTF_Init(), 0);
    {
        sdl::FontSet with;
        std::string err;
        ASSERT_TRUE(with.Load(files, err)) << err;
        EXPECT_EQ(with.FaceFor(U'游', true), sdl::Face::CjkBold);
        TTF_Font* bold = with.Font(sdl::Face::CjkBold, 32);
        ASSERT_NE(bold, nullptr);
        if (!files.cjkBold.empty()) {
            EXPECT_NE(std::string(TTF_FontFaceStyleName(bold)).find("Bold"), std::string::npos) << TTF_FontFaceStyleName(bold);
            EXPECT_NE(bold, with.Font(sdl::Face::Cjk, 32));
        }
        // Without the bold weight: the regular CJK face, as it is.
        sdl::FontFiles without = files;
        without.cjkBold.clear();
        sdl::FontSet plain;
        ASSERT_TRUE(plain.Load(without, err)) << err;
        TTF_Font* fallback = plain.Font(sdl::Face::CjkBold, 32);
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(TTF_GetFontStyle(fallback), TTF_STYLE_NORMAL);
        EXPECT_STREQ(TTF_FontFaceFamilyName(fallback), TTF_FontFaceFamilyName(plain.Font(sdl::Face::Cjk, 32)));
        // An unreadable bold file falls back the same way.
        sdl::FontFiles broken = files;
        broken.cjkBold = "/nonexistent/NotoSansCJK-Bold.ttc";
        sdl::FontSet missing;
        ASSERT_TRUE(missing.Load(broken, err)) << err;
        SDL_Surface* s = missing.Render("游戏结束", 32, true, 0, 1);
        ASSERT_NE(s, nullptr);
        SDL_FreeSurface(s);
        EXPECT_STREQ(TTF_FontFaceFamilyName(missing.Font(sdl::Face::CjkBold, 32)), TTF_FontFaceFamilyName(missing.Font(sdl::Face::Cjk, 32)));
    }
    TTF_Quit();
}
}  // namespace
