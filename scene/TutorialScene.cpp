/*
 * Builds the hammer, milestone and rating dialogs in that order, registers each as a screen on the
 * canvas and stores it in `panels`, then adds the tutorial hints.
 */
#include "scene/TutorialScene.h"

#include "scene/BigNumDialog.h"
#include "scene/HammerDialog.h"
#include "scene/Panels.h"
#include "scene/RateDialog.h"
#include "scene/TutorialHints.h"
#include "screens/BigNumPanel.h"
#include "screens/HammerPanel.h"
#include "screens/RatePanel.h"
#include "screens/UIManager.h"

namespace scene {

void BuildTutorialAndDialogs(engine::World& w, engine::Object* canvas, UIPanels& panels, GameMain* gm, GamePanel* gp) {
    if (canvas) {
        HammerPanel* hammer = BuildHammerPanel(w, canvas);
        AddScreen(canvas, hammer->object());
        BigNumParts big = BuildBigNumPanel(w, canvas, gm);
        AddScreen(canvas, big.panel->object());
        RatePanel* rate = BuildRatePanel(w, canvas);
        AddScreen(canvas, rate->object());
        panels.hammerPanel = hammer;
        panels.bigNumPanel = big.panel;
        panels.ratePanel = rate;
    }
    // Runs even without a canvas, when `panels` stays unchanged; either `gp` or `gm` may be null.
    BuildGuideHints(w, gp, gm);
}

}  // namespace scene
