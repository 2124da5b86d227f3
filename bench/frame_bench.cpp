// The window app's costs on SDL's software renderer at 720 × 1280 under the dummy video driver,
// side by side with a plain SDL2 program drawing the same kind of content (bench/reference), so
// that every figure is a ratio from one run of this binary:
//   frame/<who>/play          a frame of play: rows 2 to 7 full, no dialog
//   frame/<who>/celebration   a frame with the milestone dialog and its celebration
//     each runs for QORB_BENCH_SECONDS (10) of frames and reports the median and the worst
//     frame (wall time) and the CPU time per frame; QORB_BENCH_FRAMES=FILE adds each of the
//     game's frames to FILE
//   start/<who>               process start to the first presented frame (a fresh process each)
//   memory/<who>              peak resident memory of a process playing through the celebration
//   idle/game/<menu|pause|play>  the game left alone at its own 60 frames a second, presenting
//     only the frames that change: the share of a core it takes and the frames it presents
//   gl/<who>/menu, gl/<who>/play   CPU time per frame under the OpenGL renderer; only with a
//     display (run under Xvfb, see the README)
// `--shots DIR` writes screenshots of the three scenes instead.
// <who> is game, or reference (linear filtering) and reference_nearest. The ratios of the game
// to the linear reference close the output.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference/PlainScene.h"
#include "board/GameMain.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/Fonts.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/BigNumPanel.h"
#include "screens/GamePanel.h"
#include "screens/PausePanel.h"
#include "screens/UIManager.h"

extern char** environ;

namespace {

constexpr int kWidth = 720, kHeight = 1280;

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
// This process's peak resident memory (getrusage's figure would carry the spawning parent's
// peak over the exec).
double PeakRssMb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
    std::fclose(f);
    return kb / 1024.0;
}
double Seconds() {
    const char* s = std::getenv("QORB_BENCH_SECONDS");
    double v = s ? std::atof(s) : 10.0;
    return v > 0 ? v : 10.0;
}
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

std::string DataDir() {
    static const std::string d =
        (std::filesystem::temp_directory_path() / ("qorb-frame-bench-" + std::to_string(::getpid()))).string();
    return d;
}

// ---------------------------------------------------------------- the game

// The frame benchmarks draw every frame as fast as they can; the idle ones run the window's
// own way, 60 frames a second with only the frames that change presented.
engine::sdl::BackendOptions Options(bool software, bool paced = false) {
    engine::sdl::BackendOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.software = software;
    o.vsync = false;
    o.pace = paced;
    o.onlyChangedFrames = paced;
    o.audio = false;
    return o;
}

enum class Scene { Menu, Play, Celebration, Pause };

// Rows 2 to 7 full with no two equal neighbours, past the tutorial. For play the largest
// number is already known, so nothing opens; for the celebration it is new, and the milestone
// dialog opens as soon as play resumes.
scene::GameAppOptions GameOptions(const engine::sdl::Backend& b, Scene s) {
    scene::GameAppOptions go;
    go.dataDir = DataDir();
    go.seed = 5;
    go.screenWidth = b.screenWidth();
    go.screenHeight = b.screenHeight();
    const int top = s == Scene::Celebration ? 13 : 8;  // up to 8192, or up to 256
    go.storedUser = [top, s](GameUser& u) {
        u.guideStep = 6;
        u.bestRecord = 123456;
        u.MyScorce = 4096;
        u.curMaxNum = s == Scene::Celebration ? 64 : 1 << top;
        for (int row = 2; row <= 7; ++row)
            for (int lane = 0; lane < 6; ++lane) {
                BlockInfo bi;
                bi.x = row;
                bi.y = lane;
                bi.localPosition = scene::GameApp::CellCentre(row, lane);
                bi.num = std::to_string(1 << (1 + (row * 6 + lane) % top));
                u.LocalAllGOInfo.push_back(bi);
            }
    };
    return go;
}

bool DialogShown() {
    auto* ui = UIManager::selfInstance;
    auto* d = ui ? ui->bigNumPanel.Get() : nullptr;
    return d && d->object()->ActiveInHierarchy();
}

// Frames of the menu's entrance, with room to spare.
constexpr int kMenuEntranceFrames = 90;

// The game up to the scene, drawn every frame on the way.
struct Game {
    engine::sdl::Backend backend;
    std::unique_ptr<scene::GameApp> app;
    std::string error;

    // `settle`: frames drawn once the milestone dialog has opened (its entrance takes about 25).
    bool Open(Scene s, bool software, int settle = 30, bool paced = false) {
        std::filesystem::remove_all(DataDir());
        if (!backend.Start(Options(software, paced), error)) return false;
        app = std::make_unique<scene::GameApp>(GameOptions(backend, s));
        backend.Attach(app->world());
        Frame();
        if (s == Scene::Menu) {
            // The menu's entrance (its controls sliding and fading in) is over before anything
            // is measured: a still menu is what the idle measure means.
            for (int i = 0; i < kMenuEntranceFrames; ++i) Frame();
            return true;
        }
        app->Press("MenuPanel.OnStartGame");
        for (int i = 0; i < 30; ++i) Frame();
        app->TapBoard(scene::GameApp::CellCentre(0, 5));
        for (int i = 0; i < 20; ++i) Frame();
        if (s == Scene::Celebration) {
            for (int i = 0; i < 240 && !DialogShown(); ++i) Frame();
            if (!DialogShown()) {
                error = "the milestone dialog did not open";
                return false;
            }
            for (int i = 0; i < settle; ++i) Frame();  // the dialog's entrance is over
        } else if (DialogShown()) {
            error = "a dialog opened over play";
            return false;
        }
        if (s == Scene::Pause) {
            for (int i = 0; i < 30; ++i) Frame();  // play is handed back half a second after the tap
            app->Press("GamePanel.OnPause");
            for (int i = 0; i < settle; ++i) Frame();
            auto* ui = UIManager::selfInstance;
            if (!ui || !ui->pausePanel || !ui->pausePanel->object()->ActiveInHierarchy()) {
                error = "the pause dialog did not open";
                return false;
            }
        }
        return true;
    }
    void Frame() {
        backend.PollEvents();
        app->Step();
        backend.Render();
    }
    // Play goes on: a game that ends, or a board that fills, starts again from the same board.
    bool Over() const { return GameUser::Instance()->IsGameEnd; }
    ~Game() {
        backend.Stop();
        app.reset();
        std::filesystem::remove_all(DataDir());
    }
};

// ---------------------------------------------------------------- the plain reference

std::string FontFile() {
    engine::sdl::FontFiles f = engine::sdl::FontFiles::Find();
    return f.bold.empty() ? f.regular : f.bold;
}

struct Plain {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<bench::PlainScene> scene;
    bool Open(bool linear, bool software, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        window = SDL_CreateWindow("plain", 0, 0, kWidth, kHeight, software ? 0 : SDL_WINDOW_OPENGL);
        if (window)
            renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
        if (!renderer) {
            error = SDL_GetError();
            return false;
        }
        scene = std::make_unique<bench::PlainScene>(renderer, FontFile(), linear);
        if (!scene->ok()) {
            error = "the reference could not make its pictures";
            return false;
        }
        return true;
    }
    ~Plain() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// ---------------------------------------------------------------- frame benchmarks

// Runs `frame` (which returns how long its frame took, in ms) for the set seconds; the
// benchmark's time is the median frame.
template <class F>
void TimeFrames(benchmark::State& state, F&& frame) {
    std::vector<double> wall;
    double cpu0 = CpuMs();
    const double end = NowMs() + Seconds() * 1000;
    long long n = 0;
    for (auto _ : state) {
        while (NowMs() < end) {
            wall.push_back(frame(n++));
        }
        state.SetIterationTime(Median(wall) / 1000);
    }
    double cpu = (CpuMs() - cpu0) / static_cast<double>(std::max<long long>(1, n));
    state.counters["median_ms"] = Median(wall);
    state.counters["worst_ms"] = wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end());
    state.counters["over_16.7ms"] = static_cast<double>(std::count_if(wall.begin(), wall.end(), [](double v) { return v > 16.7; }));
    state.counters["cpu_ms"] = cpu;
    state.counters["frames"] = static_cast<double>(n);
}

void GameFrames(benchmark::State& state, Scene s) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto game = std::make_unique<Game>();
    if (!game->Open(s, true)) {
        state.SkipWithError(game->error.c_str());
        return;
    }
    // Each frame's time, for a look at the slow ones.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frames(nullptr, std::fclose);
    if (const char* f = std::getenv("QORB_BENCH_FRAMES")) frames.reset(std::fopen(f, "a"));
    if (frames) std::fprintf(frames.get(), "# frame/game/%s\n", s == Scene::Play ? "play" : "celebration");
    TimeFrames(state, [&](long long n) {
        double t0 = NowMs();
        game->Frame();
        double ms = NowMs() - t0;
        if (frames) std::fprintf(frames.get(), "%lld %.3f\n", n, ms);
        if (game->Over()) {  // not a frame of the scene any more: start it again, untimed
            game.reset();
            game = std::make_unique<Game>();
            game->Open(s, true);
        }
        return ms;
    });
}

// The game left alone on a scene for the set seconds at its own 60 frames a second: the CPU
// time it takes per second (the share of one core) and the frames it presents per second. A
// play that ends starts again from the same board, outside the measure.
void IdleCost(benchmark::State& state, Scene s) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto game = std::make_unique<Game>();
    if (!game->Open(s, true, 60, true)) {
        state.SkipWithError(game->error.c_str());
        return;
    }
    double cpu = 0, wall = 0;
    long long presented = 0, frames = 0;
    for (auto _ : state) {
        double left = Seconds() * 1000;
        while (left > 0) {
            const double c0 = CpuMs(), w0 = NowMs();
            const long long p0 = game->backend.framesPresented();
            while (NowMs() - w0 < left && !game->Over()) {
                game->Frame();
                ++frames;
            }
            cpu += CpuMs() - c0;
            wall += NowMs() - w0;
            presented += game->backend.framesPresented() - p0;
            left = Seconds() * 1000 - wall;
            if (game->Over()) {
                game.reset();
                game = std::make_unique<Game>();
                if (!game->Open(s, true, 60, true)) {
                    state.SkipWithError(game->error.c_str());
                    return;
                }
            }
        }
        state.SetIterationTime(wall / 1000);
    }
    state.counters["core"] = wall > 0 ? cpu / wall : 0;
    state.counters["presents_per_s"] = wall > 0 ? static_cast<double>(presented) * 1000 / wall : 0;
    state.counters["frames_per_s"] = wall > 0 ? static_cast<double>(frames) * 1000 / wall : 0;
}

void PlainFrames(benchmark::State& state, bool linear, bool celebration) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Plain p;
    std::string error;
    if (!p.Open(linear, true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    TimeFrames(state, [&](long long n) {
        double t0 = NowMs();
        p.scene->Frame(n, celebration);
        return NowMs() - t0;
    });
}

// ---------------------------------------------------------------- child processes

// What a child run measures; the parent reads "key=value" lines from its output.
int ChildMain(const std::string& what, const std::string& who, double startMs) {
    const bool game = who == "game";
    if (what == "first") {
        // From the parent's spawn to the first present.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (game) {
            Game g;
            if (!g.backend.Start(Options(true), g.error)) return 2;
            g.app = std::make_unique<scene::GameApp>(GameOptions(g.backend, Scene::Play));
            g.backend.Attach(g.app->world());
            g.backend.PollEvents();
            g.app->Step();
            g.backend.Render();
            std::printf("first_ms=%.3f\n", NowMs() - startMs);
        } else {
            Plain p;
            std::string error;
            if (!p.Open(who == "reference", true, error)) return 2;
            p.scene->Frame(0, false);
            std::printf("first_ms=%.3f\n", NowMs() - startMs);
        }
        return 0;
    }
    if (what == "memory") {
        // Play, then the milestone dialog with its celebration for ten seconds.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (game) {
            // One session: the game is played until the milestone dialog opens over it.
            Game g;
            if (!g.Open(Scene::Celebration, true)) return 2;
            for (int i = 0; i < 600; ++i) g.Frame();
        } else {
            Plain p;
            std::string error;
            if (!p.Open(who == "reference", true, error)) return 2;
            for (int i = 0; i < 600; ++i) p.scene->Frame(i, i >= 300);
        }
        std::printf("peak_rss_mb=%.2f\n", PeakRssMb());
        return 0;
    }
    if (what == "gl-menu" || what == "gl-play") {
        // CPU time per frame with the hardware renderer (OpenGL) on the caller's X display (the
        // frame benchmarks before chose the dummy driver for themselves).
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const int frames = 300;
        double cpu = 0;
        if (game) {
            Game g;
            if (!g.Open(what == "gl-menu" ? Scene::Menu : Scene::Play, false)) return 2;
            if (g.backend.rendererName() == "software") return 3;
            double c0 = CpuMs();
            for (int i = 0; i < frames; ++i) g.Frame();
            cpu = (CpuMs() - c0) / frames;
        } else {
            Plain p;
            std::string error;
            if (!p.Open(who == "reference", false, error)) return 2;
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(p.renderer, &info);
            if (info.name && std::string(info.name) == "software") return 3;
            p.scene->Frame(0, false);
            double c0 = CpuMs();
            for (int i = 0; i < frames; ++i) p.scene->Frame(i, false);
            cpu = (CpuMs() - c0) / frames;
        }
        std::printf("cpu_ms=%.4f\n", cpu);
        return 0;
    }
    return 1;
}

std::string SelfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// Runs this program as a child measuring `what` for `who`; the value of `key`, or < 0.
double Child(const std::string& what, const std::string& who, const std::string& key) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string self = SelfPath();
    char start[64];
    const double t0 = NowMs();
    std::snprintf(start, sizeof start, "%.6f", t0);
    std::vector<std::string> args{self, "--child", what, who, start};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size() + 1);
}

void ChildRuns(benchmark::State& state, const std::string& what, const std::string& who, const std::string& key,
               int runs) {
    std::vector<double> values;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            double v = Child(what, who, key);
            if (v < 0) {
                state.SkipWithError(("the " + what + " run of " + who + " failed").c_str());
                return;
            }
            values.push_back(v);
        }
        state.SetIterationTime(Median(values) / 1000);
    }
    state.counters[key] = Median(values);
    state.counters["worst"] = *std::max_element(values.begin(), values.end());
}

// ---------------------------------------------------------------- the ratios

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<std::string, double>> runs;
    void ReportRuns(const std::vector<Run>& report) override {
        ConsoleReporter::ReportRuns(report);
        for (const Run& r : report) {
            if (r.error_occurred) continue;
            auto& m = runs[r.run_name.function_name];
            for (const auto& [k, c] : r.counters) m[k] = c.value;
        }
    }
    double Get(const std::string& bench, const std::string& key) const {
        auto b = runs.find(bench);
        if (b == runs.end()) return -1;
        auto k = b->second.find(key);
        return k == b->second.end() ? -1 : k->second;
    }
};

void PrintRatios(const Collector& c) {
    std::printf("\nThe game against the plain reference (linear filtering), from this run:\n");
    auto line = [&](const char* what, const std::string& game, const std::string& ref, const std::string& key, double goal) {
        double g = c.Get(game, key), r = c.Get(ref, key);
        if (g < 0 || r <= 0) return;
        std::printf("  %-34s game %9.3f  reference %9.3f  ratio %5.2f  (goal <= %.1f)\n", what, g, r, g / r, goal);
    };
    line("play frame, median ms", "frame/game/play", "frame/reference/play", "median_ms", 1.0);
    line("play frame, worst ms", "frame/game/play", "frame/reference/play", "worst_ms", 1.0);
    line("celebration frame, median ms", "frame/game/celebration", "frame/reference/celebration", "median_ms", 1.0);
    line("celebration frame, worst ms", "frame/game/celebration", "frame/reference/celebration", "worst_ms", 1.0);
    line("first presented frame, ms", "start/game", "start/reference", "first_ms", 2.0);
    line("peak resident memory, MB", "memory/game", "memory/reference", "peak_rss_mb", 48.0 / std::max(1.0, c.Get("memory/reference", "peak_rss_mb")));
    line("OpenGL menu frame, CPU ms", "gl/game/menu", "gl/reference/play", "cpu_ms", 1.5);
    line("OpenGL play frame, CPU ms", "gl/game/play", "gl/reference/play", "cpu_ms", 1.5);
    double play = c.Get("idle/game/play", "core");
    for (const char* scene : {"menu", "pause"}) {
        double still = c.Get(std::string("idle/game/") + scene, "core");
        if (still >= 0 && play > 0)
            std::printf("  still %-5s at 60 fps, share of a core: %.4f  (play %.4f, ratio %.3f; goal <= 0.02)\n", scene, still,
                        play, still / play);
    }
    double worst = c.Get("frame/game/celebration", "worst_ms");
    if (worst >= 0) std::printf("  celebration frames over 16.7 ms: %.0f (worst %.2f ms; goal: none)\n", c.Get("frame/game/celebration", "over_16.7ms"), worst);
    double mem = c.Get("memory/game", "peak_rss_mb");
    if (mem >= 0) std::printf("  peak resident memory of the game: %.1f MB (goal <= 48 MB)\n", mem);
}

void Register() {
    using benchmark::RegisterBenchmark;
    auto frames = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
    };
    frames(RegisterBenchmark("frame/reference/play", [](benchmark::State& s) { PlainFrames(s, true, false); }));
    frames(RegisterBenchmark("frame/reference_nearest/play", [](benchmark::State& s) { PlainFrames(s, false, false); }));
    frames(RegisterBenchmark("frame/game/play", [](benchmark::State& s) { GameFrames(s, Scene::Play); }));
    frames(RegisterBenchmark("frame/reference/celebration", [](benchmark::State& s) { PlainFrames(s, true, true); }));
    frames(RegisterBenchmark("frame/reference_nearest/celebration", [](benchmark::State& s) { PlainFrames(s, false, true); }));
    frames(RegisterBenchmark("frame/game/celebration", [](benchmark::State& s) { GameFrames(s, Scene::Celebration); }));
    frames(RegisterBenchmark("idle/game/menu", [](benchmark::State& s) { IdleCost(s, Scene::Menu); }));
    frames(RegisterBenchmark("idle/game/pause", [](benchmark::State& s) { IdleCost(s, Scene::Pause); }));
    frames(RegisterBenchmark("idle/game/play", [](benchmark::State& s) { IdleCost(s, Scene::Play); }));
    for (const char* who : {"reference", "game"})
        frames(RegisterBenchmark((std::string("start/") + who).c_str(),
                                 [who](benchmark::State& s) { ChildRuns(s, "first", who, "first_ms", 15); }));
    for (const char* who : {"reference", "game"})
        frames(RegisterBenchmark((std::string("memory/") + who).c_str(),
                                 [who](benchmark::State& s) { ChildRuns(s, "memory", who, "peak_rss_mb", 1); }));
    if (std::getenv("DISPLAY")) {
        frames(RegisterBenchmark("gl/reference/play", [](benchmark::State& s) { ChildRuns(s, "gl-play", "reference", "cpu_ms", 3); }));
        frames(RegisterBenchmark("gl/game/menu", [](benchmark::State& s) { ChildRuns(s, "gl-menu", "game", "cpu_ms", 3); }));
        frames(RegisterBenchmark("gl/game/play", [](benchmark::State& s) { ChildRuns(s, "gl-play", "game", "cpu_ms", 3); }));
    }
}

}  // namespace

// Screenshots of the scenes the benchmarks draw, to compare the look before and after a change.
int Shots(const std::string& dir) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::filesystem::create_directories(dir);
    // The milestone dialog is also taken halfway through its entrance, where its card and
    // contents are still growing.
    struct Shot {
        Scene scene;
        const char* name;
        int settle, more;
    } shots[] = {{Scene::Menu, "menu", 30, 20}, {Scene::Play, "play", 30, 20}, {Scene::Celebration, "celebration", 30, 20},
                 {Scene::Celebration, "celebration_entrance", 8, 0}};
    for (const Shot& shot : shots) {
        const char* name = shot.name;
        Game g;
        if (!g.Open(shot.scene, true, shot.settle)) {
            std::fprintf(stderr, "%s: %s\n", name, g.error.c_str());
            return 1;
        }
        for (int i = 0; i < shot.more; ++i) g.Frame();
        if (!g.backend.Capture(dir + "/" + name + ".png")) return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--shots") == 0) return Shots(argv[2]);
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) return ChildMain(argv[2], argv[3], std::atof(argv[4]));
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector c;
    benchmark::RunSpecifiedBenchmarks(&c);
    PrintRatios(c);
    benchmark::Shutdown();
    return 0;
}
