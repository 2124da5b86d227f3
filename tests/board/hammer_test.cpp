// The hammer's removal on the board, armed through its dialog in the real scene: an empty cell
// removes nothing, a removal under a column lets it fall and merge, and a hammer armed while a
// chain of merges of any length is resolved still reaches the board once it has settled.
#include <ostream>
#include <string>

#include "screens/BigNumPanel.h"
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

// Armed through the dialog while a chain of `merges` merges is resolved: however long the chain,
// play is never left standing, and once the board has settled the hammer's tap removes the block
// it names and the waiting block falls on. A chain of three or more outlasts the dialog's close
// and the half second before play resumes; one that makes a new largest number opens the
// milestone dialog on the way, which the player closes.
struct ChainCase {
    int merges;
    bool milestone;
};

void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.merges << (c.merges == 1 ? " merge" : " merges") << (c.milestone ? " and a milestone" : "");
}

class HammerArmedDuringAChain : public support::BootedApp, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(HammerArmedDuringAChain, TheTapReachesTheBoardOnceItHasSettled) {
    const auto [merges, milestone] = GetParam();
    // Lane 0: two 4s side by side in row 7 and 8, 16, 32 … stacked on the left one; each merge
    // makes the number above it. A 128 rests in lane 5 and is the game's largest number so far.
    std::vector<BlockInfo> cells{Cell(7, 0, "4"), Cell(7, 1, "4"), Cell(7, 5, "128")};
    for (int i = 1, n = 8; i < merges; ++i, n *= 2) cells.push_back(Cell(7 - i, 0, std::to_string(n)));
    const std::string result = std::to_string(4 << merges);
    BootSaved(6, cells, [](GameUser& u) { u.curMaxNum = 128; });
    TapToStart();
    ASSERT_TRUE(app->RunUntil([] { return MoveControl::isMergeing; }, 1.0));
    ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
    ASSERT_TRUE(app->Press("HammerPanel.OnVideoHammer"));
    ASSERT_TRUE(HammerPanel::IsUseHammer);
    // Armed while the chain is still being resolved (a single merge is over before the dialog's
    // control takes a press: the hammer is armed on a settled board then).
    if (merges > 1) {
        ASSERT_TRUE(MoveControl::isMergeing);
    }
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->hammerPanel) && Playing(); }, 2.0));
    Settle(20);
    ASSERT_FALSE(MoveControl::isMergeing) << "the chain never ends";
    EXPECT_EQ(At(7, 0), result);

    if (milestone) {
        ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->bigNumPanel); }, 1.0));
        ASSERT_TRUE(app->Press("BigNumPanel.OnResume"));
        ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->bigNumPanel) && Playing(); }, 2.0));
    } else {
        EXPECT_FALSE(Shown(ui()->bigNumPanel));
    }
    ASSERT_TRUE(HammerPanel::IsUseHammer);

    // A block came in and waits; the hammer's tap reaches the board and removes the 128.
    Block* waiting = Falling();
    ASSERT_NE(waiting, nullptr);
    Tap(7, 5);
    Settle();
    EXPECT_EQ(At(7, 5), "");
    EXPECT_EQ(At(7, 0), result);
    EXPECT_FALSE(HammerPanel::IsUseHammer);
    float y = waiting->object()->localPosition().y;
    app->RunFor(1.5);
    EXPECT_LT(waiting->object()->localPosition().y, y);
}

INSTANTIATE_TEST_SUITE_P(ChainLengths, HammerArmedDuringAChain,
                         ::testing::Values(ChainCase{1, false}, ChainCase{2, false}, ChainCase{3, false},
                                           ChainCase{5, false}, ChainCase{6, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.merges) + "Merges" +
                                    (info.param.milestone ? "AndAMilestone" : "");
                         });

}  // namespace
