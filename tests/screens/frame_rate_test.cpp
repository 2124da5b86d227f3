// The in-game panel's frame-rate readout: built hidden, and kept current for when it is shown.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "scene/GameApp.h"
#include "screens/GamePanel.h"

TEST(FrameRate, TheReadoutIsHiddenInAGameAndStillCounts) {
    scene::GameApp app({.seed = 5});
    app.RunFor(0.5);
    ASSERT_TRUE(app.Press("MenuPanel.OnStartGame"));
    app.RunFor(2);
    auto* panel = app.world().FindObjectOfType<GamePanel>(true);
    ASSERT_NE(panel, nullptr);
    engine::Text* readout = panel->text.Get();
    ASSERT_NE(readout, nullptr);
    EXPECT_FALSE(readout->object()->activeSelf());
    EXPECT_FALSE(readout->text.empty()) << "the panel keeps the figure current for when it is shown";
}
