// Desktop play through the backend's own event path: SDL mouse and key events are pushed into
// SDL's queue of the offscreen backend, and every frame is made the way the window app makes it
// (PollEvents, TakeInput, the keyboard's swipes, a world step).
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/KeyboardPlay.h"
#include "board/Block.h"
#include "board/GameMain.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/KeySwipes.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/GamePanel.h"
#include "screens/PausePanel.h"
#include "screens/UIManager.h"
#include "support/Boards.h"
#include "support/Offscreen.h"

using namespace engine;

namespace {

class DesktopPlay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(backend.Start(support::Offscreen(360, 640), err)) << err;
        app = support::GameOn(backend, {.seed = 5, .storedUser = support::PastTutorial()});
        Frames(10);
    }
    void TearDown() override {
        app.reset();
        backend.Stop();
    }

    void Frame() {
        ASSERT_TRUE(backend.PollEvents());
        InputSnapshot s = backend.TakeInput();
        World& w = app->world();
        swipes.Apply(s, [&] { return keyboard_play::FallingBlockOnScreen(w); }, keyboard_play::StrokePixels(w));
        w.SetNextInput(std::move(s));
        app->Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool FramesUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // Mouse events at a screen point (pixels, origin bottom left, as the game counts them).
    void Mouse(Uint32 type, Vec2 p) {
        SDL_Event e{};
        e.type = type;
        int x = static_cast<int>(p.x), y = backend.screenHeight() - 1 - static_cast<int>(p.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.clicks = 1;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Click(Vec2 p) {
        Mouse(SDL_MOUSEBUTTONDOWN, p);
        Frame();
        Mouse(SDL_MOUSEBUTTONUP, p);
        Frames(2);
    }
    // A drag with the button held, in `steps` motions a frame apart.
    void Drag(Vec2 from, Vec2 to, int steps = 5) {
        Mouse(SDL_MOUSEBUTTONDOWN, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
        Mouse(SDL_MOUSEBUTTONUP, to);
        Frames(2);
    }
    void Key(SDL_Scancode sc, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    Vec2 ControlCentre(const std::string& handler) {
        Button* b = app->FindControl(handler);
        EXPECT_NE(b, nullptr) << handler;
        return b ? app->ControlCentre(b) : Vec2{};
    }
    Block* Falling() {
        Object* par = GameMain::main ? GameMain::main->BlockPar.Get() : nullptr;
        if (!par || par->ChildCount() == 0) return nullptr;
        Block* b = par->GetChild(par->ChildCount() - 1)->GetComponent<Block>();
        return b && !b->IsTouch ? b : nullptr;
    }
    // From the menu into play with clicks, then wait until the falling block can be steered.
    Block* StartPlaying(Vec2 startTap) {
        Click(ControlCentre("MenuPanel.OnStartGame"));
        Frames(30);
        Click(startTap);
        bool ready = FramesUntil([&] { return Falling() && !app->world().IsTweening(Falling()->object()); }, 200);
        EXPECT_TRUE(ready);
        return ready ? Falling() : nullptr;
    }
    bool PauseDialogShown() {
        auto* ui = UIManager::selfInstance;
        return ui && ui->pausePanel && ui->pausePanel->object()->ActiveInHierarchy();
    }

    sdl::Backend backend;
    sdl::KeySwipes swipes;
    std::unique_ptr<scene::GameApp> app;
};

TEST_F(DesktopPlay, AMouseDragOnTheBoardSteersLikeASwipe) {
    Block* b = StartPlaying(app->BoardToScreen(scene::GameApp::CellCentre(3, 2)));
    ASSERT_NE(b, nullptr);
    int lane = b->curYIndex;
    ASSERT_GT(lane, 0);
    ASSERT_LT(lane, 5);
    Vec2 at = app->BoardToScreen(b->object()->localPosition().xy());
    float cell = (app->BoardToScreen(scene::GameApp::CellCentre(0, 1)) - app->BoardToScreen(scene::GameApp::CellCentre(0, 0))).x;

    Drag(at, at + Vec2{cell * 1.2f, 0});
    EXPECT_TRUE(FramesUntil([&] { return b->curYIndex == lane + 1; }, 30)) << b->curYIndex;
    Drag(at, at - Vec2{cell * 1.2f, 0});
    EXPECT_TRUE(FramesUntil([&] { return b->curYIndex == lane; }, 30)) << b->curYIndex;
    EXPECT_FALSE(b->IsSpeedUp);
    Drag(at, at - Vec2{0, cell * 1.5f});
    EXPECT_TRUE(FramesUntil([&] { return b->IsSpeedUp; }, 10));
    EXPECT_EQ(b->curYIndex, lane);
}

// The hammer control on an empty board only tells the player there is nothing to hit; the
// press must not also reach the board, where it would count as a tap at the right edge and
// send the falling block to the last lane.
TEST_F(DesktopPlay, APressOnAControlDoesNotActOnTheBoard) {
    Block* b = StartPlaying(app->BoardToScreen(scene::GameApp::CellCentre(3, 1)));
    ASSERT_NE(b, nullptr);
    int lane = b->curYIndex;
    ASSERT_LT(lane, 5);
    Vec2 hammer = ControlCentre("GamePanel.OnHammer");
    Click(hammer);
    Frames(20);
    auto* panel = UIManager::selfInstance ? UIManager::selfInstance->gamePanel.Get() : nullptr;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->txtTip4Text && panel->txtTip4Text->object()->activeSelf()) << "the hammer control did not act";
    EXPECT_EQ(b->curYIndex, lane);
    EXPECT_EQ(b->MoveYIndex, -1);
    // A drag that starts on a control is the control's too, wherever it ends.
    Drag(hammer, app->BoardToScreen(scene::GameApp::CellCentre(3, 0)));
    Frames(20);
    EXPECT_EQ(b->curYIndex, lane);
    // The board still answers a press of its own.
    Click(app->BoardToScreen(scene::GameApp::CellCentre(b->curXIndex, 5)));
    EXPECT_TRUE(FramesUntil([&] { return b->curYIndex == 5; }, 30)) << b->curYIndex;
}

TEST_F(DesktopPlay, LetterKeysSteerDropAndPauseOnlyWhilePlaying) {
    // P in the menu opens nothing.
    Key(SDL_SCANCODE_P, SDLK_p);
    Frames(5);
    EXPECT_FALSE(PauseDialogShown());

    Block* b = StartPlaying(app->BoardToScreen(scene::GameApp::CellCentre(3, 2)));
    ASSERT_NE(b, nullptr);
    int lane = b->curYIndex;
    ASSERT_GT(lane, 0);
    ASSERT_LT(lane, 5);
    Key(SDL_SCANCODE_D, SDLK_d);
    EXPECT_TRUE(FramesUntil([&] { return b->curYIndex == lane + 1; }, 10));
    Key(SDL_SCANCODE_A, SDLK_a);
    EXPECT_TRUE(FramesUntil([&] { return b->curYIndex == lane; }, 10));
    EXPECT_FALSE(b->IsSpeedUp);

    Key(SDL_SCANCODE_P, SDLK_p);
    EXPECT_TRUE(FramesUntil([&] { return PauseDialogShown(); }, 5));
    EXPECT_TRUE(GameUser::Instance()->IsGamePause);
    EXPECT_EQ(GameMain::main->status, PLAYSTATUS::PAUSE);
    // Keys do not steer under the dialog.
    Key(SDL_SCANCODE_D, SDLK_d);
    Frames(10);
    EXPECT_EQ(b->curYIndex, lane);
    // The dialog's controls take presses once they have been seen.
    Frames(static_cast<int>(engine::Button::kSettleSeconds * 60) + 1);
    Click(ControlCentre("PausePanel.OnResume"));
    ASSERT_TRUE(FramesUntil([&] { return !PauseDialogShown() && GameMain::main->status == PLAYSTATUS::RUN && !GameUser::Instance()->IsGamePause; }, 120));
    Frames(40);

    Key(SDL_SCANCODE_SPACE, SDLK_SPACE);
    EXPECT_TRUE(FramesUntil([&] { return b->IsSpeedUp; }, 10));
    EXPECT_EQ(b->curYIndex, lane);
}

TEST_F(DesktopPlay, SDropsFast) {
    Block* b = StartPlaying(app->BoardToScreen(scene::GameApp::CellCentre(3, 3)));
    ASSERT_NE(b, nullptr);
    Key(SDL_SCANCODE_S, SDLK_s);
    EXPECT_TRUE(FramesUntil([&] { return b->IsSpeedUp; }, 10));
}

}  // namespace
