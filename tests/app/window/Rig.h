#pragma once
// What the real-window tests share: child processes (the game, Xvfb, a window manager, xdotool),
// an X server of the test's own, one run of qorb-block in it read through its --state-file, and
// the board as the record keeps it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "XTools.h"

extern char** environ;

namespace rig {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

inline std::string ReadFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':'))
        if (!d.empty() && ::access((d + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

inline void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A child process with its own environment additions; stdout and stderr go to `log` (or stay),
// and `fd3` (when given) becomes the child's descriptor 3.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const std::string& log,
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
inline int WaitExit(pid_t pid, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 || Clock::now() > end) return -1;
        Pause(0.02);
    }
}

inline void Stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (WaitExit(pid, 10) < 0) {
        ::kill(pid, SIGKILL);
        WaitExit(pid, 10);
    }
    pid = -1;
}

// Runs a tool to its end; its standard output.
inline std::string RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env, int* exitCode = nullptr) {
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

// An X server of our own, on a display number it picks itself, of one screen of `width` x
// `height`; with `windowManager` it runs openbox too, as a desktop would.
class XServer {
public:
    // Empty when it runs; else why not.
    std::string Start(const std::string& dir, int width = 1280, int height = 1024, bool windowManager = false) {
        if (!OnPath("Xvfb")) return "Xvfb is not installed";
        if (!OnPath("xdotool")) return "xdotool is not installed";
        if (windowManager && !OnPath("openbox")) return "openbox is not installed";
        width_ = width;
        height_ = height;
        int fds[2];
        if (::pipe(fds) != 0) return "no pipe";
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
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
        if (!xtools::CanConnect(display_)) {
            Stop(pid_);
            return "cannot connect to the X server on " + display_;
        }
        if (windowManager) {
            wm_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, dir + "/openbox.log");
            auto until = Clock::now() + std::chrono::seconds(20);
            while (!xtools::WindowManagerRunning(display_) && Clock::now() < until) Pause(0.05);
            if (!xtools::WindowManagerRunning(display_)) return "openbox did not start: " + ReadFile(dir + "/openbox.log");
        }
        return {};
    }
    ~XServer() {
        Stop(wm_);
        Stop(pid_);
    }
    const std::string& display() const { return display_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool managed() const { return wm_ > 0; }

    bool RequestClose(unsigned long window) { return xtools::RequestClose(display_, window); }

private:
    pid_t pid_ = -1, wm_ = -1;
    std::string display_;
    int width_ = 0, height_ = 0;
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

    // Starts the game, with `more` options, and waits for its window.
    void Launch(const std::vector<std::string>& more = {}) {
        fs::remove(state_);
        window_.clear();
        std::vector<std::string> argv{QORB_BLOCK_BINARY, "--data", data_, "--seed", "7", "--state-file", state_};
        argv.insert(argv.end(), more.begin(), more.end());
        // The leak checker stays off in the game: the X and GL libraries keep what they
        // allocate until the process ends. The game's own leaks are the soak's to find.
        pid_ = Spawn(argv, {"DISPLAY=" + x_.display(), "ASAN_OPTIONS=detect_leaks=0"}, log_);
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
    // The window's place on the screen now (its inside, without a frame).
    xtools::Box Geometry() {
        std::string w = Window();
        return w.empty() ? xtools::Box{} : xtools::Geometry(x_.display(), std::stoul(w));
    }
    // Sizes the window as a player dragging its corner would (the window manager, where there is
    // one, keeps it to the sizes the window allows).
    void Resize(int width, int height) { Xdo({"windowsize", Window(), std::to_string(width), std::to_string(height)}); }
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

    // The window (or with `wholeScreen` the screen, frames and all) as a PNG in $QORB_SHOTS.
    void Shot(const std::string& stage, bool wholeScreen = false) {
        const char* shots = std::getenv("QORB_SHOTS");
        if (!shots || !OnPath("import")) return;
        RunTool({"import", "-window", wholeScreen ? std::string("root") : Window(),
                 std::string(shots) + "/" + name_ + "-" + stage + ".png"},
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

inline bool Shows(const json& s, const std::string& panel) {
    for (const auto& p : s["panels"])
        if (p == panel) return true;
    return false;
}

// The board as the record keeps it: the resting blocks and the score.
struct Saved {
    json board;
    long long score = 0;
};
inline Saved SavedOf(const json& s) { return {s["board"], s["score"].get<long long>()}; }
inline bool Same(const json& s, const Saved& v) { return s["board"] == v.board && s["score"].get<long long>() == v.score; }

}  // namespace rig
