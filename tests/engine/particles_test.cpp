// The engine's particle model: emission over a cycle and in bursts, lifetime, looping, game
// time versus an explicit Simulate, and the sprite items it adds to the draw list.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {
// Makes a stopped, empty system with the given settings; the caller adds bursts and calls Play()
// itself. With a null parent the object is a root.
ParticleSystem* MakeSystem(World& w, Object* parent, float duration, bool loop, float rate, float life) {
    Object* o = w.CreateObject("ps", parent);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main.duration = duration;
    ps->main.loop = loop;
    ps->main.startLifetime = life;
    ps->rateOverTime = rate;
    ps->Stop(false, true);  // it played on awake with the default settings
    return ps;
}
}  // namespace

TEST(Particles, OneCycleEmitsItsRateAndBurstsThenDiesOut) {
    World w;
    auto* ps = MakeSystem(w, nullptr, 1, false, 10, 0.5f);
    ps->bursts = {{0, 5}, {0.5f, 4}};
    ps->Play();
    // Play() must not emit by itself: the colour set here has to reach the burst at 0, which comes
    // out in the next step.
    ps->main.startColor = Color(0, 1, 0, 1);  // set by the effect's owner right after the start
    w.StepFixed();
    EXPECT_EQ(ps->particleCount(), 5) << "the burst at 0 goes off with the first frame";
    EXPECT_EQ(ps->particles()[0].color, Color(0, 1, 0, 1));
    // With the step above this makes 60 frames, the whole one-second cycle. The rate gives 10
    // particles over it and the bursts 5 and 4, so 19.
    w.StepFixed(59);
    EXPECT_EQ(ps->emittedCount(), 5 + 4 + 10);
    EXPECT_FALSE(ps->isEmitting()) << "the cycle is over";
    EXPECT_TRUE(ps->IsAlive()) << "the last particles still live";
    // A particle lives 0.5 s, or 30 frames, so even one emitted at the very end of the cycle is
    // gone after 31.
    w.StepFixed(31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->isPlaying());

    // A looping cycle repeats its bursts; stopping keeps the living particles.
    auto* loop = MakeSystem(w, nullptr, 0.5f, true, 0, 10);
    // Sixty frames cover two cycles of 0.5 s, so the burst goes off at 0.25 s and 0.75 s: 2 x 3 =
    // 6. The 10 s lifetime outlasts the test, so a drop in the count can only come from clearing.
    loop->bursts = {{0.25f, 3}};
    loop->Play();
    w.StepFixed(60);
    EXPECT_EQ(loop->emittedCount(), 6);
    loop->Stop();
    w.StepFixed(60);
    EXPECT_EQ(loop->emittedCount(), 6);
    EXPECT_EQ(loop->particleCount(), 6);
    loop->Stop(true, true);
    EXPECT_EQ(loop->particleCount(), 0);
}

TEST(Particles, GameTimeStopsItAndSimulateAdvancesTheTree) {
    World w;
    auto* parent = MakeSystem(w, nullptr, 2, false, 30, 1);
    auto* child = MakeSystem(w, parent->object(), 2, false, 30, 1);
    parent->Play();
    w.SetTimeScale(0);
    w.StepFixed(30);
    EXPECT_EQ(parent->emittedCount(), 0) << "no game time, no emission";
    EXPECT_FLOAT_EQ(parent->time(), 0);

    // Simulate works although the time scale is 0. It advances by 0.5 s at 30 a second, which
    // gives 15 particles.
    parent->Simulate(0.5f, true, false);
    EXPECT_NEAR(parent->time(), 0.5f, 1e-4);
    EXPECT_NEAR(child->time(), 0.5f, 1e-4) << "children follow";
    EXPECT_EQ(parent->emittedCount(), 15);
    // Particles emitted during one long advance get spread ages, not one common age.
    float oldest = 1, youngest = 0;
    // Emission over 0.5 s with a lifetime of 1 leaves remaining times from about 0.5 to 1. One
    // common age would make the difference 0.
    for (auto& p : parent->particles()) {
        oldest = std::min(oldest, p.remaining);
        youngest = std::max(youngest, p.remaining);
    }
    EXPECT_GT(youngest - oldest, 0.3f);

    // Without the restart the time would read 0.75. The child is left out of this call and keeps
    // its 0.5.
    parent->Simulate(0.25f, false, true);
    EXPECT_NEAR(parent->time(), 0.25f, 1e-4) << "a restart begins at 0";
    EXPECT_NEAR(child->time(), 0.5f, 1e-4);
}

TEST(Particles, LivingParticlesBecomeSpriteItems) {
    World w;
    w.SetScreenSize(720, 1280);
    Object* camGo = w.CreateObject("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 6.4f;  // 100 pixels a unit
    auto* ps = MakeSystem(w, nullptr, 1, false, 0, 1);
    ps->object()->SetLocalPosition({1, 2, 0});
    ps->main.startSpeed = 0;
    ps->main.startSize = 0.5f;
    ps->main.startColor = Color(1, 0, 0, 1);
    ps->bursts = {{0, 2}};
    ps->Play();

    Object* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    Object* ui = w.CreateObject("uiPs", canvas);
    // The canvas works in pixels: this puts the system 100 across and 200 up from the lower left
    // corner.
    ui->AddComponent<RectTransform>()->Set({0, 0}, {100, 200}, {10, 10});
    auto* ups = ui->AddComponent<ParticleSystem>();
    ups->main.startSpeed = 0;
    ups->main.startSize = 20;
    ups->bursts = {{0, 1}};
    ups->Stop(false, true);
    ups->Play();
    w.StepFixed();

    DrawList dl;
    BuildDrawList(w, dl);
    int world = 0, canvasItems = 0;
    for (auto& it : dl.items) {
        if (it.owner == ps->object()) {
            ++world;
            EXPECT_EQ(it.kind, DrawItem::Kind::Sprite);
            EXPECT_EQ(it.color, Color(1, 0, 0, 1));
            // The screen centre is (360, 640) and y grows downwards in the draw list, so the
            // position (1, 2) lands at 360 + 100 and 640 - 200. The size 0.5 becomes 50 pixels.
            EXPECT_NEAR(it.center.x, 460, 0.5f);
            EXPECT_NEAR(it.center.y, 440, 0.5f);
            EXPECT_NEAR(it.size.x, 50, 0.5f);
        }
        if (it.owner == ui) {
            ++canvasItems;
            EXPECT_NEAR(it.center.x, 100, 0.5f);
            EXPECT_NEAR(it.center.y, 1280 - 200, 0.5f);
            EXPECT_NEAR(it.size.x, 20, 0.5f);
        }
    }
    // One item for each particle of the bursts. The counts are needed because the checks in the
    // loop would also pass on an empty list.
    EXPECT_EQ(world, 2);
    EXPECT_EQ(canvasItems, 1);

    ps->object()->SetActive(false);
    // The same list is filled again, so the items of the first call must be dropped for the check
    // below to hold.
    BuildDrawList(w, dl);
    for (auto& it : dl.items) EXPECT_NE(it.owner, ps->object()) << "a hidden system draws nothing";
}
