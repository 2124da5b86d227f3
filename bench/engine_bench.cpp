// One frame of a world with 100 active components and 20 running tweens.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"

namespace {
struct Spinner : engine::ComponentOf<Spinner> {
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime() * 90; }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::World w;
    engine::Object* root = w.CreateObject("root");
    std::vector<engine::Object*> objs;
    for (int i = 0; i < 100; ++i) {
        std::string name = "o";
        name += std::to_string(i);
        engine::Object* o = w.CreateObject(name, root);
        o->AddComponent<Spinner>();
        objs.push_back(o);
    }
    auto restart = [&](int i) {
        w.MoveLocal(objs[static_cast<std::size_t>(i)], {1, 1, 0}, 1.0).SetLoop(engine::LoopType::pingPong).SetEase(engine::Ease::easeInOutSine);
    };
    for (int i = 0; i < 20; ++i) restart(i);
    for (auto _ : state) {
        w.StepFixed();
        benchmark::DoNotOptimize(objs[0]->localPosition());
    }
    state.counters["tweens"] = static_cast<double>(w.TweenCount());
}
BENCHMARK(BM_EngineFrame);
}  // namespace
