#include "ScreensFixture.h"

namespace screens_test {

// Two taps on the start control within its out-animation: one click, one switch, one start.
TEST_F(ScreensTest, TwoTapsWithinAnOutAnimationStartOneSwitch) {
    Boot();
    int clicks = Plays("click");
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    EXPECT_TRUE(ui()->meunPanel->isEnd);
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));  // still on screen, playing its out-animation
    EXPECT_EQ(Plays("click") - clicks, 1);
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->meunPanel); }, 1));
    EXPECT_TRUE(Shown(ui()->gamePanel));
    // The switch waited the press delay and the out-clip before it hid the menu.
    EXPECT_GE(engine::Time::time(), BasePanel::outBtnWaitTime + ui()->meunPanel->switchAnim->GetCurrentStateLength());
}

// A switch to a panel that is still shown calls its OnBackPanel: the menu comes back from the
// settings screen idle, without replaying its in-animation or localising its labels again.
TEST_F(ScreensTest, NextPanelToAVisiblePanelCallsOnBackPanel) {
    Boot();
    app->RunFor(0.5);
    MenuPanel* menu = ui()->meunPanel.Get();
    ASSERT_FALSE(menu->switchAnim->playing());
    ASSERT_TRUE(app->Press("MenuPanel.OnSettings"));
    EXPECT_TRUE(menu->isEnd);
    EXPECT_TRUE(Shown(ui()->settingsPanel));
    EXPECT_FALSE(app->CanPress("MenuPanel.OnStartGame"));  // under the settings screen
    engine::Text* title = menu->object()->FindDeep("labTitle")->GetComponent<engine::Text>();
    title->text = "changed";
    app->RunFor(0.3);
    ASSERT_TRUE(app->Press("SettingsPanel.OnClose"));
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->settingsPanel); }, 1));
    EXPECT_TRUE(Shown(ui()->meunPanel));
    EXPECT_FALSE(menu->isEnd);
    EXPECT_FALSE(menu->switchAnim->playing());
    EXPECT_EQ(title->text, "changed");
    EXPECT_EQ(ui()->prePanel.Get(), static_cast<BasePanel*>(ui()->settingsPanel.Get()));
    EXPECT_TRUE(app->Press("MenuPanel.OnStartGame"));
}

// The layout follows the screen's aspect: tall below 0.56, wide above 0.625, as authored between.
TEST_F(ScreensTest, LayoutFollowsTheAspectThresholds) {
    struct Case {
        int w, h;
        UIManager::Layout layout;
        float newBlockY, ortho, gameGoY;
    };
    const Case cases[] = {
        {720, 1440, UIManager::Layout::Tall, 2.68f, 10, -1.9f},        // 0.5
        {720, 1280, UIManager::Layout::Authored, 3.3f, 9, -1.25f},     // 0.5625
        {800, 1280, UIManager::Layout::Authored, 3.3f, 9, -1.25f},     // 0.625
        {960, 1280, UIManager::Layout::Wide, 3.6f, 8.5f, -1},          // 0.75
    };
    for (const Case& c : cases) {
        auto o = Options();
        o.screenWidth = c.w;
        o.screenHeight = c.h;
        Boot(std::move(o));
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(ui()->appliedLayout, c.layout);
        EXPECT_FLOAT_EQ(ui()->newBlockY, c.newBlockY);
        EXPECT_FLOAT_EQ(app->world().mainCamera()->orthographicSize, c.ortho);
        EXPECT_FLOAT_EQ(ui()->GameGo->localPosition().y, c.gameGoY);
        // Row 0 of the board lies at the spawn height in every layout.
        EXPECT_NEAR(ui()->GameGo->localPosition().y + GetPosition::AllTrans[0][0].y, c.newBlockY, 0.06f);
        float hammerY = ui()->HammerBtn->object()->rectTransform()->anchoredPosition().y;
        EXPECT_FLOAT_EQ(hammerY, c.layout == UIManager::Layout::Tall ? -180.0f : -150.0f);
    }
}

// Labels are localised by their object's name each time a panel is shown; a translation with
// the two characters "\n" shows on two lines, and a name that is no key keeps its text.
TEST_F(ScreensTest, PanelsLocaliseTheirLabelsWhenShown) {
    auto o = Options();
    o.language = "fr";
    Boot(std::move(o));
    StartGame();
    ASSERT_TRUE(app->Press("GamePanel.OnRestart"));
    engine::Object* dialog = ui()->restartPanel->object();
    std::string ask = dialog->FindDeep("labRestartAsk")->GetComponent<engine::Text>()->text;
    EXPECT_NE(ask.find('\n'), std::string::npos);
    EXPECT_EQ(ask.find("\\n"), std::string::npos);
    EXPECT_NE(dialog->FindDeep("labResume")->GetComponent<engine::Text>()->text, "Resume");
    // A number display is not a key and keeps its number.
    EXPECT_EQ(ui()->gamePanel->BestRecordText->text, std::to_string(user()->bestRecord));
}

}  // namespace screens_test
