// The saved game through a real window in a real X server (an Xvfb this test starts itself, no
// window manager): the window is created, hidden and shown again before the game's first frame
// (as SDL reports a new window while it is created), the game runs a moment on the menu, the
// window is closed, and the record still holds the saved board.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "support/Boards.h"
#include "support/Offscreen.h"
#include "support/TempDir.h"

using namespace engine;

// The leak checker's scan at exit stops every thread of the process, and the X11 and GL client
// threads a real window brings have crashed that scan now and then; this program turns it off
// (every other test program keeps it).
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

// An X server of our own on a display it chooses itself (-displayfd), so that tests running at
// the same time never share one.
class OwnXServer {
public:
    OwnXServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1280x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~OwnXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Counts what the application is told.
struct AppEvents : ComponentOf<AppEvents> {
    int pauses = 0, resumes = 0, quits = 0, frames = 0;
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
    void OnApplicationQuit() override { ++quits; }
    void Update() override { ++frames; }
};

SDL_Window* TheWindow() {
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// Polls the backend (no game frame) until `done` holds or two seconds have passed.
bool PollUntil(sdl::Backend& b, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < end) {
        b.PollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace

TEST(SdlWindow, TheSavedBoardSurvivesTheWindowsFirstEventsAndTheClose) {
    OwnXServer x;
    if (x.display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb is missing or failed to start)";
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    support::TempDir dir("sdl-window-save");

    scene::GameAppOptions go;
    go.dataDir = dir / "data";
    go.seed = 31;
    go.storedUser = [](GameUser& u) {
        u.guideStep = 6;
        u.MyScorce = 24;
        u.curMaxNum = 16;
        u.LocalAllGOInfo = {support::Cell(7, 2, "8"), support::Cell(7, 3, "16")};
    };
    {
        // As the window program starts: the backend and its window first, then the game.
        sdl::Backend b;
        std::string err;
        ASSERT_TRUE(b.Start(support::SoftwareWindow(360, 640), err)) << err;
        std::unique_ptr<scene::GameApp> game = support::GameOn(b, go);
        scene::GameApp& app = *game;
        auto* events = app.world().CreateObject("events")->AddComponent<AppEvents>();

        SDL_Window* win = TheWindow();
        ASSERT_NE(win, nullptr);
        SDL_HideWindow(win);
        ASSERT_TRUE(PollUntil(b, [&] { return events->pauses > 0; })) << "the X server never reported the window hidden";
        SDL_ShowWindow(win);
        ASSERT_TRUE(PollUntil(b, [&] { return events->resumes > 0; })) << "the X server never reported the window shown";
        EXPECT_EQ(events->frames, 0) << "all of this happened before the game's first frame";

        // The window program's loop for a second on the menu, then the window is closed.
        SDL_Event close{};
        for (int frame = 0; b.PollEvents(); ++frame) {
            if (b.inBackground()) {
                b.WaitEvents(20);
                continue;
            }
            app.world().SetNextInput(b.TakeInput());
            app.world().Step(World::kFixedStep);
            b.Render();
            if (frame == 60) {
                close.type = SDL_QUIT;
                SDL_PushEvent(&close);
            }
            ASSERT_LT(frame, 600) << "the window did not close";
        }
        EXPECT_EQ(events->quits, 1);
        b.Stop();
    }

    // The next launch, headless, in the same data folder.
    scene::GameAppOptions again;
    again.dataDir = go.dataDir;
    scene::GameApp next(again);
    next.Step();
    std::vector<std::string> stored;
    for (const BlockInfo& bi : GameUser::Instance()->LocalAllGOInfo) stored.push_back(bi.num);
    EXPECT_EQ(stored, (std::vector<std::string>{"8", "16"}));
    EXPECT_EQ(GameUser::Instance()->MyScorce, 24);
}
