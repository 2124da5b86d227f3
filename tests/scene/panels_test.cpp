// The scene's panels and the screen manager that holds them: every panel the manager names is
// built, once, on the canvas (the controls that open them are tested with each screen).
#include <typeinfo>

#include "screens/BasePanel.h"
#include "screens/BigNumPanel.h"
#include "screens/EndPanel.h"
#include "screens/HowToPlayPanel.h"
#include "screens/PausePanel.h"
#include "screens/RatePanel.h"
#include "screens/ReStartPanel.h"
#include "screens/RestartPanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingsPanel.h"
#include "support/BootedApp.h"

namespace {

class PanelsTest : public support::BootedApp {};

TEST_F(PanelsTest, TheManagerHoldsEveryPanelItNamesAndEachIsTheOneOnTheCanvas) {
    BootSaved(6);
    ASSERT_NE(ui(), nullptr);
    engine::Object* canvas = ui()->canvas->object();
    std::vector<BasePanel*> onCanvas;
    canvas->GetComponentsInChildren<BasePanel>(onCanvas, true);
    int held = 0;
    ui()->ForEachPanel([&](const auto& field) {
        ++held;
        BasePanel* panel = field.Get();
        ASSERT_NE(panel, nullptr) << "panel field " << held << " is empty";
        const engine::Object* up = panel->object();
        while (up && up != canvas) up = up->parent();
        EXPECT_EQ(up, canvas) << typeid(*panel).name();
        int sameClass = 0;
        for (BasePanel* p : onCanvas) sameClass += typeid(*p) == typeid(*panel);
        EXPECT_EQ(sameClass, 1) << typeid(*panel).name();
    });
}

}  // namespace
