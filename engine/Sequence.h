#pragma once
// Timed sequences as C++20 coroutines.
//
//   engine::Sequence Blink(int times) {
//       for (int i = 0; i < times; ++i) { ...; co_await engine::Wait(0.2f); }
//   }
//   StartSequence("Blink", Blink(3));
//
// Write sequences as member functions or free functions taking their arguments by value: a
// coroutine made from a lambda must not outlive the lambda's captures.
#include <coroutine>
#include <exception>
#include <string>

#include "engine/Ref.h"

namespace engine {

enum class WaitKind { None, GameTime, RealTime, EndOfFrame, NextFrame };

struct SequenceState {
    WaitKind wait = WaitKind::None;
    double until = 0;       // game or real time at which the wait is over
    long long frame = 0;    // frame in which the wait began
    bool stopped = false;
    bool running = false;   // inside resume right now
    bool done = false;
};

class Sequence {
public:
    struct promise_type {
        SequenceState state;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state.done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_{};
};

// The awaitables. Each records what the sequence waits for; the world resumes it.
struct SequenceWait {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

inline SequenceWait Wait(double seconds) { return {WaitKind::GameTime, seconds}; }
inline SequenceWait WaitRealtime(double seconds) { return {WaitKind::RealTime, seconds}; }
inline SequenceWait WaitEndOfFrame() { return {WaitKind::EndOfFrame, 0}; }
inline SequenceWait NextFrame() { return {WaitKind::NextFrame, 0}; }

}  // namespace engine
