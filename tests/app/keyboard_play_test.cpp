// Keyboard play in the real game: the arrow keys, read from SDL events, become swipes of the
// first finger at the falling block, and the block steers and drops as it does for a finger.
// The prompt over the board, the dialogs (a focus that Tab and the arrows move, Enter and Space
// to press) and a whole game from the menu to a new game by keys alone; and the same through a
// game controller (SDL's virtual joystick).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/KeyboardPlay.h"
#include "board/Block.h"
#include "board/GameMain.h"
#include "engine/Engine.h"
#include "engine/sdl/Input.h"
#include "engine/sdl/KeySwipes.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/EndPanel.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PausePanel.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"
#include "support/Boards.h"

using namespace engine;

namespace {
struct KeyboardGame {
    scene::GameApp app;
    sdl::InputMapper input;
    sdl::KeySwipes swipes;
    explicit KeyboardGame(support::Record user = support::PastTutorial()) : app({.seed = 3, .storedUser = user}) {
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
    void Key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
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

namespace {
// The window app's keyboard game, with the screens' view of what the keys reached.
struct KeyedGame : KeyboardGame {
    using KeyboardGame::KeyboardGame;
    // A key pressed and the frame that takes it.
    void Tap(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        Key(k, mod);
        Frame();
    }
    // Frames until `done` holds, at most `seconds` of them.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    UIManager* ui() { return UIManager::selfInstance; }
    static bool Shown(BasePanel* p) { return p && p->object()->activeSelf(); }
    bool Prompt() {
        MenuPanel* m = ui()->meunPanel.Get();
        return m && m->TapToStart && m->TapToStart->object()->activeSelf();
    }
    bool Playing() { return GameMain::main->status == PLAYSTATUS::RUN && Falling() && !GameUser::Instance()->IsGamePause; }
    // The control with the keyboard's focus ("" without a focus shown), and whether its ring is drawn.
    std::string Focus() {
        Button* b = app.world().ui().focused();
        return b ? b->handlerName : "";
    }
    bool RingDrawn() {
        DrawList list;
        BuildDrawList(app.world(), list);
        return std::any_of(list.items.begin(), list.items.end(),
                           [](const DrawItem& it) { return it.sprite && it.sprite->name == "FocusRing"; });
    }
    // Until the focused control takes presses (a dialog just shown takes none for a moment).
    bool Settled() {
        return Until([&] { Button* b = app.world().ui().focused(); return b && b->Settled(); }, 1);
    }
};

struct StartKey {
    SDL_Keycode key;
    const char* name;
};
void PrintTo(const StartKey& k, std::ostream* os) { *os << k.name; }
class TapToStartByKey : public ::testing::TestWithParam<StartKey> {};
}  // namespace

// The prompt over the board after the menu's PLAY is left with Space, Enter or Down, as with a
// tap, and play runs; an arrow that steers does not leave it.
TEST_P(TapToStartByKey, LeavesThePromptAndPlayRuns) {
    KeyedGame g;
    g.app.Step();
    ASSERT_TRUE(g.app.Press("MenuPanel.OnStartGame"));
    ASSERT_TRUE(g.Until([&] { return g.Prompt() && !g.Shown(g.ui()->meunPanel.Get()); }, 2));
    g.Tap(SDLK_LEFT);
    g.Frames(10);
    EXPECT_TRUE(g.Prompt());
    EXPECT_FALSE(GamePanel::IsTap);

    g.Tap(GetParam().key);
    EXPECT_FALSE(g.Prompt());
    EXPECT_TRUE(GamePanel::IsTap);
    ASSERT_TRUE(g.Until([&] { return g.Playing(); }, 2));
    EXPECT_EQ(g.Focus(), "") << "play shows no focus: the arrows are the block's";
    EXPECT_FALSE(g.app.world().ui().TakesKeys());
}
INSTANTIATE_TEST_SUITE_P(Keys, TapToStartByKey,
                         ::testing::Values(StartKey{SDLK_SPACE, "Space"}, StartKey{SDLK_RETURN, "Enter"},
                                           StartKey{SDLK_DOWN, "Down"}),
                         [](const ::testing::TestParamInfo<StartKey>& i) { return std::string(i.param.name); });

// The pause dialog by keys: P opens it with no focus drawn until a key asks for one; an Enter in
// its first moments presses nothing; Tab and the arrows move the focus over its controls in
// their order on the screen (Shift+Tab back), and its ring with it; the pointer hides it; Space
// presses.
TEST(KeyboardDialogs, FocusMovesByTabAndArrowsAndEnterOrSpacePressesOnceTheDialogHasSettled) {
    KeyedGame g;
    g.app.Step();
    ASSERT_TRUE(g.app.Press("MenuPanel.OnStartGame"));
    ASSERT_TRUE(g.Until([&] { return g.Prompt(); }, 2));
    g.Tap(SDLK_SPACE);
    ASSERT_TRUE(g.Until([&] { return g.Playing(); }, 2));
    Block* falling = g.Falling();
    const int lane = falling->curYIndex;

    g.Tap(SDLK_p);
    ASSERT_TRUE(g.Shown(g.ui()->pausePanel.Get()));
    EXPECT_EQ(g.Focus(), "");
    EXPECT_FALSE(g.RingDrawn());
    // Pressed at once, as a key meant for the game would be: the dialog stays.
    g.Tap(SDLK_RETURN);
    g.Frames(30);
    EXPECT_TRUE(g.Shown(g.ui()->pausePanel.Get()));
    EXPECT_EQ(g.Focus(), "PausePanel.OnResume") << "the key showed the focus on the main action";
    ASSERT_TRUE(g.Settled());
    EXPECT_TRUE(g.RingDrawn());

    constexpr Uint16 kShift = KMOD_LSHIFT;
    struct Move {
        SDL_Keycode key;
        Uint16 mod;
        const char* to;
    } moves[] = {
        {SDLK_DOWN, 0, "PausePanel.OnRestart"},
        {SDLK_DOWN, 0, "PausePanel.OnBackHome"},
        {SDLK_DOWN, 0, "PausePanel.OnRank"},
        {SDLK_RIGHT, 0, "PausePanel.RequestLocalNotice"},
        {SDLK_LEFT, 0, "PausePanel.OnRank"},
        {SDLK_LEFT, 0, "PausePanel.OnSoundSwitch"},
        {SDLK_UP, 0, "PausePanel.OnBackHome"},
        {SDLK_TAB, 0, "PausePanel.OnSoundSwitch"},
        {SDLK_TAB, kShift, "PausePanel.OnBackHome"},  // Shift+Tab goes back the way Tab came
        {SDLK_TAB, 0, "PausePanel.OnSoundSwitch"},
        {SDLK_UP, 0, "PausePanel.OnBackHome"},
        {SDLK_UP, 0, "PausePanel.OnRestart"},
        {SDLK_UP, 0, "PausePanel.OnResume"},
        {SDLK_UP, 0, "PausePanel.OnResume"},  // the top stays the top
        {SDLK_TAB, kShift, "PausePanel.RequestLocalNotice"},  // and round to the last
        {SDLK_TAB, 0, "PausePanel.OnResume"},
    };
    for (const Move& m : moves) {
        g.Tap(m.key, m.mod);
        EXPECT_EQ(g.Focus(), m.to) << "after " << (m.mod ? "Shift+" : "") << SDL_GetKeyName(m.key);
    }
    EXPECT_EQ(falling->curYIndex, lane) << "the arrows moved the focus, not the block behind the dialog";

    // A pointer's press hides the focus; a key shows it again where it was.
    g.app.TapScreen({5, 5});
    EXPECT_EQ(g.Focus(), "");
    EXPECT_FALSE(g.RingDrawn());
    g.Tap(SDLK_TAB);
    EXPECT_EQ(g.Focus(), "PausePanel.OnResume");

    g.Tap(SDLK_SPACE);
    ASSERT_TRUE(g.Until([&] { return g.Playing() && !g.Shown(g.ui()->pausePanel.Get()); }, 2));
    EXPECT_EQ(g.Focus(), "");
    EXPECT_FALSE(g.RingDrawn());
    EXPECT_EQ(g.Falling(), falling);
}

// A whole game by keys alone: PLAY on the menu with Enter, the prompt with Space, the block
// dropped, the game lost, the revive offer declined (Tab to "No, thanks", Enter), the result
// screen's Play Again with Enter, and the new game played. The focus Enter showed on the menu
// comes along through play (the keys' strokes are not a pointer's press) to each dialog.
TEST(KeyboardRun, FromTheMenuThroughAGameOverToANewGame) {
    KeyedGame g(support::PastTutorial(support::FullMiddleLanes));
    ASSERT_TRUE(g.Until([&] { return g.app.CanPress("MenuPanel.OnStartGame"); }, 2));
    g.Tap(SDLK_RETURN);
    ASSERT_TRUE(g.Until([&] { return g.Prompt() && !g.Shown(g.ui()->meunPanel.Get()); }, 2));
    g.Tap(SDLK_SPACE);
    ASSERT_TRUE(g.Until([&] { return g.Playing(); }, 2));
    ASSERT_TRUE(g.Until([&] { return g.Falling() && !g.app.world().IsTweening(g.Falling()->object()); }, 3));
    g.Tap(SDLK_DOWN);

    // The middle lanes are full to the top: the first landing there ends the game.
    ASSERT_TRUE(g.Until([&] { return g.Shown(g.ui()->revivePanel.Get()); }, 15));
    ASSERT_TRUE(g.Until([&] { return g.ui()->revivePanel->JumpBtn->object()->activeSelf(); }, 4));
    EXPECT_NE(g.Focus(), "") << "the drop by a key hid the focus as a pointer's press would";
    for (int i = 0; i < 3 && g.Focus() != "RevivePanel.OnGiveUpRevive"; ++i) g.Tap(SDLK_TAB);
    ASSERT_EQ(g.Focus(), "RevivePanel.OnGiveUpRevive");
    ASSERT_TRUE(g.Settled());
    g.Tap(SDLK_RETURN);
    ASSERT_TRUE(g.Until([&] { return g.Shown(g.ui()->endPanel.Get()); }, 3));
    EXPECT_EQ(GameUser::Instance()->VideoReviveCount, 0);

    // The focus shown came along to the result screen, on its main action, which takes the
    // key once the score has counted up (as it takes a click).
    ASSERT_TRUE(g.Until([&] { return g.Focus() == "EndPanel.OnRestart"; }, 2));
    ASSERT_TRUE(g.Until([&] { return !g.ui()->endPanel->isEnd; }, 3));
    g.Tap(SDLK_RETURN);
    ASSERT_TRUE(g.Until([&] { return !g.Shown(g.ui()->endPanel.Get()) && (g.Playing() || g.Prompt()); }, 3));
    if (g.Prompt()) g.Tap(SDLK_SPACE);
    ASSERT_TRUE(g.Until([&] { return g.Playing(); }, 3));
    EXPECT_EQ(GameUser::Instance()->MyScorce, 0);
    EXPECT_FALSE(GameUser::Instance()->IsGameEnd);
    ASSERT_TRUE(g.Until([&] { return g.Falling() && !g.app.world().IsTweening(g.Falling()->object()); }, 3));
    Block* b = g.Falling();
    const int lane = b->curYIndex;
    g.Tap(lane > 0 ? SDLK_LEFT : SDLK_RIGHT);
    g.Frames(5);
    EXPECT_EQ(b->curYIndex, lane > 0 ? lane - 1 : lane + 1);
}

// A new player's first start by keys alone: PLAY with Enter, then the tutorial's steps with the
// arrows (Left where it asks for a tap on lane 2: a swipe left from lane 3 asks for the same),
// through to the first game.
TEST(KeyboardRun, ANewPlayerLearnsByKeys) {
    KeyedGame g(support::Record{});
    ASSERT_TRUE(g.Until([&] { return g.app.CanPress("MenuPanel.OnStartGame"); }, 2));
    ASSERT_EQ(GameUser::Instance()->guideStep, 0);
    g.Tap(SDLK_RETURN);
    struct Step {
        int step;
        SDL_Keycode key;
    } steps[] = {{0, SDLK_LEFT}, {1, SDLK_RIGHT}, {2, SDLK_LEFT}, {3, SDLK_DOWN}, {5, SDLK_RIGHT}};
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(s.step));
        ASSERT_TRUE(g.Until([&] {
            return GameUser::Instance()->guideStep == s.step && g.Falling() && !g.app.world().IsTweening(g.Falling()->object());
        }, 8));
        bool next = false;
        for (int tries = 0; tries < 3 && !next; ++tries) {
            g.Tap(s.key);
            next = g.Until([&] { return GameUser::Instance()->guideStep > s.step; }, 2);
        }
        ASSERT_TRUE(next);
    }
    ASSERT_TRUE(g.Until([&] { return GameUser::Instance()->guideStep == 6 && g.Playing(); }, 5));
}

namespace {
// A game controller plugged in through SDL's virtual joystick: the game sees its buttons and
// stick as SDL's GameController events, as from a real one.
class Pad {
public:
    Pad() {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        up_ = true;
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index >= 0) stick_ = SDL_JoystickOpen(index);
    }
    ~Pad() {
        if (stick_) SDL_JoystickClose(stick_);
        if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool ready() const { return stick_ != nullptr; }
    // SDL's events so far, to the window app's input.
    void Deliver(sdl::InputMapper& input) {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.Handle(e);
    }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0); }
    void Stick(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(stick_, a, v); }

private:
    bool up_ = false;
    SDL_Joystick* stick_ = nullptr;
};

struct PadGame : KeyedGame {
    Pad pad;
    PadGame() { pad.Deliver(input); }  // the controller's arrival opens it
    void Press(SDL_GameControllerButton b) {
        pad.Button(b, true);
        pad.Deliver(input);
        Frame();
        pad.Button(b, false);
        pad.Deliver(input);
        Frame();
    }
    void Push(SDL_GameControllerAxis a, Sint16 v) {
        pad.Stick(a, v);
        pad.Deliver(input);
        Frame();
    }
};
}  // namespace

// A controller alone: A presses PLAY and leaves the prompt, the d-pad and the stick steer one
// lane a push, Start pauses, the d-pad moves the dialog's focus, B is the back key that gives
// play back, and A drops the block.
TEST(ControllerRun, DpadAndStickSteerAPressesAndDropsStartPausesBGoesBack) {
    PadGame g;
    if (!g.pad.ready()) GTEST_SKIP() << "SDL has no virtual joystick here: " << SDL_GetError();
    ASSERT_TRUE(g.Until([&] { return g.app.CanPress("MenuPanel.OnStartGame"); }, 2));
    g.Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(g.Until([&] { return g.Prompt() && !g.Shown(g.ui()->meunPanel.Get()); }, 2));
    g.Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(g.Until([&] { return g.Playing(); }, 2));
    ASSERT_TRUE(g.Until([&] { return g.Falling() && !g.app.world().IsTweening(g.Falling()->object()); }, 3));
    Block* b = g.Falling();
    const int lane = b->curYIndex;
    ASSERT_LT(lane, 5);

    g.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    g.Frames(5);
    EXPECT_EQ(b->curYIndex, lane + 1);
    // The stick pushes once however long it is held, and again after it came back.
    g.Push(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    g.Push(SDL_CONTROLLER_AXIS_LEFTX, -32000);
    g.Frames(5);
    EXPECT_EQ(b->curYIndex, lane);
    g.Push(SDL_CONTROLLER_AXIS_LEFTX, 0);
    g.Push(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    g.Frames(5);
    EXPECT_EQ(b->curYIndex, lane + 1);
    g.Push(SDL_CONTROLLER_AXIS_LEFTX, 0);

    g.Press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(g.Shown(g.ui()->pausePanel.Get()));
    // The focus A showed on the menu came along through the steering to the dialog's first
    // control; the d-pad moves it on.
    EXPECT_EQ(g.Focus(), "PausePanel.OnResume");
    g.Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(g.Focus(), "PausePanel.OnRestart");
    EXPECT_EQ(b->curYIndex, lane + 1) << "the d-pad moved the focus, not the block behind the dialog";
    g.Press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(g.Until([&] { return g.Playing() && !g.Shown(g.ui()->pausePanel.Get()); }, 3));
    EXPECT_EQ(g.Falling(), b);

    EXPECT_FALSE(b->IsSpeedUp);
    g.Press(SDL_CONTROLLER_BUTTON_A);
    g.Frames(2);
    EXPECT_TRUE(b->IsSpeedUp);
}
