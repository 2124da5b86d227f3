// The window app's costs on the software renderer at 720 × 1280 under SDL's dummy video
// driver, with the real game: start-up to the first presented frame, one frame of play with a
// full board (logic and drawing), and the peak resident memory while playing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "board/GameMain.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/GamePanel.h"

namespace {
engine::sdl::BackendOptions Options() {
    engine::sdl::BackendOptions o;
    o.width = 720;
    o.height = 1280;
    o.software = true;
    o.vsync = false;
    o.pace = false;
    o.audio = false;
    return o;
}

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

std::string DataDir() {
    static const std::string d = (std::filesystem::temp_directory_path() / ("qorb-frame-bench-" + std::to_string(::getpid()))).string();
    return d;
}

// A board of rows 2 to 7 filled, no two equal neighbours, past the tutorial.
scene::GameAppOptions GameOptions(const engine::sdl::Backend& b) {
    scene::GameAppOptions go;
    go.dataDir = DataDir();
    go.seed = 5;
    go.screenWidth = b.screenWidth();
    go.screenHeight = b.screenHeight();
    go.storedUser = [](GameUser& u) {
        u.guideStep = 6;
        u.bestRecord = 123456;
        u.MyScorce = 4096;
        for (int row = 2; row <= 7; ++row)
            for (int lane = 0; lane < 6; ++lane) {
                BlockInfo bi;
                bi.x = row;
                bi.y = lane;
                bi.localPosition = scene::GameApp::CellCentre(row, lane);
                bi.num = std::to_string(1 << (1 + (row * 6 + lane) % 13));
                u.LocalAllGOInfo.push_back(bi);
            }
    };
    return go;
}

void FirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (auto _ : state) {
        engine::sdl::Backend b;
        std::string err;
        if (!b.Start(Options(), err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        auto app = std::make_unique<scene::GameApp>(GameOptions(b));
        b.Attach(app->world());
        b.PollEvents();
        app->Step();
        b.Render();
        state.PauseTiming();
        b.Stop();
        app.reset();
        std::filesystem::remove_all(DataDir());
        state.ResumeTiming();
    }
}
BENCHMARK(FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

void FrameFullBoard(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::sdl::Backend b;
    std::string err;
    if (!b.Start(Options(), err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    std::unique_ptr<scene::GameApp> app;
    auto start = [&] {
        b.Stop();
        app.reset();
        std::filesystem::remove_all(DataDir());
        b.Start(Options(), err);
        app = std::make_unique<scene::GameApp>(GameOptions(b));
        b.Attach(app->world());
        app->Step();
        app->Press("MenuPanel.OnStartGame");
        app->RunFor(0.5);
        app->TapBoard(scene::GameApp::CellCentre(0, 5));
        app->RunFor(0.3);
    };
    start();
    long long frames = 0;
    for (auto _ : state) {
        b.PollEvents();
        app->Step();
        b.Render();
        // A game that ends shows the result screen: play a fresh one.
        if (++frames % 300 == 0 || GameUser::Instance()->IsGameEnd) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
    }
    state.counters["peak_rss_MB"] = PeakRssMb();
    b.Stop();
    app.reset();
    std::filesystem::remove_all(DataDir());
}
BENCHMARK(FrameFullBoard)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace
