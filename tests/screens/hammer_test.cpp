// The hammer's dialog through the real scene: the cooldown it shows, the hammer button refused
// while the hammer is armed, and the back key.
#include "bridge/TavrelAds.h"
#include "screens/HammerPanel.h"
#include "screens/MenuPanel.h"
#include "support/Boards.h"
#include "support/BootedApp.h"

namespace {

using com::tavrel::TavrelAds;
using host::Bridge;
using support::Cell;
using support::SmallBoard;

class HammerTest : public support::BootedApp {
protected:
    HammerPanel* dialog() { return ui()->hammerPanel.Get(); }
    GetPosition* board() { return GetPosition::MyselfInstance; }
    std::string Label() { return dialog()->text->text; }
};

TEST_F(HammerTest, CooldownCountsDownOncePerGameSecondAndTheDialogShowsIt) {
    BootSaved(6, SmallBoard());
    Start();
    OpenHammerDialog();
    EXPECT_EQ(Label(), "READY");
    EXPECT_EQ(board()->NgsTim, 120);
    UseHammer();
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
    OpenHammerDialog();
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
    UseHammer();
    EXPECT_TRUE(HammerPanel::IsUseHammer);
}

TEST_F(HammerTest, HammerButtonIsRefusedWhileArmed) {
    BootSaved(6, SmallBoard());
    Start();
    OpenHammerDialog();
    UseHammer();
    ASSERT_TRUE(HammerPanel::IsUseHammer);
    ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
    app->RunFor(0.5);
    EXPECT_FALSE(Shown(ui()->hammerPanel));
    EXPECT_TRUE(Playing());
}

TEST_F(HammerTest, BackKeyOnTheDialogHandsTheGameBack) {
    BootSaved(6, SmallBoard());
    Start();
    OpenHammerDialog();
    ASSERT_FALSE(Playing());
    app->PressBack();
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->hammerPanel) && Playing(); }, 2.0));
    EXPECT_FALSE(HammerPanel::IsUseHammer);
    EXPECT_FALSE(Shown(ui()->meunPanel));
    EXPECT_TRUE(Shown(ui()->gamePanel));
    EXPECT_FALSE(game()->isEnd);
    // The dialog asked the host to hide the native ad when it went.
    EXPECT_GE(CallsOf(Bridge::Ads, TavrelAds::TA_HIDE_NATIVE).size(), 1u);
}

}  // namespace
