// The real program, started the way a player starts it: qorb-block in its own X server (Xvfb, no
// window manager) with a fresh data folder, played with xdotool's real pointer and keys from the
// menu through the tutorial to landings; closed as a desktop closes a window (a WM_DELETE_WINDOW
// request); started again in the same folder, where the board and the score must be back; then
// hidden and shown again during play (the game pauses and saves), and ended by SIGTERM, after
// which the board must be back once more.
//
// The game reports what it shows through --state-file (screens, board, score, where the
// controls and the falling block are in the window); the test reads it to aim and to wait.
// Every wait polls a condition with a generous time limit. With QORB_SHOTS set to a folder the
// window is saved there as PNG at each stage (needs ImageMagick's import).
#include "Rig.h"

namespace {

using namespace rig;
namespace fs = std::filesystem;
using nlohmann::json;

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = (fs::temp_directory_path() / ("qorb-window-" + std::to_string(::getpid()))).string();
        fs::remove_all(dir);
        fs::create_directories(dir + "/data");
        std::string why = x.Start(dir);
        if (!why.empty()) GTEST_SKIP() << "no X server for the real window: " << why;
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
        else std::fprintf(stderr, "the runs' logs and states are kept in %s\n", dir.c_str());
    }

    // Reads what a start in a copy of the data folder finds in it: the headless game's state
    // after its first second.
    json WhatAStartFinds(const std::string& copyName) {
        std::string copy = dir + "/" + copyName;
        fs::remove_all(copy);
        fs::copy(dir + "/data", copy, fs::copy_options::recursive);
        std::string state = dir + "/" + copyName + ".state.json";
        int code = -1;
        RunTool({QORB_BLOCK_BINARY, "--headless", "--data", copy, "--quit-after", "1", "--state-file", state},
                {"ASAN_OPTIONS=detect_leaks=0"}, &code);
        EXPECT_EQ(code, 0);
        json j = json::parse(ReadFile(state), nullptr, false);
        return j.is_discarded() ? json() : j;
    }

    std::string dir;
    XServer x;
};

TEST_F(RealWindow, APlayerLearnsPlaysClosesComesBackAndMinimises) {
    const std::string data = dir + "/data";
    Saved before;
    {
        SCOPED_TRACE("first start: the menu, the tutorial, a game");
        Game g(x, dir, data, "first");
        ASSERT_NO_FATAL_FAILURE(g.Launch());
        json s = g.WaitFor([](const json& s) { return Shows(s, "MenuPanel") && s["controls"].contains("MenuPanel.OnStartGame"); },
                           "menu");
        ASSERT_FALSE(s.is_null());
        EXPECT_EQ(s["guideStep"], 0);
        g.Shot("menu");
        g.Press(s, "MenuPanel.OnStartGame");

        // The tutorial: swipe left, swipe right, tap lane 2, swipe down (the column and the
        // scripted fall), swipe right.
        auto step = [](int n) {
            return [n](const json& s) { return s["guideStep"] == n && !s["falling"].is_null() && !Shows(s, "MenuPanel"); };
        };
        ASSERT_FALSE((s = g.WaitFor(step(0), "the tutorial")).is_null());
        g.Shot("tutorial");
        ASSERT_FALSE((s = g.Until([&](const json& s) { g.SwipeFalling(s, -1.5, 0); }, step(1), "step 1")).is_null());
        ASSERT_FALSE((s = g.Until([&](const json& s) { g.SwipeFalling(s, 1.5, 0); }, step(2), "step 2")).is_null());
        ASSERT_FALSE((s = g.Until([&](const json& s) { g.TapCell(s, 5, 2); }, step(3), "step 3")).is_null());
        ASSERT_FALSE((s = g.Until([&](const json& s) { g.SwipeFalling(s, 0, 2); },
                                  [](const json& s) { return s["guideStep"] >= 4; }, "step 4")).is_null());
        ASSERT_FALSE((s = g.WaitFor(step(5), "the scripted fall")).is_null());
        // The first real game: the tutorial's board is wiped and a block comes.
        auto firstGame = [](const json& s) {
            return s["guideStep"] == 6 && s["started"] == true && s["board"].empty() && !s["falling"].is_null();
        };
        ASSERT_FALSE((s = g.Until([&](const json& s) { g.SwipeFalling(s, 1.5, 0); },
                                  [](const json& s) { return s["guideStep"] == 6; }, "the end of the tutorial")).is_null());
        ASSERT_FALSE((s = g.WaitFor(firstGame, "the first game")).is_null());
        g.Shot("game");

        // Keys: steer (A or D) and drop (Space); blocks land until two merge.
        for (int landed = 0; landed < 6 && s["score"] == 0; ++landed) {
            int lane = s["falling"]["lane"];
            int want = lane > 0 ? lane - 1 : lane + 1;
            // Onto a resting block of the same number when there is one.
            for (const auto& b : s["board"])
                if (b[2] == s["falling"]["number"]) want = b[1];
            for (int moves = 0; moves < 8 && s["falling"]["lane"] != want; ++moves) {
                int from = s["falling"]["lane"];
                std::string key = want < from ? "a" : "d";
                s = g.Until([&](const json&) { g.Key(key); },
                            [from](const json& s) { return !s["falling"].is_null() && s["falling"]["lane"] != from; },
                            "a block steered by " + key);
                ASSERT_FALSE(s.is_null());
            }
            std::size_t resting = s["board"].size();
            long long score = s["score"];
            s = g.Until([&](const json&) { g.Key("space"); },
                        [](const json& s) { return s["falling"].is_null() || s["falling"]["fast"] == true; },
                        "a block dropping fast");
            ASSERT_FALSE(s.is_null());
            s = g.WaitFor([&](const json& s) {
                return (s["board"].size() != resting || s["score"] != score) && !s["falling"].is_null() &&
                       s["falling"]["fast"] == false && s["falling"]["row"] <= 1;
            }, "a landing and the next block");
            ASSERT_FALSE(s.is_null());
        }
        EXPECT_FALSE(s["board"].empty());
        g.Shot("landed");
        before = SavedOf(s);

        // Closed like a desktop closes a window.
        g.RequestClose();
        EXPECT_EQ(g.Exit(), 0) << ReadFile(g.log());
        // What the game showed last is what the next start must show (the falling block may
        // have landed in the meantime).
        json last = g.State();
        EXPECT_FALSE(last["board"].empty()) << "at exit " << last.dump();
        EXPECT_GE(last["score"].get<long long>(), before.score);
        before = SavedOf(last);
    }
    Saved hidden;
    {
        SCOPED_TRACE("second start: the game comes back; minimised during play");
        Game g(x, dir, data, "second");
        ASSERT_NO_FATAL_FAILURE(g.Launch());
        json s = g.WaitFor([](const json& s) { return Shows(s, "MenuPanel") && s["controls"].contains("MenuPanel.OnStartGame"); },
                           "menu");
        ASSERT_FALSE(s.is_null());
        s = g.WaitFor([&](const json& s) { return Same(s, before); }, "the saved board and score", 10);
        ASSERT_FALSE(s.is_null()) << "expected " << before.board.dump() << " score " << before.score;
        g.Shot("back");

        g.Press(s, "MenuPanel.OnStartGame");
        s = g.WaitFor([](const json& s) { return !Shows(s, "MenuPanel") && Shows(s, "GamePanel"); }, "the game");
        ASSERT_FALSE(s.is_null());
        EXPECT_TRUE(Same(s, before));
        // The start tap on the board; play runs once the next block falls.
        s = g.Until([&](const json& s) { g.TapCell(s, 3, 2); },
                    [](const json& s) {
                        return s["started"] == true && s["status"] == "RUN" && s["paused"] == false && !s["falling"].is_null();
                    },
                    "play");
        ASSERT_FALSE(s.is_null());

        g.Unmap();
        s = g.WaitFor([](const json& s) { return s["background"] == true; }, "the background");
        ASSERT_FALSE(s.is_null());
        EXPECT_EQ(s["status"], "PAUSE");
        EXPECT_EQ(s["paused"], true);
        hidden = SavedOf(s);
        json found = WhatAStartFinds("copy-hidden");
        ASSERT_FALSE(found.is_null());
        EXPECT_TRUE(Same(found, hidden)) << "saved " << found.dump() << "\nshown " << s.dump();

        g.Map();
        s = g.WaitFor([](const json& s) { return s["background"] == false && Shows(s, "PausePanel"); },
                      "the window back with the pause dialog");
        ASSERT_FALSE(s.is_null());
        EXPECT_EQ(s["paused"], true);
        EXPECT_TRUE(Same(s, hidden));
        g.Shot("restored");
        g.Press(s, "PausePanel.OnResume");
        s = g.WaitFor([](const json& s) { return !Shows(s, "PausePanel") && s["status"] == "RUN" && s["paused"] == false; },
                      "play again");
        ASSERT_FALSE(s.is_null());

        // The keyboard's pause does the same as the pause control.
        s = g.Until([&](const json&) { g.Key("p"); }, [](const json& s) { return Shows(s, "PausePanel") && s["paused"] == true; },
                    "the pause dialog");
        ASSERT_FALSE(s.is_null());

        // Ended by the system.
        g.Terminate();
        EXPECT_EQ(g.Exit(), 0) << ReadFile(g.log());
        hidden = SavedOf(g.State());
    }
    {
        SCOPED_TRACE("third start, after SIGTERM");
        Game g(x, dir, data, "third");
        ASSERT_NO_FATAL_FAILURE(g.Launch());
        json s = g.WaitFor([&](const json& s) { return Shows(s, "MenuPanel") && Same(s, hidden); }, "the saved board and score");
        ASSERT_FALSE(s.is_null()) << "expected " << hidden.board.dump() << " score " << hidden.score;
        g.RequestClose();
        EXPECT_EQ(g.Exit(), 0);
    }
}

// The signals that end a program run from a terminal end the game as closing its window does:
// the game is stored, the save reaches the disk, the program exits on its own. Headless, so no
// X server is needed.
TEST(Signals, HangUpQuitInterruptAndTerminateEndTheGameAsAClose) {
    for (int sig : {SIGHUP, SIGQUIT, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        char tmpl[] = "/tmp/qorb-signal-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        const std::string data = tmpl, prefs = data + "/prefs.json";
        pid_t pid = Spawn({QORB_BLOCK_BINARY, "--headless", "--quit-after", "100000", "--data", data, "--seed", "3"}, {},
                          data + "/log.txt");
        ASSERT_GT(pid, 0);
        // Up once its first frame has stored the version entry.
        auto until = Clock::now() + std::chrono::seconds(30);
        while (ReadFile(prefs).find("key_version") == std::string::npos && Clock::now() < until) Pause(0.02);
        ASSERT_NE(ReadFile(prefs).find("key_version"), std::string::npos) << ReadFile(data + "/log.txt");
        ::kill(pid, sig);
        int exit = WaitExit(pid, 20);
        if (exit < 0) ::kill(pid, SIGKILL), WaitExit(pid, 5);
        EXPECT_EQ(exit, 0) << ReadFile(data + "/log.txt");
        EXPECT_NE(ReadFile(prefs).find("key_useInfo"), std::string::npos) << "the game is not stored";
        EXPECT_FALSE(std::filesystem::exists(prefs + ".lock")) << "it did not end on its own";
        std::filesystem::remove_all(data);
    }
}

}  // namespace
