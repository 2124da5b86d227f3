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

TutorialAndDialogs BuildTutorialAndDialogs(engine::World& w, engine::Object* canvas, UIManager* ui, GameMain* gm,
                                           GamePanel* gp) {
    TutorialAndDialogs out;
    if (canvas) {
        HammerPanel* hammer = BuildHammerPanel(w, canvas);
        AddScreen(canvas, hammer->object());
        BigNumParts big = BuildBigNumPanel(w, canvas, gm);
        AddScreen(canvas, big.panel->object());
        RatePanel* rate = BuildRatePanel(w, canvas);
        AddScreen(canvas, rate->object());
        out.hammer = hammer;
        out.bigNum = big.panel;
        out.rate = rate;
        out.celebration = big.celebration;
        if (ui) {
            ui->hammerPanel = hammer;
            ui->bigNumPanel = big.panel;
            ui->ratePanel = rate;
        }
    }
    BuildGuideHints(w, gp, gm);
    return out;
}

}  // namespace scene
