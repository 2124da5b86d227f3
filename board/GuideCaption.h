#pragma once
// The line that tells the player what the tutorial's step asks for ("Swipe left to steer the
// block", ...), from the language table's keys labGuide0 to labGuide5. It shows while the
// tutorial runs and the in-game panel is up, and follows the step.
#include <string>

#include "engine/Engine.h"

class GuideCaption : public engine::ComponentOf<GuideCaption> {
public:
    engine::Ref<engine::Text> text;       // the caption
    engine::Ref<engine::Object> backing;  // what is shown with it (its plate), may be empty

    // The English line of a step, used when the table has no text for it.
    static std::string DefaultLine(int step);

    GuideCaption() = default;
    GuideCaption(const GuideCaption&) = default;
    void OnCloned(const engine::CloneMap& m) override {
        text = m.Remap(text);
        backing = m.Remap(backing);
    }

protected:
    void Update() override;

private:
    int shownStep_ = -1;
};
