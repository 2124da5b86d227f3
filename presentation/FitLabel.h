#pragma once
// Labels that fit their box: a number on a tile, a score in a pill, a caption whose translation
// runs long. The label keeps the size it was authored with while its text fits, and otherwise
// takes the largest of a ladder of smaller sizes at which it does, measured with the engine's
// text metrics (so the size is the same headless, in the window and on the page). On a tile, a
// number of five digits or more may instead stand in two lines, its last three digits under
// the rest, when that lets it be drawn larger.
//
// The component sits on the label's object beside its Text (canvas) or TextMesh (world) and
// holds the box and the authored size; whoever changes the text calls Refit (SetText does both).
#include <string>

#include "engine/Engine.h"

class FitLabel : public engine::ComponentOf<FitLabel> {
public:
    // The room the label may take, in its own units (a Text's rect size when zero), and its
    // size when the text fits (when zero, the size the label was given: a TextMesh's fontSize *
    // characterSize, a Text's fontSize, as set before the first fit or since the last).
    engine::Vec2 box{0, 0};
    float maxSize = 0;
    // Whether a long number may be set in lines (square tiles).
    bool stackDigits = false;
    // Whether the label looks at its text every frame (a score written by whoever keeps it);
    // otherwise its text changes only through SetText (a block's number).
    bool watch = false;

    // Sizes the label for the text it holds now.
    void Refit();
    // Sets a label's text and, when it changed and the label has a FitLabel, refits it.
    static void SetText(engine::Object* label, const std::string& text);

    struct Fit {
        float size = 0;     // in the label's size units
        std::string drawn;  // the text as it is drawn (with its line breaks)
    };
    // The rule itself: the size and form at which `text` fits `box`.
    static Fit FitIn(const std::string& text, engine::Vec2 box, float maxSize, bool bold, bool wrap, bool stackDigits);
    // The steps below a size: each about 6 % smaller than the one above, down to a fifth.
    static constexpr float kStep = 0.94f;
    static constexpr int kSteps = 27;

protected:
    void OnEnable() override { Refit(); }
    void Update() override;

private:
    std::string fitted_;  // the text and the room the label was last sized for
    engine::Vec2 fittedBox_{0, 0};
    bool fittedStack_ = false;
    float authored_ = 0;       // the label's own size
    float appliedMesh_ = 0;    // what the last fit set
    int appliedText_ = 0;
    bool known_ = false;
};
