// The in-game panel's frame-rate readout: built hidden, kept current for when it is shown, and
// in whole frames a second.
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
    // Fixed 1/60 s frames: sixty a second, told as a player reads it, not as "60.000004".
    EXPECT_EQ(readout->text, "60 fps") << "the panel keeps the figure current for when it is shown";
}
