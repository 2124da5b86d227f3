// The window presents a frame only when it would look different from the one shown: the real
// game under SDL's dummy video driver with the software renderer, whose window surface is what
// the player sees. On a still screen no frame is presented; whatever moves, counts down or fades
// (a dialog coming in, the revive offer's countdown, a toast) is; and at every stage what the
// window shows is exactly what drawing the game afresh gives.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "screens/RevivePanel.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "scene/GameApp.h"
#include "screens/EndPanel.h"
#include "screens/PausePanel.h"
#include "screens/UIManager.h"
#include "support/Boards.h"
#include "support/Offscreen.h"
#include "support/TempDir.h"

namespace {

// The one window there is (each test stops its backend, so one is open at a time).
SDL_Window* OnlyWindow() {
    for (Uint32 id = 1; id < 4096; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

// A small scene under the backend: a camera, a world sprite, and a canvas with a picture and a
// text; each case changes one thing about how it looks.
struct LookChange {
    const char* name;
    std::function<void(engine::Object* sprite, engine::Image* image, engine::Text* text, engine::Camera* cam)> apply;
};
void PrintTo(const LookChange& c, std::ostream* os) { *os << c.name; }

class OneChange : public ::testing::TestWithParam<LookChange> {};

TEST_P(OneChange, IsPresentedAndThenShownAsADrawGivesIt) {
    engine::World w;
    engine::Object* camObj = w.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    engine::Object* spriteObj = w.CreateObject("Sprite");
    auto* sr = spriteObj->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::sprites::RoundedRect("still-block", 96, 96, 14);
    sr->color = engine::Color::Rgb(0x3070e0);
    sr->size = {2, 2};
    engine::Object* canvasObj = w.CreateObject("Canvas");
    canvasObj->AddComponent<engine::Canvas>();
    engine::Object* imageObj = w.CreateObject("Image", canvasObj);
    imageObj->AddComponent<engine::RectTransform>()->Set({0.5f, 0.5f}, {0, -300}, {300, 120});
    auto* image = imageObj->AddComponent<engine::Image>();
    image->sprite = engine::sprites::RoundedRect("still-pill", 120, 60, 20);
    image->color = engine::Color::Rgb(0xf08030);
    engine::Object* textObj = w.CreateObject("Text", canvasObj);
    textObj->AddComponent<engine::RectTransform>()->Set({0.5f, 0.5f}, {0, 300}, {600, 100});
    auto* text = textObj->AddComponent<engine::Text>();
    text->text = "94";
    text->fontSize = 60;

    engine::sdl::Backend b;
    engine::sdl::BackendOptions o = support::DummyWindow(360, 640);
    o.pace = false;
    std::string err;
    ASSERT_TRUE(b.Start(w, o, err)) << err;
    auto frame = [&] { support::Frames(b, w, 1); };
    // Frames until one presents nothing; how many presented.
    auto untilStill = [&] {
        long long before = b.framesPresented();
        for (int i = 0; i < 60; ++i) {
            long long at = b.framesPresented();
            frame();
            if (b.framesPresented() == at) break;
        }
        return b.framesPresented() - before;
    };
    EXPECT_GT(untilStill(), 0);
    EXPECT_EQ(untilStill(), 0) << "a still scene";
    GetParam().apply(spriteObj, image, text, cam);
    EXPECT_GT(untilStill(), 0) << "the change is presented";
    std::vector<std::uint32_t> shown = support::OnScreen(), fresh = support::DrawnAfresh(b.screenWidth(), b.screenHeight());
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown == fresh) << "the window does not show what the scene looks like now";
    b.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    StillFrames, OneChange,
    ::testing::Values(
        LookChange{"TextChanges", [](auto*, auto*, engine::Text* t, auto*) { t->text = "93"; }},
        LookChange{"TextFades", [](auto*, auto*, engine::Text* t, auto*) { t->color = t->color.WithAlpha(0.5f); }},
        LookChange{"PictureMoves", [](auto*, engine::Image* im, auto*, auto*) {
            im->object()->rectTransform()->SetAnchoredPosition({0, -290});
        }},
        LookChange{"PictureFills", [](auto*, engine::Image* im, auto*, auto*) {
            im->fillMethod = engine::FillMethod::Horizontal;
            im->fillAmount = 0.5f;
        }},
        LookChange{"PictureIsAnother", [](auto*, engine::Image* im, auto*, auto*) {
            im->sprite = engine::sprites::RoundedRect("still-pill-2", 120, 60, 4);
        }},
        LookChange{"SpriteTurns", [](engine::Object* s, auto*, auto*, auto*) { s->SetLocalRotation(10); }},
        LookChange{"SpriteHides", [](engine::Object* s, auto*, auto*, auto*) { s->SetActive(false); }},
        LookChange{"BackgroundChanges", [](auto*, auto*, auto*, engine::Camera* c) {
            c->backgroundColor = engine::Color::Rgb(0x404060);
        }}),
    [](const ::testing::TestParamInfo<LookChange>& i) { return std::string(i.param.name); });

class StillFrames : public ::testing::Test {
protected:
    void SetUp() override {
        engine::sdl::BackendOptions o = support::DummyWindow(360, 640);
        o.pace = false;
        std::string err;
        ASSERT_TRUE(backend.Start(o, err)) << err;
        scene::GameAppOptions go;
        go.dataDir = data.path();
        go.seed = 3;
        go.storedUser = support::PastTutorial(support::FullMiddleLanes);
        app = support::GameOn(backend, go);
    }
    void TearDown() override {
        backend.Stop();
        app.reset();
    }
    void Frames(int n) { support::Frames(backend, *app, n); }
    // Frames until `done`; false after `max` frames.
    bool FramesUntil(const std::function<bool()>& done, int max) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // Frames presented during the next `n` frames.
    long long PresentsOver(int n) {
        long long before = backend.framesPresented();
        Frames(n);
        return backend.framesPresented() - before;
    }
    void ExpectShownIsFresh(const char* stage) {
        std::vector<std::uint32_t> shown = support::OnScreen(), fresh = support::DrawnAfresh(backend.screenWidth(), backend.screenHeight());
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(shown.size(), fresh.size()) << stage;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) differ += shown[i] != fresh[i];
        EXPECT_EQ(differ, 0u) << stage << ": the window shows a frame the game no longer draws";
    }
    bool Shown(engine::Component* c) { return c && c->object()->ActiveInHierarchy(); }

    support::TempDir data{"still"};
    engine::sdl::Backend backend;
    std::unique_ptr<scene::GameApp> app;
};

TEST_F(StillFrames, AStillScreenIsNotPresentedAgainAndWhatMovesIs) {
    Frames(90);  // the menu's entrance
    EXPECT_EQ(PresentsOver(120), 0) << "the still menu";
    ExpectShownIsFresh("the still menu");

    // The game and its pause dialog before the start tap: the dialog's entrance is presented,
    // then nothing (the prompt under it holds still).
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    Frames(60);
    ASSERT_TRUE(app->Press("GamePanel.OnPause"));
    EXPECT_GT(PresentsOver(30), 5) << "the pause dialog coming in";
    ASSERT_TRUE(Shown(UIManager::selfInstance->pausePanel.Get()));
    Frames(60);
    EXPECT_EQ(PresentsOver(120), 0) << "the still pause dialog";
    ExpectShownIsFresh("the still pause dialog");

    // The window was covered and shown again: its picture is drawn once more.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(OnlyWindow());
    SDL_PushEvent(&e);
    EXPECT_EQ(PresentsOver(3), 1) << "an exposed window";

    // A toast fades in and out by the clock: presented while it shows, and gone afterwards.
    backend.ShowToast("Saved", 0.5);
    long long during = PresentsOver(3);
    EXPECT_EQ(during, 3);
    const Uint64 end = SDL_GetTicks64() + 700;
    while (SDL_GetTicks64() < end) Frames(1);
    EXPECT_EQ(PresentsOver(30), 0) << "after the toast";
    ExpectShownIsFresh("after the toast");

    // Back to play: the first block ends the game, and the revive offer counts down.
    ASSERT_TRUE(app->Press("PausePanel.OnResume"));
    Frames(60);
    app->TapBoard(scene::GameApp::CellCentre(4, 0));
    auto* revive = UIManager::selfInstance->revivePanel.Get();
    ASSERT_TRUE(FramesUntil([&] { return Shown(revive); }, 900));
    Frames(40);
    long long counting = 0;
    for (int second = 0; second < 3; ++second) {
        counting += PresentsOver(60) > 0;
        ExpectShownIsFresh("the revive countdown");
    }
    EXPECT_EQ(counting, 3) << "every second of the countdown shows";

    // The offer gives up; the result screen counts the score up: each step of the count is
    // presented, then the still screen is not.
    auto* result = UIManager::selfInstance->endPanel.Get();
    ASSERT_TRUE(FramesUntil([&] { return Shown(result); }, 600));
    engine::Text* score = result->MyScroeText.Get();
    ASSERT_NE(score, nullptr);
    int steps = 0, shownSteps = 0;
    for (int i = 0; i < 240; ++i) {
        std::string before = score->text;
        long long presents = PresentsOver(1);
        if (score->text != before) {
            ++steps;
            shownSteps += presents == 1;
        }
    }
    EXPECT_GT(steps, 10);
    EXPECT_EQ(shownSteps, steps) << "a step of the count-up was not presented";
    Frames(120);
    EXPECT_EQ(PresentsOver(120), 0) << "the still result screen";
    ExpectShownIsFresh("the still result screen");
}

}  // namespace
