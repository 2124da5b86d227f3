/*
 * Plays left, right and down presses as first-finger strokes inside the frame snapshot. Each call
 * queues new presses, then does one thing: yields to a real pointer, ends the stroke the previous
 * call began, or begins the next one. A stroke therefore needs two calls, each with a new
 * snapshot.
 */
#include "engine/sdl/KeySwipes.h"

namespace engine::sdl {

void KeySwipes::Apply(InputSnapshot& s, const Origin& origin, float strokePixels) {
    bool realPointer = !s.touches.empty() || s.mouseHeld || s.mouseDown || s.mouseUp;
    for (Key k : s.keysDown) {
        if (k == Key::Space) k = Key::Down;  // space drops the block, as down does
        // At most three presses wait; further ones are dropped.
        if ((k == Key::Left || k == Key::Right || k == Key::Down) && !realPointer && queued_.size() < 3)
            queued_.push_back(k);
    }
    if (realPointer) {
        // A real finger takes over; a stroke half done is let go where it started.
        queued_.clear();
        stage_ = 0;
        return;
    }
    if (stage_ == 1) {
        s.touches.push_back({0, TouchPhase::Ended, to_, to_ - from_});
        s.strokeFromKeys = true;
        s.mouseUp = true;
        s.mouseHeld = false;
        s.mousePosition = to_;
        stage_ = 0;
        return;
    }
    while (!queued_.empty()) {
        Key k = queued_.front();
        queued_.pop_front();
        std::optional<Vec2> o = origin ? origin() : std::nullopt;
        if (!o) continue;
        from_ = *o;
        Vec2 dir = k == Key::Left ? Vec2{-1, 0} : k == Key::Right ? Vec2{1, 0} : Vec2{0, -1};
        // With an origin of (100, 500) and 80 pixels, left ends at (20, 500) and down at (100,
        // 420).
        to_ = from_ + dir * strokePixels;
        s.touches.push_back({0, TouchPhase::Began, from_, {}});
        s.strokeFromKeys = true;
        s.mouseDown = true;
        s.mouseHeld = true;
        s.mousePosition = from_;
        stage_ = 1;
        return;
    }
}

}  // namespace engine::sdl
