#pragma once
// Screens that the screen manager holds no field for, found in the scene when a control opens
// them: the how-to-play screen (the scene object named "HowToPlayPanel" under the canvas) and
// the quit question (the ReStartPanel).
#include "engine/Engine.h"

class ScreenLinks {
public:
    static constexpr const char* kHowToPlayName = "HowToPlayPanel";
    static engine::Object* HowToPlay(engine::World* w);
    static engine::Object* QuitDialog(engine::World* w);
    // Opens the how-to-play screen from the menu: the menu records itself as the panel to
    // return to. Without a how-to-play screen in the scene the control does nothing, so the menu
    // is never left busy with nothing opened.
    static void OpenHowToPlayFromMenu();
};
