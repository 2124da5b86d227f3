#pragma once
// Turns SDL's input events into the engine's per-frame input snapshot.
//
// The mouse stands in for the first finger while no finger touches the screen. Touch events
// come as fingers of their own; the mouse events SDL makes up from touches are ignored, so a
// touch is never delivered twice. The first finger is mirrored into the mouse fields of the
// snapshot, as game code may read either. A finger that goes down and up between two frames is
// reported as down in one frame and up in the next, so no press is lost. Escape and the Android
// back key are the back key; the arrows, space, enter and tab are reported as keys, A, S and D
// (by their place on the keyboard) as the left, down and right arrows, and P as the pause key.
// A game controller's d-pad and left stick are the arrows (the stick once for each push), A is
// space, B and Back the back key, Start the pause key.
#include <cstdint>
#include <vector>

#include "engine/Fingers.h"
#include "engine/Input.h"
#include "engine/sdl/GameArea.h"

union SDL_Event;

namespace engine::sdl {

class InputMapper {
public:
    // Window size in points, output size in pixels (they differ on high-DPI screens) and the
    // game area within the output.
    void SetGeometry(int windowW, int windowH, int outputW, int outputH, GameArea area);
    // Takes one event; true when it was an input event.
    bool Handle(const SDL_Event& e);
    // Every finger is let go (the window lost focus or was hidden).
    void CancelAll();
    // The snapshot for the next frame; phases advance as they are reported.
    InputSnapshot TakeSnapshot();
    // A finger or the mouse button is down.
    bool PointerActive() const;
    // Output pixels (origin top-left) to game-area screen pixels (origin bottom-left).
    Vec2 ToGame(float outX, float outY) const;

private:
    void Press(std::int64_t source, Vec2 gamePos);
    void StickMoved(std::uint8_t axis, std::int16_t value);
    Vec2 MouseToGame(int x, int y) const;

    FingerTracker fingers_;
    int windowW_ = 720, windowH_ = 1280, outputW_ = 720, outputH_ = 1280;
    GameArea area_{0, 0, 720, 1280};
    int stick_[2] = {0, 0};  // the left stick's pushes on x and y: -1, 0 or 1
};

}  // namespace engine::sdl
