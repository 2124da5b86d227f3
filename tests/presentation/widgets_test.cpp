// The effect widgets on the real game driver's update buses, made from the scene's templates:
// the floating text and its pool, the smoke puffs and their pools, the particle effect's end,
// the camera zoom in real time and the particle system kept running in slowed time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "engine/ClassWide.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "presentation/DirectorWidget.h"
#include "presentation/EffectWidget.h"
#include "presentation/PSWidget.h"
#include "presentation/TextWidget.h"
#include "presentation/UnscaledTimeParticle.h"
#include "scene/Board.h"
#include "scene/EffectsScene.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
// A fresh board scene with the effect templates for each test. The tests count time in fixed
// steps, 60 to a second, so a lifetime of 3 s is 180 steps.
struct EffectsScene : ::testing::Test {
    support::TempDir dir{"effects"};
    std::unique_ptr<World> w;
    scene::BoardParts parts;

    void SetUp() override {
        // The effect pools are static members and outlive a world; the tests count their entries
        // from zero, so class-wide state is reset before anything is built.
        engine::classwide::ResetAll();
        Application::SetPersistentDataPath(dir.path());
        PlayerPrefs::Open(dir / "prefs.json");
        GameUser::Instance()->guideStep = 6;
        w = std::make_unique<World>();
        parts = scene::BuildBoard(*w);
        scene::BuildEffects(*w, parts.camera);
        w->StepFixed();
    }
    void TearDown() override {
        // The world goes first, so objects being destroyed can still reach the class-wide state
        // and the open prefs.
        w.reset();
        engine::classwide::ResetAll();
        PlayerPrefs::Close();
    }
    // A text effect made the way the driver's factory makes one.
    TextWidget* NewText(Color c) {
        Object* go = w->Instantiate(Templates::Load(TextWidget::kTemplatePath), parts.scores);
        go->SetActive(true);
        auto* t = go->GetComponent<TextWidget>();
        t->TextInit("+8", c, 40);
        return t;
    }
    // Counts the whole tree under every root, inactive objects included, so a test can show that a
    // call created nothing.
    std::size_t Objects() const {
        std::size_t n = 0;
        std::function<void(const Object*)> count = [&](const Object* o) {
            ++n;
            for (auto& c : o->children()) count(c.get());
        };
        for (auto& r : w->roots()) count(r.get());
        return n;
    }
};
}  // namespace

TEST_F(EffectsScene, TextStaysOpaqueUntilItsLastHalfSecondAndIsPooledOnce) {
    // Other objects may listen on the same bus, so the checks compare with this starting count
    // instead of with zero.
    std::size_t listeners = parts.driver->onInvokeScaleUpdate.Count();
    TextWidget* t = NewText(Color(1, 0, 0, 0.3f));
    EXPECT_EQ(parts.driver->onInvokeScaleUpdate.Count(), listeners + 1);
    float y0 = t->object()->localPosition().y;
    EXPECT_FLOAT_EQ(t->text->color.a, 1) << "the colour's own alpha is not used";
    int frames = 0;
    // The cap of 120 frames ends the loop even if the text never hides.
    while (t->object()->activeSelf() && frames < 120) {
        w->StepFixed();
        ++frames;
        if (t->toEndTim > 0.5f) {
            EXPECT_FLOAT_EQ(t->text->color.a, 1) << "at " << t->toEndTim;
        } else if (t->toEndTim > 0) {
            // Over the last half second alpha is twice the time left: with 0.25 s to go it is 0.5.
            EXPECT_NEAR(t->text->color.a, 2 * t->toEndTim, 1e-5);
        }
    }
    EXPECT_NEAR(frames, 60, 1) << "one second of game time";
    EXPECT_NEAR(t->object()->localPosition().y - y0, 40, 1.5f);
    EXPECT_EQ(parts.driver->onInvokeScaleUpdate.Count(), listeners) << "off the bus once hidden";
    ASSERT_EQ(GameMain::cacheTexts.size(), 1u);
    EXPECT_EQ(GameMain::cacheTexts.front().Get(), t);
    // The text already queued itself when its time ran out. A second entry would let the pool hand
    // one object to two users.
    t->Clear(false);
    EXPECT_EQ(GameMain::cacheTexts.size(), 1u) << "cleared twice, queued once";

    // In slowed time it lives longer; while time stands still it waits.
    TextWidget* slow = NewText(Color::White());
    w->SetTimeScale(0);
    w->StepFixed(120);
    EXPECT_TRUE(slow->object()->activeSelf());
    EXPECT_FLOAT_EQ(slow->toEndTim, 1);
    w->SetTimeScale(0.5f);
    // At half speed one second of life takes 120 steps: after 100 the text has used 0.83 s and
    // still shows, and the next 40 carry it past the end.
    w->StepFixed(100);
    EXPECT_TRUE(slow->object()->activeSelf());
    w->StepFixed(40);
    EXPECT_FALSE(slow->object()->activeSelf());
    slow->Clear(true);
    w->StepFixed();
    EXPECT_EQ(GameMain::cacheTexts.size(), 2u);
    // Destroying the object leaves its pool entry in place, reading as null, so code that takes
    // from cacheTexts has to expect empty entries.
    EXPECT_EQ(GameMain::cacheTexts.back().Get(), nullptr) << "removed, not kept";
}

TEST_F(EffectsScene, SmokePuffsComeFromTheirPoolsAndGoBackToTheirOwnKind) {
    std::size_t before = Objects();
    EXPECT_EQ(EffectWidget::CreateEffect(parts.blocks, {0, 0, 0}, static_cast<EffectType>(3)), nullptr);
    EXPECT_EQ(Objects(), before) << "an unknown kind makes nothing";

    // Ice from an empty ice pool: the common template, whose own kind is normal smoke.
    EffectWidget* fx = EffectWidget::CreateEffect(parts.blocks, {1, 2, 0}, EffectType::ICE_SMOKE);
    ASSERT_NE(fx, nullptr);
    // mType, not the kind that was asked for, decides the pool the puff returns to, which is why
    // this one ends up in cacheNormalSmokes below.
    EXPECT_EQ(fx->mType, EffectType::NORMAL_SMOKE);
    EXPECT_EQ(fx->object()->parent(), parts.blocks);
    EXPECT_EQ(fx->object()->localPosition(), Vec3(1, 2, 0));
    w->StepFixed();
    auto* ps = fx->object()->GetComponent<ParticleSystem>();
    EXPECT_GT(ps->particleCount(), 0) << "the puff plays";
    // Scale and rotation are upset here so that the reuse further down can show them being set
    // back.
    fx->object()->SetLocalScale({3, 3, 1});
    fx->object()->SetLocalRotation(40);

    Vec3 at = fx->object()->position();
    // Clear(false) does not hide the puff at once: it moves under the driver's object, keeps its
    // world position and plays on.
    fx->Clear(false);
    EXPECT_EQ(fx->object()->parent(), parts.driver->object()) << "it outlives its former parent";
    EXPECT_NEAR(Vec3::Distance(fx->object()->position(), at), 0, 1e-4);
    // With the step above that makes 2.97 s since Clear; three more steps pass the 3 s mark.
    w->StepFixed(178);
    EXPECT_TRUE(fx->object()->activeSelf()) << "plays out for 3 s";
    w->StepFixed(3);
    EXPECT_FALSE(fx->object()->activeSelf());
    EXPECT_EQ(EffectWidget::cacheNormalSmokes.size(), 1u);
    EXPECT_TRUE(EffectWidget::cacheIceSmokes.empty());

    EffectWidget* again = EffectWidget::CreateEffect(parts.scores, {0, 0, 0}, EffectType::NORMAL_SMOKE);
    EXPECT_EQ(again, fx) << "reused, not made";
    EXPECT_EQ(again->object()->parent(), parts.scores);
    EXPECT_EQ(again->object()->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(again->object()->localRotation(), 0);
    EXPECT_FALSE(again->goClear);
    EXPECT_TRUE(EffectWidget::cacheNormalSmokes.empty());

    // An ice puff plays out for 2 s.
    again->mType = EffectType::ICE_SMOKE;
    again->Clear(false);
    w->StepFixed(121);
    EXPECT_EQ(EffectWidget::cacheIceSmokes.size(), 1u);
}

TEST_F(EffectsScene, ParticleEffectEndsWithItsSystemsDuration) {
    Object* go = w->CreateObject("Burst", parts.root);
    // Kept inactive while it is put together, so its components first wake with duration, loop and
    // burst already set.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = 0.5f;
    ps->main.loop = false;
    ps->bursts = {{0, 5}};
    auto* pw = go->AddComponent<PSWidget>();
    go->SetActive(true);
    pw->PSInit(Color(0, 0, 1, 1));
    // The widget takes its lifetime from the system's main.duration, not from an argument.
    EXPECT_FLOAT_EQ(pw->endTim, 0.5f);
    w->StepFixed();
    ASSERT_GT(ps->particleCount(), 0);
    EXPECT_EQ(ps->particles()[0].color, Color(0, 0, 1, 1));
    // Together with the earlier step this is 29 steps, or 0.48 s, just short of the 0.5 s
    // lifetime; two more go past it.
    w->StepFixed(28);
    EXPECT_TRUE(go->activeSelf());
    w->StepFixed(2);
    EXPECT_FALSE(go->activeSelf());
    go->SetActive(true);
    pw->Clear(true);
    w->StepFixed();
    EXPECT_EQ(w->Find("Game/Burst"), nullptr) << "removed when asked";
}

TEST_F(EffectsScene, CameraZoomEasesInRealTimeWhilePaused) {
    Object* go = w->CreateObject("Director");
    auto* bkgCam = w->CreateObject("BkgCamera")->AddComponent<Camera>();
    auto* dw = go->AddComponent<DirectorWidget>();
    dw->directorCamera = parts.camera;
    dw->bkgCamera = bkgCam;
    dw->UpdateSize(12, true);
    EXPECT_FLOAT_EQ(parts.camera->orthographicSize, 12);
    EXPECT_FLOAT_EQ(bkgCam->orthographicSize, 12);

    w->SetTimeScale(0);  // the game is paused
    // The target is 12 x 0.5 = 6. The zoom heads there for the 2 s given, then returns to 12 by
    // itself, all with the time scale at 0.
    dw->DoubleCamera(2, false, 0.5f);
    float prev = 12;
    for (int f = 0; f < 120; ++f) {
        w->StepFixed();
        float s = parts.camera->orthographicSize;
        EXPECT_LE(s, prev);
        // A top speed of 3.6 units a second is 0.06 a step, so the 6 units from 12 to 6 need at
        // least 100 of the 120 steps. The small extra allows for float rounding.
        EXPECT_LE(prev - s, 3.6f / 60 + 1e-4f) << "no faster than the top speed";
        EXPECT_FLOAT_EQ(bkgCam->orthographicSize, s);
        prev = s;
    }
    EXPECT_LT(prev, 6.6f) << "close to 6 after 2 s";
    EXPECT_GE(prev, 6);
    w->StepFixed(180);
    EXPECT_NEAR(parts.camera->orthographicSize, 12, 0.05f) << "back to the resting size";
    EXPECT_FLOAT_EQ(dw->targetOrth, 12);

    // Without the driver nothing moves.
    dw->DoubleCamera(1, false, 2);
    // Switching off the root also switches off the driver below it, so the requested zoom to 24
    // never starts.
    parts.root->SetActive(false);
    w->StepFixed(30);
    EXPECT_NEAR(parts.camera->orthographicSize, 12, 0.05f);
}

TEST_F(EffectsScene, SlowedTimeGivesAParticleSystemAnExtraRealTimeAdvance) {
    Object* go = w->CreateObject("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    // Long enough that the system's clock does not reach its end within the 90 steps measured
    // below.
    ps->main.duration = 100;
    go->AddComponent<UnscaledTimeParticle>();
    w->StepFixed();
    struct Case {
        float scale, perFrame;
    };
    // Below full speed the system gets its scaled step plus a whole real one: at 0.5 that is
    // 0.5/60 + 1/60 = 1.5/60, at 0 just 1/60. At full speed nothing is added, or it would run
    // twice as fast.
    for (Case c : {Case{1.0f, 1.0f / 60}, Case{0.5f, 1.5f / 60}, Case{0.0f, 1.0f / 60}}) {
        SCOPED_TRACE(c.scale);
        w->SetTimeScale(c.scale);
        float t0 = ps->time();
        w->StepFixed(30);
        EXPECT_NEAR(ps->time() - t0, 30 * c.perFrame, 1e-3);
    }
}
