// The window app's costs on the software renderer at 720 × 1280 under SDL's dummy video
// driver: start-up to the first presented frame, one frame of play with a full board (logic
// and drawing), and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>

#include "app/DemoScene.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"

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

void FirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (auto _ : state) {
        engine::World w;
        engine::sdl::Backend b;
        std::string err;
        if (!b.Start(w, Options(), err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        demo::Build(w);
        b.PollEvents();
        w.SetNextInput(b.TakeInput());
        w.StepFixed();
        b.Render();
        state.PauseTiming();
        b.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

void FrameFullBoard(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::World w;
    engine::sdl::Backend b;
    std::string err;
    if (!b.Start(w, Options(), err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    demo::Build(w);
    for (auto _ : state) {
        b.PollEvents();
        w.SetNextInput(b.TakeInput());
        w.StepFixed();
        b.Render();
    }
    state.counters["peak_rss_MB"] = PeakRssMb();
    b.Stop();
}
BENCHMARK(FrameFullBoard)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace
