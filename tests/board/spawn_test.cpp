// The spawn's slide from the preview into the board: a swipe that ends during it, and a hammer
// tap during it on the block that spawned it.
#include "screens/HammerPanel.h"
#include "support/Boards.h"
#include "support/BootedApp.h"

namespace {

using engine::Object;
using engine::Vec2;
using support::Cell;
using PolishTest = support::BootedApp;

// A swipe that ends while the new blocks slide in from the preview counts against the lanes the
// blocks arrive in, and the arrival does not take it back. The first block of a game comes from
// the resolver's own spawn, a later one from a settled block's.
TEST_F(PolishTest, ASwipeEndingDuringTheSpawnSlideStaysAfterTheArrival) {
    struct Case {
        const char* name;
        bool later;          // the spawn of a settled block, not the first block of the game
        int slot1, slot2;
        float dx;            // the swipe, board units
        int moveFrames;      // its up comes this many frames + 1 after the down
        int leaderLane, partnerLane;  // after the move; -1: no partner
    };
    const Case cases[] = {
        {"first, single from slot 2, left, early", false, 0, 8, -1, 1, 2, -1},
        {"first, single from slot 2, left, late", false, 0, 8, -1, 4, 2, -1},
        {"first, pair, left", false, 4, 8, -1, 3, 2, 1},
        {"first, single from slot 1, right", false, 8, 0, 1, 3, 3, -1},
        {"first, single from slot 1, left", false, 8, 0, -1, 3, 1, -1},
        {"later, single from slot 1, right", true, 16, 0, 1, 3, 3, -1},
        {"later, single from slot 2, left", true, 0, 16, -1, 3, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot({.seed = 12345, .storedUser = support::PastTutorial()});
        TapToStart();
        Object* leader = nullptr;
        if (c.later) {
            // The first block drops fast to the bottom; the settled board spawns the next.
            SetPreview(2, 0);
            ASSERT_TRUE(app->RunUntil([&] { return Block::LastChild() && !Block::IsNew1 && !Block::IsNew2; }, 1.0));
            SetPreview(c.slot1, c.slot2);
            Vec2 at = Block::LastChild()->localPosition().xy();
            app->SwipeBoard(at, at + Vec2{0, -2});
            ASSERT_TRUE(app->RunUntil([] { return Block::IsNew1 || Block::IsNew2; }, 3.0));
            leader = Block::LastChild();
        } else {
            SetPreview(c.slot1, c.slot2);
            ASSERT_TRUE(app->RunUntil([&] { return (leader = Block::LastChild()) != nullptr; }, 1.0));
        }
        ASSERT_TRUE(app->world().IsTweening(leader));  // the slide runs
        Object* partner = c.partnerLane >= 0 ? Block::LastChild(1) : nullptr;
        Vec2 from{leader->localPosition().x, scene::GameApp::CellCentre(0, 0).y};
        app->SwipeBoard(from, from + Vec2{c.dx, 0}, c.moveFrames);
        EXPECT_TRUE(app->world().IsTweening(leader)) << "the swipe ended after the slide";
        app->Step(12);
        EXPECT_EQ(B(leader)->curYIndex, c.leaderLane);
        EXPECT_NEAR(leader->localPosition().x, LaneX(c.leaderLane), 1e-4);
        if (partner) {
            EXPECT_EQ(B(partner)->curYIndex, c.partnerLane);
            EXPECT_NEAR(partner->localPosition().x, LaneX(c.partnerLane), 1e-4);
        }
        EXPECT_FALSE(Block::IsNew1 || Block::IsNew2);
    }
}

// A saved board of three resting blocks along the bottom row; the game resumes onto it and the
// last of them spawns the next block.
void ThreeResting(GameUser& u) {
    u.LocalAllGOInfo = {Cell(7, 0, "2"), Cell(7, 1, "4"), Cell(7, 2, "8")};
    u.MyScorce = 10;
    u.curMaxNum = 8;
}

// The hammer armed while a landing still resolves stays armed when the next block comes; a tap
// during that block's slide that removes the block which spawned it must still let the new
// block arrive and fall, not leave every falling step waiting for an arrival that never comes.
TEST_F(PolishTest, AHammerTapDuringTheSlideOnTheSpawnerLetsTheNewBlockArriveAndFall) {
    for (int slots : {1, 2}) {
        SCOPED_TRACE(slots == 1 ? "single" : "pair");
        Boot({.seed = 12345, .storedUser = support::PastTutorial(ThreeResting)});
        TapToStart();
        SetPreview(slots == 2 ? 16 : 32, slots == 2 ? 32 : 0);
        Object* spawner = Block::Cell(7, 2);
        ASSERT_NE(spawner, nullptr);
        ASSERT_TRUE(app->RunUntil([] { return Block::IsNew1 || Block::IsNew2; }, 1.0));
        ASSERT_EQ(Block::LastChild(slots), spawner);
        Object* fresh = Block::LastChild();
        HammerPanel::IsUseHammer = true;
        engine::Ref<Object> gone(spawner);
        app->TapBoard(scene::GameApp::CellCentre(7, 2));
        app->Step();
        ASSERT_FALSE(gone) << "the tap did not remove the spawner";
        EXPECT_FALSE(HammerPanel::IsUseHammer);
        ASSERT_TRUE(app->world().IsTweening(fresh)) << "the tap came after the slide";
        app->RunFor(0.2);
        EXPECT_FALSE(Block::IsNew1 || Block::IsNew2);
        GetPosition* gp = GetPosition::MyselfInstance;
        EXPECT_TRUE(gp->nextBlock1->activeSelf() || gp->nextBlock2->activeSelf()) << "the preview did not come back";
        // The new block drops once its pause at the top is over.
        EXPECT_TRUE(app->RunUntil([&] { return B(fresh)->curXIndex > 0; }, 2.0));
    }
}

}  // namespace
