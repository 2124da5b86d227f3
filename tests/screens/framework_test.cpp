#include <map>
#include <utility>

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

// Where the layout puts what it moves.
struct Placed {
    UIManager::Layout layout;
    float newBlockY, ortho;
    engine::Vec2 reference, top, hammerAt, hammerSize, restartAt, restartSize;
    engine::Vec3 board, up;
    bool operator==(const Placed&) const = default;
};
Placed PlacedNow(UIManager* ui, engine::World& w) {
    auto anchored = [](engine::Component* c) { return c->object()->rectTransform()->anchoredPosition(); };
    auto size = [](engine::Component* c) { return c->object()->rectTransform()->sizeDelta; };
    return {ui->appliedLayout,
            ui->newBlockY,
            w.mainCamera()->orthographicSize,
            ui->referenceResolution,
            ui->TopGO->rectTransform()->anchoredPosition(),
            anchored(ui->HammerBtn.Get()),
            size(ui->HammerBtn.Get()),
            anchored(ui->RestartBtn.Get()),
            size(ui->RestartBtn.Get()),
            ui->GameGo->localPosition(),
            ui->up->localPosition()};
}

// A screen that changes size (a window resized or made fullscreen, a phone or page turned) is
// laid out again in the next frame, exactly as a game started at the new size is, however many
// times it changes; a board in play moves with it.
TEST_F(ScreensTest, LayoutIsMadeAgainWhenTheScreenChangesSize) {
    const std::pair<int, int> sizes[] = {{720, 1440}, {960, 1280}, {720, 1280}, {720, 1440}, {700, 1440}, {960, 1280}};
    std::map<std::pair<int, int>, Placed> started;
    for (auto [w, h] : sizes) {
        auto o = Options();
        o.screenWidth = w;
        o.screenHeight = h;
        Boot(std::move(o));
        started.emplace(std::make_pair(w, h), PlacedNow(ui(), app->world()));
    }
    Boot();
    StartGame();
    engine::Object* block = Newest()->object();
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        app->world().SetScreenSize(w, h);
        app->Step();
        EXPECT_TRUE(PlacedNow(ui(), app->world()) == started.at({w, h}));
        EXPECT_EQ(block->parent()->parent(), ui()->GameGo.Get()) << "the falling block moves with the board";
        EXPECT_TRUE(app->CanPress("GamePanel.OnHammer")) << "the hammer button is pressed where it is drawn";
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
