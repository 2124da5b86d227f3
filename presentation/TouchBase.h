#pragma once
// Touch input for the board: the first finger on a phone, the left mouse button on the desktop
// and editor builds, turned into three phases and handed to one registered handler. The falling
// block is that handler and tells taps from swipes itself.
//
// Also InheritClickEventTrigger, which relays a UI element's pointer-down, pointer-up and click
// to three event lists set up with the scene.
#include <cstdint>
#include <functional>

#include "engine/Engine.h"

enum class TouchBaseType { TouchBegan = 0, TouchMove = 1, TouchFinished = 2 };

class TouchBase : public engine::ComponentOf<TouchBase> {
public:
    // index (always 0), phase, position in screen pixels (z = 0).
    using OnTouched = engine::Event<std::int32_t, TouchBaseType, engine::Vec3>;

    // The single handler; there is never more than one.
    OnTouched onTouched;
    // Mouse emulation: the left button was down in an earlier poll.
    bool touchStarted = false;

    // Makes the given method the handler, replacing the previous one.
    template <class R>
    void RegistTouchFunc(R* receiver, void (R::*method)(std::int32_t, TouchBaseType, engine::Vec3)) {
        onTouched.Clear();
        onTouched.Add(receiver, method);
    }
    // Drops the handler if it is this one (its owner is going away).
    template <class R>
    void UnregistTouchFunc(R* receiver, void (R::*method)(std::int32_t, TouchBaseType, engine::Vec3)) {
        onTouched.Remove(receiver, method);
    }

    // One poll of the input. Every block calls it at the start of its step; the input is read
    // and delivered once per frame, by the first call, so a phase reaches the handler once
    // however many blocks step. A press that went down on a control belongs to the control:
    // none of its phases is delivered. `timDelta` is not used.
    void InvokeUpdate(float timDelta);

    // Whether the mouse stands in for a finger on the running platform.
    static bool UsesMouse();

    TouchBase() = default;
    // A copy starts with no handler.
    TouchBase(const TouchBase& o) : engine::ComponentOf<TouchBase>(o) {}

private:
    // Phase filter: false for a press the UI took, until it is finished.
    bool Deliver(TouchBaseType phase);
    long long lastPollFrame_ = -1;
    bool pressSeen_ = false;   // the current press has been looked at
    bool pressIsUi_ = false;   // ... and it went down on a control
};

class InheritClickEventTrigger : public engine::ComponentOf<InheritClickEventTrigger>, public engine::PointerHandler {
public:
    engine::Event<> onPointDown;
    engine::Event<> onPointUp;
    engine::Event<> onClick;
    // The UI event system, remembered when the component starts.
    engine::UISystem* curEvent = nullptr;

    bool TakesClicks() const override { return true; }
    void OnPointerDown(const engine::PointerEvent&) override { onPointDown.Invoke(); }
    void OnPointerUp(const engine::PointerEvent&) override { onPointUp.Invoke(); }
    void OnPointerClick(const engine::PointerEvent&) override { onClick.Invoke(); }

    InheritClickEventTrigger() = default;
    // The lists are bound by the scene for each copy.
    InheritClickEventTrigger(const InheritClickEventTrigger& o)
        : engine::ComponentOf<InheritClickEventTrigger>(o), engine::PointerHandler() {}

protected:
    void Start() override;
};
