// The engine's frame and look-ups, and the headless bot playing the real game.
//
//   BM_EngineFrame            one frame of a world with 100 active components and 20 tweens
//   BM_SceneTreeFrame/...     one frame of a scene shaped like the game's (a deep tree, most of it
//                             inactive, a few dozen components with an Update), with nothing
//                             changing and with one object switched on or off every frame;
//                             BM_PlainUpdateCalls is its plain reference: the same components'
//                             Update called from a plain list, no engine
//   BM_GetComponent           look-ups by the engine's remembered casts; its plain reference
//                             BM_GetComponentByDynamicCast walks the type information each time
//   BM_BotGames               qorb-sim's bot, 50 whole games (seed 1, greedy), with a fresh
//                             game process as in qorb-sim; "speedup" is game time over wall time
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/headless/Bot.h"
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

namespace {
// A scene shaped like the game's: 12 panels of 40 objects each (a canvas' worth of texts,
// pictures and buttons), 10 of them inactive as dialogs are; an active board of 48 objects,
// each with a picture and a child label, 30 of them with an Update (falling blocks); and a few
// managers with an Update at the root.
struct Ticker : engine::ComponentOf<Ticker> {
    int ticks = 0;
    void Update() override { ++ticks; }
};
struct Holder : engine::ComponentOf<Holder> {
    int value = 0;  // data only: no Update
};

struct SceneTree {
    engine::World w;
    std::vector<Ticker*> tickers;
    engine::Object* toggled = nullptr;
    SceneTree() {
        for (int i = 0; i < 6; ++i) tickers.push_back(w.CreateObject("manager")->AddComponent<Ticker>());
        for (int p = 0; p < 12; ++p) {
            engine::Object* panel = w.CreateObject("panel");
            for (int i = 0; i < 40; ++i) {
                engine::Object* o = w.CreateObject("item", i % 4 == 0 ? panel : panel->GetChild(panel->ChildCount() - 1));
                o->AddComponent<Holder>();
                o->AddComponent<Holder>();
            }
            if (p >= 2) panel->SetActive(false);
        }
        engine::Object* board = w.CreateObject("board");
        for (int i = 0; i < 48; ++i) {
            engine::Object* block = w.CreateObject("block", board);
            block->AddComponent<Holder>();
            if (i < 30) tickers.push_back(block->AddComponent<Ticker>());
            w.CreateObject("label", block)->AddComponent<Holder>();
        }
        toggled = board->GetChild(47);
        w.StepFixed();  // everything started
    }
};

void BM_SceneTreeFrame(benchmark::State& state) {
    SceneTree scene;
    const bool changing = state.range(0) != 0;
    for (auto _ : state) {
        if (changing) scene.toggled->SetActive(!scene.toggled->activeSelf());
        scene.w.StepFixed();
    }
    benchmark::DoNotOptimize(scene.tickers[0]->ticks);
}
BENCHMARK(BM_SceneTreeFrame)->ArgName("changing")->Arg(0)->Arg(1);

void BM_PlainUpdateCalls(benchmark::State& state) {
    SceneTree scene;
    std::vector<engine::Component*> list(scene.tickers.begin(), scene.tickers.end());
    for (auto _ : state) {
        for (auto* t : list) static_cast<Ticker*>(t)->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainUpdateCalls);

void BM_BotGames(benchmark::State& state) {
    double sim = 0;
    headless::Summary last;
    for (auto _ : state) {
        headless::BotOptions o;
        o.games = 50;
        o.seed = 1;
        std::ostringstream violations;
        headless::Bot bot(o, violations);
        last = bot.Run();
        sim += last.simSeconds;
    }
    state.counters["speedup"] = benchmark::Counter(sim, benchmark::Counter::kIsRate);
    state.counters["frames"] = static_cast<double>(last.frames);
    state.counters["mean_score"] = last.meanScore;
    state.counters["violations"] = static_cast<double>(last.violations);
}
BENCHMARK(BM_BotGames)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
