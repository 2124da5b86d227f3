// SDL events into the input snapshot: the mouse as the first finger, touches without the
// mouse events SDL makes up from them, the back key, the arrows, and keyboard swipes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/GameArea.h"
#include "engine/sdl/Input.h"
#include "engine/sdl/KeySwipes.h"
#include "engine/sdl/MixerAudio.h"
#include "support/Offscreen.h"

using namespace engine;
using engine::sdl::GameArea;
using engine::sdl::InputMapper;

namespace {
// `which` names the mouse: 0 stands for an ordinary one, while SDL_TOUCH_MOUSEID marks the events
// SDL makes up from a touch. Positions are window points counted from the top left.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, not in points as for the
// mouse, with y growing downwards.
SDL_Event FingerEv(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// The scancode stays unknown unless a case sets it, so a case shows whether the mapper went by the
// key's meaning (sym) or by its place on the keyboard (scancode).
SDL_Event KeyEv(SDL_Keycode sym, bool repeat = false, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// A 360 × 640 point window drawn at twice the pixels (a high-DPI screen), all game area.
struct Mapper : InputMapper {
    Mapper() { SetGeometry(360, 640, 720, 1280, {0, 0, 720, 1280}); }
};
}  // namespace

TEST(SdlInput, MouseIsTheFirstFingerInScreenPixelsFromTheBottom) {
    Mapper m;
    m.Handle(MouseButton(true, 100, 40));
    InputSnapshot s = m.TakeSnapshot();
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].fingerId, 0);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
    // Point (100, 40) from the top is pixel (201, 81) from the top, (201, 1199) from the bottom.
    EXPECT_FLOAT_EQ(s.touches[0].position.x, 201);
    EXPECT_FLOAT_EQ(s.touches[0].position.y, 1199);
    EXPECT_TRUE(s.mouseDown && s.mouseHeld && !s.mouseUp);

    // No event arrives between the two snapshots, yet the finger must still be reported; mouseDown
    // belongs to the first snapshot alone, while mouseHeld lasts until the release.
    s = m.TakeSnapshot();  // held still
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Stationary);
    EXPECT_TRUE(!s.mouseDown && s.mouseHeld);

    m.Handle(MouseMotion(110, 40));
    s = m.TakeSnapshot();
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    // Ten points of motion are twenty pixels at this window's scale of two.
    EXPECT_FLOAT_EQ(s.touches[0].deltaPosition.x, 20);

    m.Handle(MouseButton(false, 110, 40));
    s = m.TakeSnapshot();
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(s.mouseUp && !s.mouseHeld && !s.mouseDown);
    // An ended touch is reported once and is gone from the snapshot after it.
    EXPECT_TRUE(m.TakeSnapshot().touches.empty());
}

// Both events reach the mapper before any snapshot is taken. It has to hold the release back for
// the second snapshot; merged into one frame, the press would never be seen as Began followed by
// Ended.
TEST(SdlInput, AClickWithinOneFrameIsDownThenUpAndDrivesAButton) {
    Mapper m;
    m.Handle(MouseButton(true, 50, 50));
    m.Handle(MouseButton(false, 50, 50));
    World w;
    // The world must have the mapper's pixel size, as touch positions are in those pixels. The
    // click at point (50, 50) becomes pixel (101, 101) from the top left, inside the 200 by 200
    // control made below.
    w.SetScreenSize(720, 1280);
    Object* cv = w.CreateObject("Canvas");
    cv->AddComponent<RectTransform>();
    cv->AddComponent<Canvas>();
    Object* b = w.CreateObject("B", cv);
    b->AddComponent<RectTransform>()->Set({0, 1}, {0, 0}, {200, 200}, {0, 1});  // top-left corner
    b->AddComponent<Image>();
    int clicks = 0;
    b->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    InputSnapshot first = m.TakeSnapshot();
    EXPECT_EQ(first.touches.at(0).phase, TouchPhase::Began);
    // Each snapshot is handed over before the step that consumes it, so the world sees the press
    // in one step and the release in the next.
    w.SetNextInput(first);
    w.StepFixed();
    InputSnapshot second = m.TakeSnapshot();
    EXPECT_EQ(second.touches.at(0).phase, TouchPhase::Ended);
    w.SetNextInput(second);
    w.StepFixed();
    EXPECT_EQ(clicks, 1);
}

TEST(SdlInput, TouchesAreFingersOfTheirOwnAndTheirMouseEchoesAreIgnored) {
    Mapper m;
    m.Handle(FingerEv(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    m.Handle(MouseButton(true, 90, 320, SDL_TOUCH_MOUSEID));  // SDL's echo of the touch
    m.Handle(FingerEv(SDL_FINGERDOWN, 78, 0.75f, 0.25f));
    InputSnapshot s = m.TakeSnapshot();
    ASSERT_EQ(s.touches.size(), 2u);
    // SDL's ids 77 and 78 are replaced by small ones counted from 0. An echo taken for a real
    // mouse would have added a third touch.
    EXPECT_EQ(s.touches[0].fingerId, 0);
    EXPECT_EQ(s.touches[1].fingerId, 1);
    // Fractions scale straight to pixels, without the half-point shift of the mouse: 0.25 × 720 =
    // 180 across, and 0.25 down of 1280 is 320 from the top, so 960 from the bottom.
    EXPECT_FLOAT_EQ(s.touches[0].position.x, 180);
    EXPECT_FLOAT_EQ(s.touches[0].position.y, 640);
    EXPECT_FLOAT_EQ(s.touches[1].position.y, 960);
    // The first finger is mirrored into the mouse fields.
    EXPECT_TRUE(s.mouseDown);
    EXPECT_FLOAT_EQ(s.mousePosition.x, 180);

    // The echoes now point somewhere other than the finger on purpose. If they were obeyed, the
    // first finger would not end at x = 360 (0.5 × 720), and the echoed release would end it
    // although finger 77 is still down.
    m.Handle(MouseMotion(300, 10, SDL_TOUCH_MOUSEID));
    m.Handle(FingerEv(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
    m.Handle(FingerEv(SDL_FINGERUP, 78, 0.75f, 0.25f));
    m.Handle(MouseButton(false, 300, 10, SDL_TOUCH_MOUSEID));
    s = m.TakeSnapshot();
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(s.touches[0].position.x, 360);
    EXPECT_EQ(s.touches[1].phase, TouchPhase::Ended);
    // Finger 78 has left, so the list shrinks to finger 77, which keeps id 0 and frees id 1.
    s = m.TakeSnapshot();
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Stationary);
    // A new finger takes the smallest free id.
    m.Handle(FingerEv(SDL_FINGERDOWN, 79, 0.1f, 0.1f));
    s = m.TakeSnapshot();
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[1].fingerId, 1);
    EXPECT_EQ(s.touches[1].phase, TouchPhase::Began);
}

TEST(SdlInput, PressesInTheBarsAroundTheGameAreaAreNotTheGames) {
    InputMapper m;
    // A landscape window: 1280 × 720 with a 540 wide game area in the middle.
    GameArea a = engine::sdl::FitGameArea(1280, 720);
    // The area is as high as the window and 540 wide, centred: (1280 - 540) / 2 = 370 pixels of
    // bar on either side.
    EXPECT_EQ(a.w, 540);
    EXPECT_EQ(a.h, 720);
    EXPECT_EQ(a.x, 370);
    m.SetGeometry(1280, 720, 1280, 720, a);
    // x = 100 lies left of the area's edge at 370, so no touch may begin.
    m.Handle(MouseButton(true, 100, 100));
    EXPECT_TRUE(m.TakeSnapshot().touches.empty());
    // The release ends the press made in the bar, so that the next one starts anew.
    m.Handle(MouseButton(false, 100, 100));
    m.Handle(MouseButton(true, 380, 700));
    InputSnapshot s = m.TakeSnapshot();
    ASSERT_EQ(s.touches.size(), 1u);
    // Positions count from the area's own corner and use the middle of the point: 380.5 - 370 =
    // 10.5 across, and 720 - 700.5 = 19.5 up from the bottom.
    EXPECT_FLOAT_EQ(s.touches[0].position.x, 10.5f);
    EXPECT_FLOAT_EQ(s.touches[0].position.y, 19.5f);
}

TEST(SdlInput, BackKeyArrowsAndRepeats) {
    // One key event and what the first snapshot after it must hold: the back flag and the exact
    // list of game keys, empty where the key means nothing to the game.
    struct Case {
        SDL_Event e;
        bool back;
        std::vector<Key> keys;
    };
    const std::vector<Case> cases = {
        {KeyEv(SDLK_ESCAPE), true, {}},
        {KeyEv(SDLK_AC_BACK), true, {}},
        {KeyEv(SDLK_UNKNOWN, false, SDL_SCANCODE_AC_BACK), true, {}},
        {KeyEv(SDLK_LEFT), false, {Key::Left}},
        {KeyEv(SDLK_RIGHT), false, {Key::Right}},
        {KeyEv(SDLK_DOWN), false, {Key::Down}},
        {KeyEv(SDLK_LEFT, true), false, {}},  // auto-repeat steers no further
        // A, S, D by their place on the keyboard (an AZERTY board's Q is where A is).
        {KeyEv(SDLK_a, false, SDL_SCANCODE_A), false, {Key::Left}},
        {KeyEv(SDLK_q, false, SDL_SCANCODE_A), false, {Key::Left}},
        {KeyEv(SDLK_d, false, SDL_SCANCODE_D), false, {Key::Right}},
        {KeyEv(SDLK_s, false, SDL_SCANCODE_S), false, {Key::Down}},
        {KeyEv(SDLK_a, false, SDL_SCANCODE_Q), false, {}},
        {KeyEv(SDLK_d, true, SDL_SCANCODE_D), false, {}},
        {KeyEv(SDLK_SPACE, false, SDL_SCANCODE_SPACE), false, {Key::Space}},
        {KeyEv(SDLK_p, false, SDL_SCANCODE_P), false, {Key::Pause}},
        {KeyEv(SDLK_x, false, SDL_SCANCODE_X), false, {}},
    };
    for (const auto& c : cases) {
        // A fresh mapper for each case keeps one key's state from leaking into the next.
        Mapper m;
        m.Handle(c.e);
        InputSnapshot s = m.TakeSnapshot();
        EXPECT_EQ(s.backKey, c.back) << c.e.key.keysym.sym;
        EXPECT_EQ(s.keysDown, c.keys) << c.e.key.keysym.sym;
        // No key-up event was sent, yet the second snapshot is empty: a key is reported as a
        // press, not as a state that lasts.
        InputSnapshot next = m.TakeSnapshot();
        EXPECT_FALSE(next.backKey);
        EXPECT_TRUE(next.keysDown.empty());
    }
}

// A swipe takes two Apply calls: the first turns the key into a touch that begins at the origin,
// the second ends it one stroke away. The later checks cover queued keys and keys that must be
// dropped.
TEST(SdlInput, ArrowKeysBecomeShortSwipesFromTheOrigin) {
    engine::sdl::KeySwipes k;
    const Vec2 origin{300, 900};
    // The origin is passed as a function returning an optional, so that a caller can answer that
    // there is nothing to steer.
    auto at = [&] { return std::optional<Vec2>(origin); };
    struct Case {
        Key key;
        Vec2 end;
    };
    // With a stroke of 60, Left ends at 300 - 60 = 240. Down and Space end at 900 - 60 = 840,
    // because y grows upwards in screen pixels.
    for (const Case& c : {Case{Key::Left, {240, 900}}, Case{Key::Right, {360, 900}}, Case{Key::Down, {300, 840}},
                          Case{Key::Space, {300, 840}}}) {
        InputSnapshot s;
        s.keysDown = {c.key};
        k.Apply(s, at, 60);
        ASSERT_EQ(s.touches.size(), 1u);
        EXPECT_EQ(s.touches[0].phase, TouchPhase::Began);
        EXPECT_EQ(s.touches[0].position, origin);
        EXPECT_TRUE(s.mouseDown && s.mouseHeld);
        // The second snapshot holds no key; the release comes from what KeySwipes remembered in
        // the first call.
        InputSnapshot t;
        k.Apply(t, at, 60);
        ASSERT_EQ(t.touches.size(), 1u);
        EXPECT_EQ(t.touches[0].phase, TouchPhase::Ended);
        EXPECT_EQ(t.touches[0].position, c.end);
        EXPECT_TRUE(t.mouseUp && !t.mouseHeld);
        EXPECT_EQ(t.mousePosition, c.end);
        // The same KeySwipes serves all the cases, so each swipe must be finished before the next
        // key comes.
        EXPECT_FALSE(k.Busy());
    }
    // Two quick presses give two swipes, one after the other.
    InputSnapshot s;
    s.keysDown = {Key::Left, Key::Right};
    k.Apply(s, at, 60);
    // The first Apply has already produced the left swipe's beginning. The three calls below add
    // its end and then both halves of the right swipe: 1 + 3 = 4.
    int phases = 1;
    for (int i = 0; i < 3; ++i) {
        InputSnapshot t;
        k.Apply(t, at, 60);
        phases += static_cast<int>(t.touches.size());
    }
    EXPECT_EQ(phases, 4);
    // Nothing to steer, or a real finger down: no swipe.
    InputSnapshot none;
    none.keysDown = {Key::Left};
    k.Apply(none, [] { return std::optional<Vec2>(); }, 60);
    EXPECT_TRUE(none.touches.empty());
    InputSnapshot real = PointerScript::Held({10, 10});
    real.keysDown = {Key::Right};
    k.Apply(real, at, 60);
    // The finger's own touch stays the only one, and the key is dropped rather than queued for
    // when the finger lifts; Busy would otherwise still be true.
    EXPECT_EQ(real.touches.size(), 1u);
    EXPECT_FALSE(k.Busy());
}

namespace {
// Records the application callbacks in the order they arrive, so that a doubled or missing one
// shows in the comparison.
struct AppHooks : ComponentOf<AppHooks> {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};
}  // namespace

TEST(SdlBackend, WindowEventsSendTheApplicationToTheBackgroundAndQuit) {
    World w;
    auto* hooks = w.CreateObject("Hooks")->AddComponent<AppHooks>();
    engine::sdl::Backend b;
    std::string err;
    ASSERT_TRUE(b.Start(w, support::DummyWindow(360, 640), err)) << err;
    // Start has passed the window's size on to the world.
    EXPECT_EQ(w.screenWidth(), 360);
    EXPECT_EQ(w.screenHeight(), 640);
    auto push = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    SDL_Event key = KeyEv(SDLK_ESCAPE);
    SDL_PushEvent(&key);
    EXPECT_TRUE(b.PollEvents());
    EXPECT_TRUE(b.TakeInput().backKey);
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_HIDDEN);  // already in the background: said once
    EXPECT_TRUE(b.PollEvents());
    EXPECT_TRUE(b.inBackground());
    push(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(b.PollEvents());
    EXPECT_FALSE(b.inBackground());
    push(SDL_WINDOWEVENT_CLOSE);
    // PollEvents returning false is how the backend tells its caller to leave the frame loop;
    // until the close event it returns true.
    EXPECT_FALSE(b.PollEvents());
    EXPECT_EQ(hooks->seen, (std::vector<std::string>{"pause", "resume", "quit"}));
    b.Stop();
}

TEST(SdlBackend, SoundsPlayThroughTheMixerAndPauseInTheBackground) {
    // SDL chooses its audio driver when audio is opened, so this must come before Start. The last
    // argument replaces a value already set, which keeps the test off real sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World w;
    engine::sdl::Backend b;
    engine::sdl::BackendOptions o = support::DummyWindow(180, 320);
    o.audio = true;
    std::string err;
    ASSERT_TRUE(b.Start(w, o, err)) << err;
    // The cast shows which backend is installed: it gives null if anything other than the mixer is
    // answering for Audio.
    auto* mixer = dynamic_cast<engine::sdl::MixerAudio*>(&Audio::Backend());
    ASSERT_NE(mixer, nullptr) << "the dummy audio device did not open";
    AudioClip click = Audio::Load("click", "music/click.wav");
    EXPECT_TRUE(click.loaded);
    // A missing file gives a clip marked as not loaded instead of stopping the program.
    EXPECT_FALSE(Audio::Load("nothing", "music/none.wav").loaded);
    Audio::PlayOneShot(click, 0.1f);
    EXPECT_EQ(mixer->plays(), 1);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    // The minimise event takes effect only once it is polled, so this call must come before the
    // second sound.
    b.PollEvents();
    Audio::PlayOneShot(click, 0.1f);  // silent while in the background
    EXPECT_EQ(mixer->plays(), 1);
    b.Stop();
    EXPECT_NE(Audio::Null(), nullptr);  // the null backend is back
}
