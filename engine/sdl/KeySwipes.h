#pragma once
// Keyboard play through the touch paths: a press of left, right or down (space drops like down)
// becomes a short swipe of the first finger in that direction, starting at a point the game
// names (the falling block), so the game sees exactly what a player's finger would give it. One swipe takes two frames: the
// finger goes down at the origin, then comes up at the end of the stroke.
#include <deque>
#include <functional>
#include <optional>

#include "engine/Input.h"

namespace engine::sdl {

class KeySwipes {
public:
    // Screen point (pixels, origin bottom-left) where a swipe starts, or none when there is
    // nothing to steer; and the stroke length in pixels.
    using Origin = std::function<std::optional<Vec2>()>;

    // Reads the keys of `s`, and while a swipe runs writes its finger into `s`. Keys pressed
    // while a real finger or the mouse is down are dropped, as is a key with no origin.
    void Apply(InputSnapshot& s, const Origin& origin, float strokePixels);
    bool Busy() const { return stage_ != 0 || !queued_.empty(); }

private:
    std::deque<Key> queued_;
    int stage_ = 0;  // 0 idle, 1 went down (the up comes next frame)
    Vec2 from_, to_;
};

}  // namespace engine::sdl
