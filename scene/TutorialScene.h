#pragma once
// The tutorial and the three dialogs of the hammer, the milestone and the rating, added to the
// game scene: the dialogs go on the canvas over the other screens and into the panels the screen
// manager takes, the celebration becomes the driver's `Texiao`, and the tutorial's hints and
// masks are laid out on the board.
#include "engine/Engine.h"

struct UIPanels;
class GameMain;
class GamePanel;

namespace scene {

void BuildTutorialAndDialogs(engine::World& w, engine::Object* canvas, UIPanels& panels, GameMain* gm, GamePanel* gp);

}  // namespace scene
