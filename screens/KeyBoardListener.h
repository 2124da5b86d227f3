#pragma once
// Polls the device's back key once a frame and raises one event. Every visible panel that reacts
// to the back key adds its handler while it is shown and removes it when it is hidden; when a
// dialog is over the in-game panel both handlers run, in the order they were added.
#include "engine/Engine.h"

class KeyBoardListener : public engine::ComponentOf<KeyBoardListener> {
public:
    using OnBackKeyEvent = engine::Event<>;
    OnBackKeyEvent onBackKeyEvent;

    KeyBoardListener() = default;
    // A copy starts with no handlers: panels subscribe to the listener of their own scene.
    KeyBoardListener(const KeyBoardListener& o) : engine::ComponentOf<KeyBoardListener>(o) {}

protected:
    void Update() override;
};
