/*
 * Turns mouse or first-finger state into began, move and finished phases and invokes the handler
 * with them. The first poll of a frame does the work and later ones return. Each phase passes
 * through Deliver, which asks the UI once per press and keeps that answer until the press
 * finishes.
 */
#include "presentation/TouchBase.h"

bool TouchBase::UsesMouse() {
    auto p = engine::Application::platform;
    return p == engine::RuntimePlatform::Editor || p == engine::RuntimePlatform::Desktop;
}

bool TouchBase::Deliver(TouchBaseType phase) {
    // Asked once per press: the answer is kept in pressIsUi_, so a drag that leaves a control
    // still belongs to it.
    if (!pressSeen_) {
        // The UI handled this frame's input before the world's updates; its verdict on the
        // press stands until the next press goes down, so a press first polled late is judged
        // right as well.
        engine::World* w = world();
        pressSeen_ = true;
        pressIsUi_ = w && w->ui().pressTaken();
    }
    bool deliver = !pressIsUi_;
    // The finishing phase uses the old verdict first; only then is it dropped, so the next press
    // is judged anew.
    if (phase == TouchBaseType::TouchFinished) pressSeen_ = pressIsUi_ = false;
    return deliver;
}

void TouchBase::InvokeUpdate(float /*timDelta*/) {
    long long frame = engine::Time::frameCount();
    if (frame == lastPollFrame_) return;
    lastPollFrame_ = frame;

    if (UsesMouse()) {
        using engine::Input;
        TouchBaseType phase;
        if (Input::GetMouseButton(0)) {
            // Remembered so that the first poll with the button up reports one finish and later
            // ones return early.
            touchStarted = true;
            phase = Input::GetMouseButtonDown(0) ? TouchBaseType::TouchBegan : TouchBaseType::TouchMove;
        } else if (touchStarted) {
            touchStarted = false;
            phase = TouchBaseType::TouchFinished;
        } else {
            return;
        }
        // A new press discards the old verdict even if the previous press's finish was not polled.
        if (phase == TouchBaseType::TouchBegan) pressSeen_ = false;
        if (!Deliver(phase)) return;
        engine::Vec2 m = Input::mousePosition();
        onTouched.Invoke(0, phase, engine::Vec3(m.x, m.y, 0));
        return;
    }

    // Reached only on platforms without mouse emulation; touchStarted plays no part, as the touch
    // carries its own phase.
    if (engine::Input::touchCount() <= 0) return;
    engine::Touch t = engine::Input::GetTouch(0);
    TouchBaseType phase = TouchBaseType::TouchMove;
    switch (t.phase) {
        case engine::TouchPhase::Began: phase = TouchBaseType::TouchBegan; break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary: phase = TouchBaseType::TouchMove; break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled: phase = TouchBaseType::TouchFinished; break;
    }
    if (phase == TouchBaseType::TouchBegan) pressSeen_ = false;
    if (!Deliver(phase)) return;
    onTouched.Invoke(0, phase, engine::Vec3(t.position.x, t.position.y, 0));
}

void InheritClickEventTrigger::Start() {
    if (auto* w = world()) curEvent = &w->ui();
}
