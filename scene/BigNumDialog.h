#pragma once
// The milestone dialog on the canvas: a card with the title, the new largest number drawn large
// on its block picture, the placeholder over which the host draws the native ad (showing, where
// no ad covers it, the next number to reach, the score and the best), and the continue control. Behind the number, on the card, sits the celebration (turning rays, a
// glow and confetti), which becomes the game driver's `Texiao`.
#include "engine/Engine.h"

class BigNumPanel;
class GameMain;

namespace scene {

// What the ad placeholder shows beneath any ad: the number after the largest one reached (with
// its picture), the score and the best, read from the user record while the dialog is shown.
class MilestoneGoal : public engine::ComponentOf<MilestoneGoal> {
public:
    engine::Ref<engine::Image> nextImage;
    engine::Ref<engine::Text> nextText;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> bestText;
    // The dialog's own number (BlockText) and the next number keep to their tiles: from five
    // digits on, their font shrinks with the number's length.
    engine::Ref<engine::Text> numberText;
    int numberFont = 0, nextFont = 0;  // their sizes for up to four digits

    MilestoneGoal() = default;
    MilestoneGoal(const MilestoneGoal&) = default;
    void OnCloned(const engine::CloneMap& m) override {
        nextImage = m.Remap(nextImage);
        nextText = m.Remap(nextText);
        scoreText = m.Remap(scoreText);
        bestText = m.Remap(bestText);
        numberText = m.Remap(numberText);
    }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Refresh();
};

struct BigNumParts {
    BigNumPanel* panel = nullptr;
    engine::Object* celebration = nullptr;
};

// When `gm` is given, its `Texiao` becomes the celebration (a celebration object it had before
// is removed).
BigNumParts BuildBigNumPanel(engine::World& w, engine::Object* canvas, GameMain* gm);

}  // namespace scene
