#pragma once
// The tutorial and the three dialogs of the hammer, the milestone and the rating, added to the
// game scene: the dialogs go on the canvas over the other screens and into the screen manager,
// the celebration becomes the driver's `Texiao`, and the tutorial's hints and masks are laid
// out on the board.
#include "engine/Engine.h"

class UIManager;
class GameMain;
class GamePanel;
class HammerPanel;
class BigNumPanel;
class RatePanel;

namespace scene {

struct TutorialAndDialogs {
    engine::Ref<HammerPanel> hammer;
    engine::Ref<BigNumPanel> bigNum;
    engine::Ref<RatePanel> rate;
    engine::Ref<engine::Object> celebration;
};

TutorialAndDialogs BuildTutorialAndDialogs(engine::World& w, engine::Object* canvas, UIManager* ui, GameMain* gm,
                                           GamePanel* gp);

}  // namespace scene
