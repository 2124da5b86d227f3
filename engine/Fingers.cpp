/*
 * Turns pointer events that arrive at any moment into one InputSnapshot per call of TakeSnapshot.
 * Press, Move, Release and CancelAll only edit the records in fingers_; TakeSnapshot makes one
 * Touch from each record and drops a finger once its end has been reported. Keys gather in keys_
 * and backKey_ until the same call hands them over and empties them.
 */
#include "engine/Fingers.h"

#include <algorithm>

namespace engine {

// A released finger still waiting to report its end is passed over, so its source can be pressed
// again and gets a second record.
FingerTracker::Finger* FingerTracker::Find(std::int64_t source) {
    for (auto& f : fingers_)
        if (f.source == source && !f.up) return &f;
    return nullptr;
}

// Ids of released fingers stay taken until their end is reported. With 0 and 2 in use the next
// finger gets 1.
int FingerTracker::FreeId() const {
    for (int id = 0;; ++id)
        if (std::none_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) return id;
}

void FingerTracker::Press(std::int64_t source, Vec2 p) {
    if (Find(source)) return;
    Finger f;
    f.source = source;
    f.id = FreeId();
    f.pos = f.reported = p;
    fingers_.push_back(f);
}

void FingerTracker::Move(std::int64_t source, Vec2 p) {
    if (Finger* f = Find(source)) f->pos = p;
}

void FingerTracker::Release(std::int64_t source, Vec2 p, bool canceled) {
    if (Finger* f = Find(source)) {
        f->pos = p;
        f->up = true;
        f->canceled = canceled;
    }
}

void FingerTracker::CancelAll() {
    for (auto& f : fingers_)
        if (!f.up) f.up = f.canceled = true;
}

void FingerTracker::KeyDown(Key k) {
    if (k == Key::Back)
        backKey_ = true;
    else if (std::find(keys_.begin(), keys_.end(), k) == keys_.end())
        keys_.push_back(k);
}

bool FingerTracker::PointerActive() const {
    return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.up; });
}

InputSnapshot FingerTracker::TakeSnapshot() {
    InputSnapshot s;
    s.backKey = backKey_;
    s.keysDown = std::move(keys_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    keys_.clear();
    backKey_ = false;

    // Lowest id first, as the front touch feeds the mouse fields below.
    std::sort(fingers_.begin(), fingers_.end(), [](const Finger& a, const Finger& b) { return a.id < b.id; });
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        if (!f.beganReported) {
            // Down this frame; a release in the same frame waits for the next one.
            t.phase = TouchPhase::Began;
            // Pressed at (10, 10) and released at (30, 10) between snapshots: Began at (10, 10)
            // now, Ended at (30, 10) with delta (20, 0) next.
            t.position = f.up ? f.reported : f.pos;
            f.reported = t.position;
            f.beganReported = true;
        } else if (f.up) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.position = f.pos;
            t.deltaPosition = f.pos - f.reported;
            f.reported = f.pos;
            f.id = -1;  // gone after this snapshot
        } else {
            t.phase = f.pos == f.reported ? TouchPhase::Stationary : TouchPhase::Moved;
            t.position = f.pos;
            t.deltaPosition = f.pos - f.reported;
            f.reported = f.pos;
        }
        s.touches.push_back(t);
    }
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id < 0; }),
                   fingers_.end());

    if (!s.touches.empty()) {
        const Touch& t = s.touches.front();
        s.mousePosition = t.position;
        s.mouseDown = t.phase == TouchPhase::Began;
        s.mouseHeld = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
        s.mouseUp = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        hover_ = t.position;
    } else {
        s.mousePosition = hover_;
    }
    return s;
}

}  // namespace engine
