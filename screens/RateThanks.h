#pragma once
// The thank-you line of the rating dialog: shown while the dialog's animator plays its
// thank-you state (AnimState 2), hidden otherwise. It sits on the dialog's object and shows or
// hides `line`.
#include "engine/Engine.h"

class RateThanks : public engine::ComponentOf<RateThanks> {
public:
    engine::Ref<engine::Animator> anim;  // the dialog's animator
    engine::Ref<engine::Object> line;    // the thank-you text
    engine::Ref<engine::Object> ask;     // what the line replaces while it shows (may be empty)
    int state = 2;

    RateThanks() = default;
    RateThanks(const RateThanks&) = default;
    void OnCloned(const engine::CloneMap& m) override {
        anim = m.Remap(anim);
        line = m.Remap(line);
        ask = m.Remap(ask);
    }

protected:
    void OnEnable() override { Update(); }
    void Update() override;
};
