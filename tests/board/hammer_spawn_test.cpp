#include "support/PolishFixture.h"
#include "screens/HammerPanel.h"

namespace polish_test {
namespace {

// A saved board of three resting blocks along the bottom row; the game resumes onto it and the
// last of them spawns the next block.
void ThreeResting(GameUser& u) {
    u.LocalAllGOInfo.clear();
    const char* nums[] = {"2", "4", "8"};
    for (int lane = 0; lane < 3; ++lane) {
        BlockInfo b;
        b.localPosition = scene::GameApp::CellCentre(7, lane);
        b.num = nums[lane];
        b.x = 7;
        b.y = lane;
        u.LocalAllGOInfo.push_back(b);
    }
    u.MyScorce = 10;
    u.curMaxNum = 8;
}

// The hammer armed while a landing still resolves stays armed when the next block comes; a tap
// during that block's slide that removes the block which spawned it must still let the new
// block arrive and fall, not leave every falling step waiting for an arrival that never comes.
TEST_F(PolishTest, AHammerTapDuringTheSlideOnTheSpawnerLetsTheNewBlockArriveAndFall) {
    for (int slots : {1, 2}) {
        SCOPED_TRACE(slots == 1 ? "single" : "pair");
        Boot(ThreeResting);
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
}  // namespace polish_test
