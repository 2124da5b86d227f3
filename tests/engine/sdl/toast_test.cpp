// The toast over the game (what the host tells the player) fits whatever it is given: the real
// game's still menu under SDL's dummy video driver with the software renderer, a toast shown
// over it, and what the window shows compared with the game drawn afresh without it. Every
// pixel the toast changes lies inside its box, the box inside the screen's width, and its text
// inside the box: a long word (a file's whole path) and many lines (the leaderboard) included.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "scene/GameApp.h"
#include "support/Offscreen.h"
#include "support/TempDir.h"

namespace {

struct ToastCase {
    const char* name;
    std::string text;
};
void PrintTo(const ToastCase& c, std::ostream* os) { *os << c.name; }

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    bool empty() const { return right < 0; }
};

class Toast : public ::testing::TestWithParam<ToastCase> {
protected:
    static constexpr int kW = 360, kH = 640;
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(backend.Start(support::DummyWindow(kW, kH), err)) << err;
        scene::GameAppOptions go;
        go.dataDir = data / "data";
        go.seed = 2;
        app = support::GameOn(backend, go);
        Frames(90);  // the menu's entrance; then it holds still
    }
    void TearDown() override {
        backend.Stop();
        app.reset();
    }
    void Frames(int n) { support::Frames(backend, *app, n); }

    support::TempDir data{"toast"};
    engine::sdl::Backend backend;
    std::unique_ptr<scene::GameApp> app;
};

TEST_P(Toast, StaysInsideItsBoxOnTheScreen) {
    backend.ShowToast(GetParam().text, 10);
    // Past its fade-in (a fifth of a second by the clock).
    const Uint64 until = SDL_GetTicks64() + 300;
    while (SDL_GetTicks64() < until) Frames(1);
    Frames(1);
    std::vector<std::uint32_t> shown = support::OnScreen(), plain = support::DrawnAfresh(kW, kH);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kW) * kH);
    ASSERT_EQ(plain.size(), shown.size());

    // The changed pixels are the toast's box; the bright ones its white text.
    Box changed, text;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint32_t p = shown[static_cast<std::size_t>(y) * kW + x];
            if (p == plain[static_cast<std::size_t>(y) * kW + x]) continue;
            changed.Add(x, y);
            if ((p >> 16 & 255) > 200 && (p >> 8 & 255) > 200 && (p & 255) > 200) text.Add(x, y);
        }
    ASSERT_FALSE(changed.empty()) << "no toast was drawn";
    ASSERT_FALSE(text.empty()) << "the toast shows no text";
    // The box: 90 % of the width, centred, and no taller than a third of the screen.
    EXPECT_GE(changed.left, kW * 5 / 100 - 1);
    EXPECT_LE(changed.right, kW * 95 / 100 + 1);
    EXPECT_LE(changed.bottom - changed.top, kH / 3);
    // The text inside it, clear of its edges.
    EXPECT_GT(text.left, changed.left + 2);
    EXPECT_LT(text.right, changed.right - 2);
    EXPECT_GT(text.top, changed.top + 2);
    EXPECT_LT(text.bottom, changed.bottom - 2);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Toast,
    ::testing::Values(
        ToastCase{"one_line", "Thank you! The store's rating page would open here."},
        ToastCase{"a_file_in_the_data_folder",
                  "Shared: the screenshot is saved in the data folder as shared/qorb-block-20261224-101500.png"},
        ToastCase{"a_whole_long_path",
                  "Shared: the screenshot is saved as /home/somebody/.local/share/qorb-block/shared/"
                  "qorb-block-20261224-101500-2.png"},
        ToastCase{"the_leaderboard",
                  "Leaderboard, best scores:\n1.  1048576   2026-12-24 10:15\n2.  524288   2026-12-23 09:01\n"
                  "3.  65536   2026-12-22 21:40\n4.  8192   2026-12-20 08:00\n5.  1024   2026-12-19 18:30"}),
    [](const ::testing::TestParamInfo<ToastCase>& info) { return std::string(info.param.name); });

}  // namespace
