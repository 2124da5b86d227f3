// The backend starts under SDL's dummy video driver with the software renderer and captures a
// frame into a PNG; the board area of the picture shows the colours of the blocks placed there.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/DemoScene.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/Fonts.h"

using namespace engine;

namespace {
std::string TempDir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("qorb-sdl-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d.string();
}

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

TEST(SdlRender, AFrameOfTheBoardGoesIntoAPngWithTheBlocksColours) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string dir = TempDir("render");
    World w;
    sdl::Backend b;
    sdl::BackendOptions o;
    o.width = 360;
    o.height = 640;
    o.software = true;
    o.audio = false;
    std::string err;
    ASSERT_TRUE(b.Start(w, o, err)) << err;
    demo::Build(w);
    for (int i = 0; i < 3; ++i) {
        b.PollEvents();
        w.SetNextInput(b.TakeInput());
        w.StepFixed();
        b.Render();
    }
    std::string png = dir + "/frame.png";
    ASSERT_TRUE(Application::CaptureScreenshot(png));
    EXPECT_FALSE(std::filesystem::exists(png + ".tmp"));
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 360);
    EXPECT_EQ(s->h, 640);
    Camera* cam = w.mainCamera();
    ASSERT_NE(cam, nullptr);
    // Resting blocks of known numbers: look beside the label, inside the picture.
    int checked = 0;
    for (auto& root : w.roots())
        if (root->name() == "Board")
            for (auto& ch : root->children()) {
                auto* sr = ch->GetComponent<SpriteRenderer>();
                if (!sr || ch->name().rfind("Block", 0) != 0 || ch->GetComponent<demo::Faller>()) continue;
                Vec3 p = cam->WorldToScreenPoint(ch->position() + Vec3{-0.42f, 0.42f, 0});
                Pixel px = At(s, static_cast<int>(p.x), 640 - 1 - static_cast<int>(p.y));
                EXPECT_TRUE(Near(px, sr->color)) << ch->name() << " shows " << px.r << "," << px.g << "," << px.b;
                ++checked;
            }
    EXPECT_GE(checked, 12);
    // The background shows between the board and the top.
    EXPECT_TRUE(Near(At(s, 5, 300), cam->backgroundColor));
    SDL_FreeSurface(s);
    b.Stop();
    // Without a backend the capture says it failed.
    EXPECT_FALSE(Application::CaptureScreenshot(dir + "/none.png"));
    std::filesystem::remove_all(dir);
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
