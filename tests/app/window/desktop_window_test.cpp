// The window on a desktop, in an X server of the test's own: once bare (no window manager, on a
// portrait screen, where nobody carries out SDL's requests for fullscreen) and once with openbox
// (a landscape screen, where a window has a frame). F11 fills the screen and gives the window
// back; the window opens again exactly where it was closed, and not at a place mostly off the
// screen; a resized window is laid out again and keeps a readable size; another window taking
// the focus pauses play. And without any display the game says so instead of running unseen.
#include <algorithm>

#include "Rig.h"

namespace {

using namespace rig;
namespace fs = std::filesystem;
using nlohmann::json;

struct Desktop {
    const char* name;
    int width, height;
    bool windowManager;
};
void PrintTo(const Desktop& d, std::ostream* os) { *os << d.name; }

class DesktopWindow : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        dir = (fs::temp_directory_path() / ("qorb-desktop-" + std::to_string(::getpid()) + "-" + GetParam().name)).string();
        fs::remove_all(dir);
        fs::create_directories(data());
        std::string why = x.Start(dir, GetParam().width, GetParam().height, GetParam().windowManager);
        if (!why.empty()) GTEST_SKIP() << "no X server for the real window: " << why;
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
        else std::fprintf(stderr, "the runs' logs and states are kept in %s\n", dir.c_str());
    }
    std::string data() const { return dir + "/data"; }
    std::string Name(const std::string& run) const { return std::string(GetParam().name) + "-" + run; }

    static bool Menu(const json& s) { return Shows(s, "MenuPanel") && s["controls"].contains("MenuPanel.OnStartGame"); }
    // Polls the window's place until `done` holds; the last place seen.
    static xtools::Box WaitPlace(Game& g, const std::function<bool(const xtools::Box&)>& done, double seconds = 30) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        xtools::Box b = g.Geometry();
        while (!done(b) && Clock::now() < end) {
            Pause(0.05);
            b = g.Geometry();
        }
        return b;
    }
    static std::string Text(const xtools::Box& b) {
        return std::to_string(b.width) + "x" + std::to_string(b.height) + " at " + std::to_string(b.x) + "," +
               std::to_string(b.y);
    }
    // The window is whole on the screen.
    bool OnScreen(const xtools::Box& b) const {
        return b.width > 0 && b.x >= 0 && b.y >= 0 && b.x + b.width <= x.width() && b.y + b.height <= x.height();
    }

    std::string dir;
    XServer x;
};

TEST_P(DesktopWindow, F11FillsTheScreenAndGivesTheWindowBackWhichOpensAgainWhereItWas) {
    xtools::Box windowed;
    {
        Game g(x, dir, data(), Name("first"));
        ASSERT_NO_FATAL_FAILURE(g.Launch());
        ASSERT_FALSE(g.WaitFor(Menu, "the menu").is_null());
        windowed = WaitPlace(g, [&](const xtools::Box& b) { return OnScreen(b); });
        ASSERT_TRUE(OnScreen(windowed)) << Text(windowed);

        g.Key("F11");
        const xtools::Box screen{0, 0, x.width(), x.height()};
        xtools::Box full = WaitPlace(g, [&](const xtools::Box& b) { return b == screen; });
        EXPECT_EQ(full, screen) << "fullscreen is " << Text(full);
        // The game draws for the window it has: as tall as the screen, within its width.
        json s = g.WaitFor([&](const json& s) { return s["screen"][1] == x.height(); }, "the game laid out for the screen", 30);
        ASSERT_FALSE(s.is_null());
        EXPECT_LE(s["screen"][0].get<int>(), x.width());
        EXPECT_EQ(s["layout"], x.width() > x.height() ? "wide" : "authored");
        g.Shot("fullscreen", true);

        g.Key("F11");
        xtools::Box back = WaitPlace(g, [&](const xtools::Box& b) { return b == windowed; });
        EXPECT_EQ(back, windowed) << "back from fullscreen: " << Text(back) << ", was " << Text(windowed);
        ASSERT_FALSE(g.WaitFor([&](const json& s) { return s["screen"][1] == windowed.height; }, "the game laid out again", 30)
                         .is_null());
        g.Shot("windowed", true);

        // Closed while fullscreen: the window's own place is what is kept.
        g.Key("F11");
        WaitPlace(g, [&](const xtools::Box& b) { return b == screen; });
        g.RequestClose();
        EXPECT_EQ(g.Exit(), 0) << ReadFile(g.log());
    }
    json kept = json::parse(ReadFile(data() + "/window.json"), nullptr, false);
    ASSERT_TRUE(kept.is_object()) << ReadFile(data() + "/window.json");
    EXPECT_EQ(kept["width"], windowed.width);
    EXPECT_EQ(kept["height"], windowed.height);

    // Twice more: each start opens the window where the last one closed it, not a title bar's
    // height lower each time.
    for (const char* run : {"second", "third"}) {
        SCOPED_TRACE(run);
        Game g(x, dir, data(), Name(run));
        ASSERT_NO_FATAL_FAILURE(g.Launch());
        ASSERT_FALSE(g.WaitFor(Menu, "the menu").is_null());
        xtools::Box at = WaitPlace(g, [&](const xtools::Box& b) { return b == windowed; });
        EXPECT_EQ(at, windowed) << "opened at " << Text(at) << ", closed at " << Text(windowed);
        g.RequestClose();
        EXPECT_EQ(g.Exit(), 0) << ReadFile(g.log());
    }
}

TEST_P(DesktopWindow, APlaceMostlyOffTheScreenIsNotUsedAndOneHalfOnIsBroughtWholeOn) {
    struct Kept {
        const char* what;
        int x, y;
    } places[] = {
        {"120 x 180 points on the screen's corner", x.width() - 120, x.height() - 180},
        {"a quarter over the right edge", x.width() - 405, 40},
    };
    // A first run keeps its window as this desktop frames it; the place is then moved.
    {
        Game g(x, dir, data(), Name("kept"));
        ASSERT_NO_FATAL_FAILURE(g.Launch({"--size", "540x900"}));
        ASSERT_FALSE(g.WaitFor(Menu, "the menu").is_null());
        g.RequestClose();
        EXPECT_EQ(g.Exit(), 0) << ReadFile(g.log());
    }
    json kept = json::parse(ReadFile(data() + "/window.json"), nullptr, false);
    ASSERT_TRUE(kept.is_object());
    for (const Kept& k : places) {
        SCOPED_TRACE(k.what);
        kept["x"] = k.x;
        kept["y"] = k.y;
        std::ofstream(data() + "/window.json") << kept.dump();
        Game g(x, dir, data(), Name(std::string("kept-") + std::to_string(k.x)));
        ASSERT_NO_FATAL_FAILURE(g.Launch());
        ASSERT_FALSE(g.WaitFor(Menu, "the menu").is_null());
        xtools::Box at = WaitPlace(g, [&](const xtools::Box& b) { return OnScreen(b) && b.width == 540; });
        EXPECT_TRUE(OnScreen(at)) << Text(at);
        EXPECT_EQ(at.width, 540);
        g.RequestClose();
        EXPECT_EQ(g.Exit(), 0) << ReadFile(g.log());
    }
}

TEST_P(DesktopWindow, AResizedWindowIsLaidOutAgainAndKeepsAReadableSize) {
    Game g(x, dir, data(), Name("resized"));
    ASSERT_NO_FATAL_FAILURE(g.Launch());
    ASSERT_FALSE(g.WaitFor(Menu, "the menu").is_null());
    struct Size {
        int width, height;
        const char* layout;
    } sizes[] = {{450, 1000, "tall"}, {900, 1000, "wide"}, {540, 960, "authored"}};
    for (const Size& z : sizes) {
        SCOPED_TRACE(std::to_string(z.width) + "x" + std::to_string(z.height));
        g.Resize(z.width, z.height);
        json s = g.WaitFor([&](const json& s) { return s["layout"] == z.layout && s["screen"][1] == z.height; },
                           std::string("the ") + z.layout + " layout", 30);
        ASSERT_FALSE(s.is_null());
        g.Shot(std::string("resized-") + z.layout);
    }
    if (!x.managed()) return;  // without a window manager nobody keeps a window to its sizes
    // The window manager answers the request with the smallest size the window allows.
    g.Resize(200, 300);
    xtools::Box b = WaitPlace(g, [](const xtools::Box& b) { return b.width != 540 || b.height != 960; });
    EXPECT_EQ(b.width, 360) << Text(b);
    EXPECT_EQ(b.height, 480) << Text(b);
}

TEST_P(DesktopWindow, AnotherWindowTakingTheFocusPausesPlay) {
    // Past the tutorial: its scenario played into the data folder.
    int code = -1;
    RunTool({QORB_RUN_BINARY, "--data", data(), std::string(QORB_SOURCE_DIR) + "/tests/scenarios/tutorial.json"}, {}, &code);
    ASSERT_EQ(code, 0);
    Game g(x, dir, data(), Name("focus"));
    ASSERT_NO_FATAL_FAILURE(g.Launch());
    json s = g.WaitFor(Menu, "the menu");
    ASSERT_FALSE(s.is_null());
    g.Press(s, "MenuPanel.OnStartGame");
    s = g.Until([&](const json& s) { g.TapCell(s, 3, 2); },
                [](const json& s) { return s["status"] == "RUN" && s["paused"] == false && !s["falling"].is_null(); }, "play");
    ASSERT_FALSE(s.is_null());

    xtools::OtherWindow other(x.display());
    ASSERT_TRUE(other.shown());
    s = g.WaitFor([](const json& s) { return Shows(s, "PausePanel") && s["paused"] == true; }, "the pause dialog", 30);
    ASSERT_FALSE(s.is_null());
    EXPECT_EQ(s["background"], false) << "the window stays on screen, showing the dialog";
    EXPECT_EQ(s["status"], "PAUSE");
    g.Shot("focus-lost", true);
}

// Without a display the game does not run unseen: it says so, names --headless and ends.
TEST(WithoutADisplay, TheGameSaysThereIsNoneSuggestsHeadlessAndEnds) {
    const std::string dir = (fs::temp_directory_path() / ("qorb-nodisplay-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    const std::string log = dir + "/log";
    pid_t pid = Spawn({QORB_BLOCK_BINARY, "--data", dir + "/data", "--mute"},
                      {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + dir, "ASAN_OPTIONS=detect_leaks=0"}, log);
    ASSERT_GT(pid, 0);
    int code = WaitExit(pid, 30);
    if (code < 0) Stop(pid);
    const std::string said = ReadFile(log);
    EXPECT_EQ(code, 1) << said;
    EXPECT_NE(said.find("no display"), std::string::npos) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line, nothing else: " << said;
    EXPECT_FALSE(fs::exists(dir + "/data/prefs.json")) << "nothing was played";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopWindow,
                         ::testing::Values(Desktop{"bare", 1080, 1920, false}, Desktop{"openbox", 1920, 1080, true}),
                         [](const ::testing::TestParamInfo<Desktop>& i) { return std::string(i.param.name); });

}  // namespace
