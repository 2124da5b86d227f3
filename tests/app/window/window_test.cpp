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
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "XClose.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':'))
        if (!d.empty() && ::access((d + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A child process with its own environment additions; stdout and stderr go to `log` (or stay),
// and `fd3` (when given) becomes the child's descriptor 3.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const std::string& log,
            int fd3 = -1, int stdoutFd = -1) {
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        bool replaced = false;
        for (const auto& x : extraEnv)
            if (kv.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
        if (!replaced) envs.push_back(kv);
    }
    envs.insert(envs.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> av, ev;
    for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
    av.push_back(nullptr);
    for (const auto& e : envs) ev.push_back(const_cast<char*>(e.c_str()));
    ev.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!log.empty()) {
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    }
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdoutFd, 1);
    if (fd3 >= 0) posix_spawn_file_actions_adddup2(&fa, fd3, 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, av[0], &fa, nullptr, av.data(), ev.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits for the child to end; its exit status, or -1 when it is still running after `seconds`.
int WaitExit(pid_t pid, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 || Clock::now() > end) return -1;
        Pause(0.02);
    }
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (WaitExit(pid, 10) < 0) {
        ::kill(pid, SIGKILL);
        WaitExit(pid, 10);
    }
    pid = -1;
}

// Runs a tool to its end; its standard output.
std::string RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env, int* exitCode = nullptr) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = Spawn(argv, env, "", -1, fds[1]);
    ::close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while (pid > 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int code = pid > 0 ? WaitExit(pid, 60) : -1;
    if (exitCode) *exitCode = code;
    return out;
}

// An X server of our own, on a display number it picks itself.
class XServer {
public:
    // Empty when it runs; else why not.
    std::string Start(const std::string& dir) {
        if (!OnPath("Xvfb")) return "Xvfb is not installed";
        if (!OnPath("xdotool")) return "xdotool is not installed";
        int fds[2];
        if (::pipe(fds) != 0) return "no pipe";
        pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, {},
                     dir + "/xvfb.log", fds[1]);
        ::close(fds[1]);
        std::string number;
        auto end = Clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && Clock::now() < end && number.find('\n') == std::string::npos) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 200) > 0) {
                char c[16];
                ssize_t n = ::read(fds[0], c, sizeof c);
                if (n <= 0) break;
                number.append(c, static_cast<std::size_t>(n));
            }
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            Stop(pid_);
            return "Xvfb did not start: " + ReadFile(dir + "/xvfb.log");
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        if (!xclose::CanConnect(display_)) {
            Stop(pid_);
            return "cannot connect to the X server on " + display_;
        }
        return {};
    }
    ~XServer() { Stop(pid_); }
    const std::string& display() const { return display_; }

    bool RequestClose(unsigned long window) { return xclose::RequestClose(display_, window); }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// One run of qorb-block in the X server.
class Game {
public:
    Game(XServer& x, std::string dir, std::string data, std::string name)
        : x_(x), dir_(std::move(dir)), data_(std::move(data)), name_(std::move(name)) {
        state_ = dir_ + "/" + name_ + ".state.json";
        log_ = dir_ + "/" + name_ + ".log";
    }
    ~Game() { Stop(pid_); }

    void Launch() {
        fs::remove(state_);
        window_.clear();
        // The leak checker stays off in the game: the X and GL libraries keep what they
        // allocate until the process ends. The game's own leaks are the soak's to find.
        pid_ = Spawn({QORB_BLOCK_BINARY, "--data", data_, "--seed", "7", "--state-file", state_},
                     {"DISPLAY=" + x_.display(), "ASAN_OPTIONS=detect_leaks=0"}, log_);
        ASSERT_GT(pid_, 0) << "cannot start " << QORB_BLOCK_BINARY;
        auto end = Clock::now() + std::chrono::seconds(60);
        while (Window().empty() && Clock::now() < end) {
            ASSERT_TRUE(Running()) << "the game ended at once:\n" << ReadFile(log_);
            Pause(0.1);
        }
        ASSERT_FALSE(Window().empty()) << "no window appeared:\n" << ReadFile(log_);
    }

    bool Running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // The latest state the game wrote; null when there is none yet.
    json State() const {
        std::string text = ReadFile(state_);
        json j = json::parse(text, nullptr, false);
        return j.is_discarded() ? json() : j;
    }
    // Polls the state until `done` holds; null when it does not within `seconds` or the game
    // ends first.
    json Poll(const std::function<bool(const json&)>& done, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            json s = State();
            if (!s.is_null() && done(s)) return s;
            if (!Running() || Clock::now() > end) return json();
            Pause(0.05);
        }
    }
    // The same, failing with the last state and the game's log.
    json WaitFor(const std::function<bool(const json&)>& done, const std::string& what, double seconds = 45) {
        json s = Poll(done, seconds);
        if (s.is_null())
            ADD_FAILURE() << (Running() ? "no " + what + " within " + std::to_string(seconds) + " s"
                                        : "the game ended while waiting for " + what)
                          << "; last state " << State().dump() << "\n"
                          << ReadFile(log_);
        return s;
    }
    // Gives the input (again, when a block sliding in let it pass) until `done` holds.
    json Until(const std::function<void(const json&)>& input, const std::function<bool(const json&)>& done,
               const std::string& what, int tries = 5) {
        for (int i = 0; i < tries; ++i) {
            json s = State();
            input(s);
            if (json r = Poll(done, 2.5); !r.is_null()) return r;
            if (!Running()) break;
        }
        return WaitFor(done, what, 0);
    }

    void Click(double x, double y) { Xdo({"mousemove", "--window", Window(), N(x), N(y), "click", "1"}); }
    // A control of a dialog that has just appeared takes presses a moment later, as the state
    // file tells: the press waits for that, as a player's would.
    void Press(json s, const std::string& control) {
        if (!s["controls"].contains(control))
            if (json later = Poll([&](const json& t) { return t["controls"].contains(control); }, 2); !later.is_null()) s = later;
        ASSERT_TRUE(s["controls"].contains(control)) << control << " is not shown: " << s.dump();
        Click(s["controls"][control][0].get<double>(), s["controls"][control][1].get<double>());
    }
    // A drag with the button held, moving in two steps.
    void Drag(double x0, double y0, double x1, double y1) {
        const std::string window = Window();
        Xdo({"mousemove", "--window", window, N(x0), N(y0), "mousedown", "1", "sleep", "0.1", "mousemove", "--window",
             window, N((x0 + x1) / 2), N((y0 + y1) / 2), "sleep", "0.05", "mousemove", "--window", window, N(x1), N(y1),
             "sleep", "0.1", "mouseup", "1"});
    }
    // A swipe from the falling block by (lanes, rows) cells.
    void SwipeFalling(const json& s, double lanes, double rows) {
        ASSERT_FALSE(s["falling"].is_null()) << s.dump();
        double x = s["falling"]["x"].get<double>(), y = s["falling"]["y"].get<double>();
        Drag(x, y, x + lanes * s["cell"]["dx"].get<double>(), y + rows * s["cell"]["dy"].get<double>());
    }
    void TapCell(const json& s, int row, int lane) {
        const json& c = s["cell"];
        Click(c["x0"].get<double>() + lane * c["dx"].get<double>(), c["y0"].get<double>() + row * c["dy"].get<double>());
    }
    void Key(const std::string& key) {
        Xdo({"windowfocus", Window()});
        Xdo({"key", key});
    }
    void Unmap() { Xdo({"windowunmap", Window()}); }
    void Map() { Xdo({"windowmap", window_}); }
    // A close request to the window shown now; again after a moment if the X server refused it
    // (the window it names went in the meantime).
    void RequestClose() {
        for (int i = 0; i < 5; ++i) {
            std::string w = Window();
            if (!w.empty() && x_.RequestClose(std::stoul(w))) return;
            Pause(0.2);
        }
        ADD_FAILURE() << "no close request reached the game's window";
    }
    void Terminate() { ::kill(pid_, SIGTERM); }
    // The exit status once the game has ended by itself.
    int Exit(double seconds = 60) {
        int code = WaitExit(pid_, seconds);
        if (code >= 0) pid_ = -1;
        return code;
    }
    const std::string& log() const { return log_; }

    void Shot(const std::string& stage) {
        const char* shots = std::getenv("QORB_SHOTS");
        if (!shots || !OnPath("import")) return;
        RunTool({"import", "-window", Window(), std::string(shots) + "/" + name_ + "-" + stage + ".png"},
                {"DISPLAY=" + x_.display()});
    }

private:
    // The game's window as shown now. SDL may make its window again while it sets up the
    // renderer (another visual for OpenGL), so an id read at start can name a window that is
    // gone: each use asks again, and an unmapped window keeps the id it had when shown.
    const std::string& Window() {
        std::stringstream ids(Xdo({"search", "--onlyvisible", "--pid", std::to_string(pid_)}));
        std::string id;
        if (ids >> id) window_ = id;
        return window_;
    }
    static std::string N(double v) { return std::to_string(static_cast<long>(std::lround(v))); }
    std::string Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return RunTool(args, {"DISPLAY=" + x_.display()});
    }

    XServer& x_;
    std::string dir_, data_, name_, state_, log_, window_;
    pid_t pid_ = -1;
};

bool Shows(const json& s, const std::string& panel) {
    for (const auto& p : s["panels"])
        if (p == panel) return true;
    return false;
}

// The board as the record keeps it: the resting blocks and the score.
struct Saved {
    json board;
    long long score = 0;
};
Saved SavedOf(const json& s) { return {s["board"], s["score"].get<long long>()}; }
bool Same(const json& s, const Saved& v) { return s["board"] == v.board && s["score"].get<long long>() == v.score; }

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
