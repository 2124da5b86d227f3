// The hammer through the real scene: the dialog, the cooldown it shows, hammer mode's removal
// with the resolver, the refused button, a hammer armed while a landing is resolved, and the
// back key.
#include "TutorialFixture.h"

namespace tutorial_test {
namespace {

class HammerTest : public GameTest {
protected:
    HammerPanel* dialog() { return ui()->hammerPanel.Get(); }
    GetPosition* board() { return GetPosition::MyselfInstance; }
    std::string Label() { return dialog()->text->text; }

    // The hammer button, then the dialog's control `handler`, until the game runs again.
    void OpenDialog() {
        ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
        ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->hammerPanel); }, 0.5));
        app->RunFor(0.3);
    }
    void Use(const std::string& handler = "HammerPanel.OnVideoHammer") {
        ASSERT_TRUE(app->Press(handler));
        ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->hammerPanel) && Running(); }, 2.0));
        app->Step();
    }
};

// Two blocks in lane 0 and one in lane 5: the spawned block falls in lane 2 or 3, clear of them.
std::vector<BlockInfo> SmallBoard() { return {Cell(7, 0, "2"), Cell(6, 0, "16"), Cell(7, 5, "32")}; }

TEST_F(HammerTest, CooldownCountsDownOncePerGameSecondAndTheDialogShowsIt) {
    Boot(6, SmallBoard());
    Start();
    OpenDialog();
    EXPECT_EQ(Label(), "READY");
    EXPECT_EQ(board()->NgsTim, 120);
    Use();
    EXPECT_TRUE(HammerPanel::IsUseHammer);
    EXPECT_TRUE(board()->IsAdsTime);

    // One tick per second of game time.
    int before = board()->NgsTim;
    app->RunFor(3.0);
    EXPECT_NEAR(board()->NgsTim, before - 3, 1);
    Tap(7, 5);
    Settle();
    EXPECT_EQ(At(7, 5), "");
    EXPECT_FALSE(HammerPanel::IsUseHammer);

    // Opened again while it cools down: the seconds left, following the count; the use control
    // only clicks and the dialog stays.
    OpenDialog();
    EXPECT_EQ(Label(), std::to_string(board()->NgsTim));
    int shown = board()->NgsTim;
    app->RunFor(1.0);
    EXPECT_EQ(Label(), std::to_string(board()->NgsTim));
    EXPECT_LT(board()->NgsTim, shown);
    ASSERT_TRUE(app->Press("HammerPanel.OnVideoHammer"));
    app->RunFor(1.0);
    EXPECT_TRUE(Shown(ui()->hammerPanel));
    EXPECT_FALSE(HammerPanel::IsUseHammer);

    // At 0 the cooldown ends, the count is back at ngsTim and the label shows its own text;
    // the use control arms the hammer again.
    board()->NgsTim = 2;
    app->RunFor(2.2);
    EXPECT_FALSE(board()->IsAdsTime);
    EXPECT_EQ(board()->NgsTim, 120);
    EXPECT_EQ(Label(), "READY");
    Use();
    EXPECT_TRUE(HammerPanel::IsUseHammer);
}

TEST_F(HammerTest, AnEmptyCellRemovesNothingAndTheNextOccupiedCellLosesItsBlock) {
    Boot(6, SmallBoard());
    Start();
    Block* falling = Falling();
    ASSERT_NE(falling, nullptr);
    OpenDialog();
    Use();
    Vec2 fallingAt = falling->object()->localPosition().xy();
    Tap(5, 1);
    app->RunFor(0.5);
    EXPECT_TRUE(HammerPanel::IsUseHammer);
    EXPECT_EQ(Occupied(), 3);
    // The falling block waits while the hammer is armed.
    EXPECT_EQ(falling->object()->localPosition().xy(), fallingAt);

    Tap(6, 0);
    Settle();
    EXPECT_FALSE(HammerPanel::IsUseHammer);
    EXPECT_EQ(At(7, 0), "2");
    EXPECT_EQ(At(6, 0), "");
    EXPECT_EQ(At(7, 5), "32");
    EXPECT_EQ(user()->MyScorce, 0);
    app->RunFor(1.5);
    EXPECT_LT(falling->object()->localPosition().y, fallingAt.y);  // it falls on
}

TEST_F(HammerTest, RemovalUnderAColumnLetsItFallAndMerge) {
    // Lane 0 holds 2 under 8, 4, 32; an 8 rests beside the 2. Smashing the 2 drops the column
    // by one row, and its 8 merges with the one beside it.
    Boot(6, {Cell(7, 0, "2"), Cell(6, 0, "8"), Cell(5, 0, "4"), Cell(4, 0, "32"), Cell(7, 1, "8")});
    Start();
    OpenDialog();
    Use();
    Tap(7, 0);
    app->RunFor(0.1);
    Settle();
    EXPECT_EQ(At(7, 0), "16");
    EXPECT_EQ(At(7, 1), "");
    EXPECT_EQ(At(6, 0), "4");
    EXPECT_EQ(At(5, 0), "32");
    EXPECT_EQ(At(4, 0), "");
}

TEST_F(HammerTest, HammerButtonIsRefusedWhileArmed) {
    Boot(6, SmallBoard());
    Start();
    OpenDialog();
    Use();
    ASSERT_TRUE(HammerPanel::IsUseHammer);
    ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
    app->RunFor(0.5);
    EXPECT_FALSE(Shown(ui()->hammerPanel));
    EXPECT_TRUE(Running());
}

TEST_F(HammerTest, ArmedWhileALandingIsResolvedTheTapStillReachesTheBoard) {
    // The two 4s merge as soon as play resumes; the hammer is armed before that merge ends.
    Boot(6, {Cell(7, 0, "4"), Cell(7, 1, "4"), Cell(7, 5, "32")});
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    ASSERT_TRUE(app->RunUntil([&] { return ui()->meunPanel->oldGameMask && ui()->meunPanel->oldGameMask->activeSelf(); }, 2.0));
    app->TapBoard(GameApp::CellCentre(4, 0));
    ASSERT_TRUE(app->RunUntil([] { return MoveControl::isMergeing; }, 1.0));
    ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
    ASSERT_TRUE(app->Press("HammerPanel.OnVideoHammer"));
    ASSERT_TRUE(HammerPanel::IsUseHammer);
    ASSERT_TRUE(MoveControl::isMergeing);  // armed while the landing is still being resolved
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->hammerPanel) && Running(); }, 2.0));
    Settle();
    EXPECT_EQ(At(7, 0), "8");

    // A block came in and waits; the hammer's tap reaches the board and removes the 32.
    Block* waiting = Falling();
    ASSERT_NE(waiting, nullptr);
    Tap(7, 5);
    Settle();
    EXPECT_EQ(At(7, 5), "");
    EXPECT_FALSE(HammerPanel::IsUseHammer);
    float y = waiting->object()->localPosition().y;
    app->RunFor(1.5);
    EXPECT_LT(waiting->object()->localPosition().y, y);
}

TEST_F(HammerTest, BackKeyOnTheDialogHandsTheGameBack) {
    Boot(6, SmallBoard());
    Start();
    OpenDialog();
    ASSERT_FALSE(Running());
    app->PressBack();
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->hammerPanel) && Running(); }, 2.0));
    EXPECT_FALSE(HammerPanel::IsUseHammer);
    EXPECT_FALSE(Shown(ui()->meunPanel));
    EXPECT_TRUE(Shown(ui()->gamePanel));
    EXPECT_FALSE(game()->isEnd);
    // The dialog asked the host to hide the native ad when it went.
    EXPECT_GE(CallsOf(Bridge::Ads, TavrelAds::TA_HIDE_NATIVE).size(), 1u);
}

}  // namespace
}  // namespace tutorial_test
