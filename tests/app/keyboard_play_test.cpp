// Keyboard play in the real game: the arrow keys, read from SDL events, become swipes of the
// first finger at the falling block, and the block steers and drops as it does for a finger.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/KeyboardPlay.h"
#include "board/Block.h"
#include "board/GameMain.h"
#include "engine/Engine.h"
#include "engine/sdl/Input.h"
#include "engine/sdl/KeySwipes.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "support/Boards.h"

using namespace engine;

namespace {
struct KeyboardGame {
    scene::GameApp app;
    sdl::InputMapper input;
    sdl::KeySwipes swipes;
    KeyboardGame() : app({.seed = 3, .storedUser = support::PastTutorial()}) {
        Audio::SetBackend(std::make_unique<NullAudioBackend>());
        input.SetGeometry(720, 1280, 720, 1280, {0, 0, 720, 1280});
    }
    // One frame the way the window app makes it.
    void Frame() {
        InputSnapshot s = input.TakeSnapshot();
        World& w = app.world();
        swipes.Apply(s, [&] { return keyboard_play::FallingBlockOnScreen(w); }, keyboard_play::StrokePixels(w));
        w.SetNextInput(std::move(s));
        app.Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        input.Handle(e);
    }
    Block* Falling() {
        Object* par = GameMain::main ? GameMain::main->BlockPar.Get() : nullptr;
        if (!par || par->ChildCount() == 0) return nullptr;
        Block* b = par->GetChild(par->ChildCount() - 1)->GetComponent<Block>();
        return b && !b->IsTouch ? b : nullptr;
    }
};
}  // namespace

TEST(KeyboardPlay, ArrowsSteerTheFallingBlockOneLaneAndDownDropsIt) {
    KeyboardGame g;
    g.app.Step();
    // Nothing falls in the menu: an arrow makes no touch at all.
    g.Key(SDLK_LEFT);
    InputSnapshot s = g.input.TakeSnapshot();
    g.swipes.Apply(s, [&] { return keyboard_play::FallingBlockOnScreen(g.app.world()); }, 60);
    EXPECT_TRUE(s.touches.empty());

    ASSERT_TRUE(g.app.Press("MenuPanel.OnStartGame"));
    g.app.RunFor(0.5);
    g.app.TapBoard(scene::GameApp::CellCentre(4, 0));  // the start tap
    // Steer once the spawn slide is over (the slide's end puts the block back in its lane).
    ASSERT_TRUE(g.app.RunUntil([&] { return g.Falling() && !g.app.world().IsTweening(g.Falling()->object()); }, 3.0));
    Block* b = g.Falling();
    int lane = b->curYIndex;
    ASSERT_LT(lane, 5);

    g.Key(SDLK_RIGHT);
    g.Frames(6);
    EXPECT_EQ(b->curYIndex, lane + 1);
    g.Key(SDLK_LEFT);
    g.Frames(6);
    EXPECT_EQ(b->curYIndex, lane);
    EXPECT_FALSE(b->IsSpeedUp);
    g.Key(SDLK_DOWN);
    g.Frames(3);
    EXPECT_TRUE(b->IsSpeedUp);
}
