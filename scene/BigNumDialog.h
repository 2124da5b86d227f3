#pragma once
// The milestone dialog on the canvas: a card with the title, the new largest number drawn large
// on its block picture, the placeholder over which the host draws the native ad, and the
// continue control. Behind the number, on the card, sits the celebration (turning rays, a
// glow and confetti), which becomes the game driver's `Texiao`.
#include "engine/Engine.h"

class BigNumPanel;
class GameMain;

namespace scene {

struct BigNumParts {
    BigNumPanel* panel = nullptr;
    engine::Object* celebration = nullptr;
};

// When `gm` is given, its `Texiao` becomes the celebration (a celebration object it had before
// is removed).
BigNumParts BuildBigNumPanel(engine::World& w, engine::Object* canvas, GameMain* gm);

}  // namespace scene
