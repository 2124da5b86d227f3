#pragma once
// Fingers as a phone reports them, built from a backend's pointer events: each source (a touch
// finger, the mouse) is one finger that goes down, moves and goes up, and each snapshot advances
// its phase once. A finger that goes down and up between two snapshots is reported down in one
// and up in the next, so no tap is lost. The first finger is mirrored into the snapshot's mouse
// fields, as game code may read either. The window and the page backends both feed one of these.
#include <cstdint>
#include <vector>

#include "engine/Input.h"

namespace engine {

class FingerTracker {
public:
    // Pointer events in screen pixels (origin bottom-left). A source already down ignores a
    // second press; moves and releases of a source that is not down are ignored.
    void Press(std::int64_t source, Vec2 p);
    void Move(std::int64_t source, Vec2 p);
    void Release(std::int64_t source, Vec2 p, bool canceled);
    // Every finger is let go (the window lost focus, the page was hidden).
    void CancelAll();
    // Where the pointer is while no finger is down.
    void Hover(Vec2 p) { hover_ = p; }
    // A key pressed this frame; the back key is reported as the snapshot's back key.
    void KeyDown(Key k);
    // A finger (or the mouse button) is down.
    bool PointerActive() const;
    // The snapshot for the next frame.
    InputSnapshot TakeSnapshot();

private:
    struct Finger {
        std::int64_t source = 0;
        int id = 0;  // the engine's finger id
        Vec2 pos, reported;
        bool beganReported = false;
        bool up = false;  // released; reported Ended at the next snapshot after Began
        bool canceled = false;
    };
    Finger* Find(std::int64_t source);
    int FreeId() const;

    std::vector<Finger> fingers_;
    Vec2 hover_;
    bool backKey_ = false;
    std::vector<Key> keys_;
};

}  // namespace engine
