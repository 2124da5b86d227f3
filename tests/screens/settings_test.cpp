#include "ScreensFixture.h"
#include "presentation/AudioSystem.h"

namespace screens_test {

// The settings screen over a running game holds the game paused while it is shown and hands it
// back when it closes, leaving the in-game panel's controls working.
TEST_F(ScreensTest, SettingsOverAGameHoldsItPausedAndHandsItBack) {
    Boot();
    StartGame();
    ASSERT_TRUE(app->Press("GamePanel.OnSetting"));
    EXPECT_TRUE(Shown(ui()->settingsPanel));
    EXPECT_FALSE(Running());
    EXPECT_TRUE(ui()->settingsPanel->HomeBtn->activeSelf());
    app->RunFor(0.3);
    bool sound = AudioSystem::isSound;
    ASSERT_TRUE(app->Press("SettingsPanel.OnSoundSwitch"));
    EXPECT_NE(AudioSystem::isSound, sound);
    EXPECT_EQ(ui()->settingsPanel->SoundImage->sprite, AudioSystem::isSound ? driver()->SoundOnSprinte : driver()->SoundOffSprite);
    ASSERT_TRUE(app->Press("SettingsPanel.OnClose"));
    ASSERT_TRUE(app->RunUntil([&] { return Running() && !ui()->gamePanel->isEnd; }, 2));
    EXPECT_FALSE(Shown(ui()->settingsPanel));
    EXPECT_TRUE(app->Press("GamePanel.OnPause"));
    EXPECT_TRUE(Shown(ui()->pausePanel));
}

// Home from the settings screen asks the quit question; leaving for the menu keeps the game, and
// the next start from the menu waits for the tap, which brings the paused game back.
TEST_F(ScreensTest, QuitToTheMenuAndStartAgainResumesTheSavedGame) {
    Boot();
    StartGame();
    ASSERT_TRUE(app->RunUntil([&] { return BlocksOnBoard() > 0; }, 30));
    int blocks = BlocksOnBoard();
    ASSERT_TRUE(app->Press("GamePanel.OnSetting"));
    app->RunFor(0.3);
    ASSERT_TRUE(app->Press("SettingsPanel.OnHome"));
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->object()->world()->FindObjectOfType<ReStartPanel>()); }, 1));
    app->RunFor(0.3);
    ASSERT_TRUE(app->Press("ReStartPanel.OnRestart"));
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->meunPanel); }, 1));
    EXPECT_FALSE(Running());
    EXPECT_FALSE(GamePanel::IsTap);
    app->RunFor(0.3);
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    ASSERT_TRUE(app->RunUntil([&] { return ui()->meunPanel->oldGameMask->activeSelf(); }, 1));
    EXPECT_FALSE(Running());
    app->TapBoard(scene::GameApp::CellCentre(4, 0));
    ASSERT_TRUE(app->RunUntil([&] { return Running() && !ui()->gamePanel->isEnd; }, 1));
    EXPECT_EQ(BlocksOnBoard(), blocks);  // the same game goes on
}

}  // namespace screens_test
