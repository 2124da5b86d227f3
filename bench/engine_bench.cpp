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

namespace {
// Component look-ups on a UI-like object (a transform, an image, a text, a button, a game
// script): by the engine's remembered casts, and by walking the type information each time as
// GetComponent used to, in the same run.
struct Script : engine::ComponentOf<Script> {
    int n = 0;
};
engine::Object* LookupTarget(engine::World& w) {
    engine::Object* canvas = w.CreateObject("canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Object* o = w.CreateObject("button", canvas);
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Text>();
    o->AddComponent<engine::Button>();
    o->AddComponent<Script>();
    return o;
}
template <class T>
T* WalkTypeInfo(const engine::Object* o) {
    for (auto& c : o->components())
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}

void BM_GetComponent(benchmark::State& state) {
    engine::World w;
    engine::Object* o = LookupTarget(w);
    for (auto _ : state) {
        benchmark::DoNotOptimize(o->GetComponent<Script>());
        benchmark::DoNotOptimize(o->GetComponent<engine::Graphic>());
        benchmark::DoNotOptimize(o->GetComponent<engine::TextMesh>());  // absent
    }
}
BENCHMARK(BM_GetComponent);

void BM_GetComponentByDynamicCast(benchmark::State& state) {
    engine::World w;
    engine::Object* o = LookupTarget(w);
    for (auto _ : state) {
        benchmark::DoNotOptimize(WalkTypeInfo<Script>(o));
        benchmark::DoNotOptimize(WalkTypeInfo<engine::Graphic>(o));
        benchmark::DoNotOptimize(WalkTypeInfo<engine::TextMesh>(o));
    }
}
BENCHMARK(BM_GetComponentByDynamicCast);
}  // namespace
