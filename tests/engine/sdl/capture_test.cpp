// Screen capture through the real backend (offscreen, software renderer): utils' pictures, the
// JPEG writer and the share action all read the same drawn frame, and a write that fails leaves
// the old file alone.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "bridge/TavrelNativeInstance.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "host/RecordingHost.h"
#include "persistence/GameUser.h"
#include "presentation/utils.h"
#include "scene/BoardPictures.h"
#include "scene/GameApp.h"
#include "screens/ShareFlow.h"
#include "support/Boards.h"
#include "support/Offscreen.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Near(std::uint32_t rgba, Color c, int tol) {
    auto ch = [](std::uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
    auto want = [](float f) { return static_cast<int>(std::lround(f * 255)); };
    return std::abs(ch(rgba, 24) - want(c.r)) <= tol && std::abs(ch(rgba, 16) - want(c.g)) <= tol &&
           std::abs(ch(rgba, 8) - want(c.b)) <= tol;
}

std::uint32_t SurfacePixel(SDL_Surface* s, int x, int y) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0);
    std::uint32_t p = 0;
    std::memcpy(&p, static_cast<Uint8*>(c->pixels) + y * c->pitch + x * 4, 4);
    SDL_FreeSurface(c);
    return p;
}

// The game behind the offscreen backend, a board of known blocks stored and play started.
class SdlCapture : public ::testing::Test {
protected:
    static constexpr int kIndex = 4;  // the blocks show 32
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(backend.Start(support::Offscreen(360, 640), err)) << err;
        scene::GameAppOptions go;
        go.dataDir = dir + "/data";
        go.seed = 3;
        go.storedUser = [](GameUser& u) {
            u.guideStep = 6;
            for (int lane = 0; lane < 6; lane += 2) u.LocalAllGOInfo.push_back(support::Cell(7, lane, std::to_string(2 << kIndex)));
        };
        app = support::GameOn(backend, go);
        app->RunFor(0.5);
    }
    void TearDown() override {
        app.reset();
        backend.Stop();
    }
    // From the menu into play: the start tap drops the first block into the free lane 3.
    void StartGame() {
        ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
        app->RunFor(0.5);
        app->TapBoard(scene::GameApp::CellCentre(2, 3));
        app->RunFor(0.5);
    }
    // A square of the screen inside the tile of a board cell, beside its label.
    Rect TileRect(int row, int lane) const {
        Vec2 p = app->BoardToScreen(scene::GameApp::CellCentre(row, lane) + Vec2{-0.4f, 0.4f});
        return {std::floor(p.x) - 2, std::floor(p.y) - 2, 5, 5};
    }

    support::TempDir tmp{"capture"};
    const std::string dir = tmp.path();
    sdl::Backend backend;
    std::unique_ptr<scene::GameApp> app;
};

TEST_F(SdlCapture, PicturesOfTheScreenShowWhatIsDrawnAndOffScreenRectanglesGiveNone) {
    StartGame();
    Sprite tile = utils::CaptureScreenshot({}, TileRect(7, 2));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->width, 5);
    EXPECT_EQ(tile->height, 5);
    EXPECT_TRUE(Near(tile->pixels[12], scene::BlockColour(kIndex), 6)) << std::hex << tile->pixels[12];
    // The empty cell beside it is not the block's colour: the rectangle is where it was asked.
    Sprite empty = utils::CaptureScreenshot({}, TileRect(7, 1));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(Near(empty->pixels[12], scene::BlockColour(kIndex), 30));

    int w = backend.screenWidth(), h = backend.screenHeight();
    for (Rect r : {Rect{-1, 0, 4, 4}, Rect{0, 0, 0, 4}, Rect{static_cast<float>(w) - 2, 0, 4, 4},
                   Rect{0, static_cast<float>(h) - 3, 4, 4}})
        EXPECT_EQ(utils::CaptureScreenshot({}, r), nullptr) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    Sprite whole = utils::CaptureScreenshot({}, {0, 0, static_cast<float>(w), static_cast<float>(h)});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->pixels.size(), static_cast<std::size_t>(w) * h);
}

TEST_F(SdlCapture, SaveTextureWritesAJpegAndAFailedWriteKeepsTheOldFile) {
    StartGame();
    Sprite tile = utils::CaptureScreenshot({}, TileRect(7, 4));
    ASSERT_TRUE(tile);
    std::string jpg = dir + "/tile.jpg";
    ASSERT_TRUE(utils::SaveTexture(jpg, tile));
    SDL_Surface* s = IMG_Load(jpg.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 5);
    EXPECT_EQ(s->h, 5);
    EXPECT_TRUE(Near(SurfacePixel(s, 2, 2), scene::BlockColour(kIndex), 16));
    SDL_FreeSurface(s);
    const std::string good = ReadFile(jpg);
    ASSERT_EQ(good.substr(0, 2), "\xFF\xD8");

    // The writer cannot make its temporary file (a folder is in its way): the save fails and
    // the picture saved before is still there, whole.
    std::string blocker = ReplaceFileTemporary(jpg);
    fs::create_directories(blocker + "/inside");
    EXPECT_FALSE(utils::SaveTexture(jpg, tile));
    EXPECT_EQ(ReadFile(jpg), good);
    // Nothing to save keeps it too.
    EXPECT_FALSE(utils::SaveTexture(jpg, nullptr));
    auto broken = std::make_shared<SpriteData>(*tile);
    broken->pixels.pop_back();
    EXPECT_FALSE(utils::SaveTexture(jpg, broken));
    EXPECT_EQ(ReadFile(jpg), good);
    fs::remove_all(blocker);

    // Text files are replaced the same way.
    std::string txt = dir + "/note.txt";
    ASSERT_TRUE(utils::SaveTxt(txt, "kept"));
    fs::create_directories(ReplaceFileTemporary(txt) + "/inside");
    EXPECT_FALSE(utils::SaveTxt(txt, "lost"));
    EXPECT_EQ(ReadFile(txt), "kept");
}

TEST_F(SdlCapture, TheShareActionCapturesTheDrawnScreenAndHandsItToTheShareSheet) {
    host::RecordingHost* rec = app->recorder();
    ASSERT_NE(rec, nullptr);
    using com::tavrel::TavrelNative;
    std::string png = ShareFlow::SharePath();
    ASSERT_TRUE(app->Press("MenuPanel.OnShare"));
    ASSERT_TRUE(app->RunUntil([&] { return rec->CountOf(host::Bridge::Native, TavrelNative::TN_SHOWSHARE) > 0; }, 5));
    std::string msg = rec->CallsOf(host::Bridge::Native, TavrelNative::TN_SHOWSHARE).back().msg;
    EXPECT_NE(msg.find(png), std::string::npos) << msg;
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, backend.screenWidth());
    EXPECT_EQ(s->h, backend.screenHeight());
    // The picture is the drawn menu, not a blank frame: many colours.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < c->h; y += 4)
        for (int x = 0; x < c->w; x += 4) {
            std::uint32_t p = 0;
            std::memcpy(&p, static_cast<Uint8*>(c->pixels) + y * c->pitch + x * 4, 4);
            colours.insert(p);
        }
    EXPECT_GT(colours.size(), 20u);
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
}


// The board's first frame is drawn before anything is baked (its backing in nine slices with a
// flat middle, its cells from one bake made at once): it must look like the frames after it.
TEST_F(SdlCapture, TheBoardsFirstFrameLooksLikeTheBakedOnesAfterIt) {
    StartGame();
    // The board's left half: its frame, lanes 0 to 2 with the blocks of lanes 0 and 2 (the
    // falling block is in lane 3).
    Vec2 a = app->BoardToScreen(scene::GameApp::CellCentre(0, 0) + Vec2{-1.2f, 1.0f});
    Vec2 b = app->BoardToScreen(scene::GameApp::CellCentre(7, 2) + Vec2{0.4f, -1.0f});
    Rect r{std::floor(std::min(a.x, b.x)), std::floor(std::min(a.y, b.y)), std::floor(std::fabs(b.x - a.x)),
           std::floor(std::fabs(b.y - a.y))};
    ASSERT_GT(r.w, 50);
    ASSERT_GT(r.h, 200);
    auto capture = [&] {
        std::vector<std::uint32_t> px;
        EXPECT_TRUE(Application::capturePixels(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                                               static_cast<int>(r.h), px));
        return px;
    };
    const auto first = capture();
    std::vector<std::uint32_t> later;
    for (int i = 0; i < 6; ++i) {
        app->Step();
        backend.Render();
        later = capture();
    }
    ASSERT_EQ(first.size(), later.size());
    ASSERT_FALSE(first.empty());
    int close = 0, worst = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        int d = 0;
        for (int sh : {8, 16, 24}) d = std::max(d, std::abs(static_cast<int>(first[i] >> sh & 255) - static_cast<int>(later[i] >> sh & 255)));
        worst = std::max(worst, d);
        close += d <= 12;
    }
    // Edges are sampled a little differently (slices against a bake); the rest agrees.
    EXPECT_GE(close, static_cast<int>(first.size() * 98 / 100)) << "worst difference " << worst;
}

}  // namespace
