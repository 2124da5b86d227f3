#pragma once
// The per-frame input snapshot. The backend (or a script) fills the next snapshot; the world
// takes it at the start of a frame, and every reader in that frame sees the same input.
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 deltaPosition;  // since the previous frame
};

// Keys of desktop play: Left, Right and Down steer and drop the falling block (Space drops it
// too), Pause is the in-game pause control. On a screen with controls to choose from, Tab (and
// BackTab, Shift+Tab, the other way round), and the arrows move the keyboard's focus, and Enter
// and Space press (engine::UISystem). New keys go at the end: the page takes the numbers by name.
enum class Key { None, Back, Left, Right, Down, Up, Space, Enter, Pause, Tab, BackTab };

// A key's name ("Back"), for a backend that names the keys it sends (the page); empty for a
// number that is no key. A key added above without its name here is a -Wswitch warning.
constexpr const char* KeyName(Key k) {
    switch (k) {
        case Key::None: return "None";
        case Key::Back: return "Back";
        case Key::Left: return "Left";
        case Key::Right: return "Right";
        case Key::Down: return "Down";
        case Key::Up: return "Up";
        case Key::Space: return "Space";
        case Key::Enter: return "Enter";
        case Key::Pause: return "Pause";
        case Key::Tab: return "Tab";
        case Key::BackTab: return "BackTab";
    }
    return "";
}

struct InputSnapshot {
    std::vector<Touch> touches;
    bool mouseDown = false;  // pressed this frame
    bool mouseHeld = false;  // held this frame
    bool mouseUp = false;    // released this frame
    Vec2 mousePosition;      // screen pixels, origin bottom-left
    bool backKey = false;    // back key pressed this frame
    std::vector<Key> keysDown;  // keys pressed this frame (desktop play)
    // The touches are a key's stroke (engine::sdl::KeySwipes), not a finger: a press of the
    // pointer hides the keyboard's focus, a key's stroke does not.
    bool strokeFromKeys = false;
};

// Read access to the current frame's snapshot, for game code.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int i);
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vec2 mousePosition();
    static bool GetBackKeyDown();
    static bool GetKeyDown(Key k);
    static const InputSnapshot& Current();
};

// Builds snapshots from a sequence of pointer events, the way the backend and scripted tests
// describe them: one finger that goes down, moves and goes up. The mouse stands in for the
// finger as on a desktop build.
class PointerScript {
public:
    // Queue a snapshot for each frame: down, then moves, then up.
    static InputSnapshot Down(Vec2 p);
    static InputSnapshot Move(Vec2 from, Vec2 to);
    static InputSnapshot Held(Vec2 p);
    static InputSnapshot Up(Vec2 p);
};

}  // namespace engine
