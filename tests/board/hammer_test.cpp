// The hammer's removal on the board, armed through its dialog in the real scene: an empty cell
// removes nothing, a removal under a column lets it fall and merge, and a hammer armed while a
// landing is resolved still reaches the board.
#include "screens/HammerPanel.h"
#include "support/Boards.h"
#include "support/BootedApp.h"

namespace {

using engine::Vec2;
using support::Cell;
using support::SmallBoard;

class HammerTest : public support::BootedApp {};

TEST_F(HammerTest, AnEmptyCellRemovesNothingAndTheNextOccupiedCellLosesItsBlock) {
    BootSaved(6, SmallBoard());
    Start();
    Block* falling = Falling();
    ASSERT_NE(falling, nullptr);
    OpenHammerDialog();
    UseHammer();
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
    BootSaved(6, {Cell(7, 0, "2"), Cell(6, 0, "8"), Cell(5, 0, "4"), Cell(4, 0, "32"), Cell(7, 1, "8")});
    Start();
    OpenHammerDialog();
    UseHammer();
    Tap(7, 0);
    app->RunFor(0.1);
    Settle();
    EXPECT_EQ(At(7, 0), "16");
    EXPECT_EQ(At(7, 1), "");
    EXPECT_EQ(At(6, 0), "4");
    EXPECT_EQ(At(5, 0), "32");
    EXPECT_EQ(At(4, 0), "");
}

TEST_F(HammerTest, ArmedWhileALandingIsResolvedTheTapStillReachesTheBoard) {
    // The two 4s merge as soon as play resumes and the 8 they make merges with the one above;
    // the hammer is armed, once its dialog takes presses, before that chain ends.
    BootSaved(6, {Cell(7, 0, "4"), Cell(7, 1, "4"), Cell(6, 0, "8"), Cell(7, 5, "128")});
    TapToStart();
    ASSERT_TRUE(app->RunUntil([] { return MoveControl::isMergeing; }, 1.0));
    ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
    ASSERT_TRUE(app->Press("HammerPanel.OnVideoHammer"));
    ASSERT_TRUE(HammerPanel::IsUseHammer);
    ASSERT_TRUE(MoveControl::isMergeing);  // armed while the landing is still being resolved
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->hammerPanel) && Playing(); }, 2.0));
    Settle();
    EXPECT_EQ(At(7, 0), "16");

    // A block came in and waits; the hammer's tap reaches the board and removes the 128.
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

}  // namespace
