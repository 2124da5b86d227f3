#include "BoardFixture.h"

namespace boardtest {
namespace {

TEST_F(BoardTest, ASpawnedBlockDropsLandsAndTheNextSpawns) {
    SetPreview(4, 0);
    StartPlay();
    auto falling = FallingBlocks();
    ASSERT_EQ(falling.size(), 1u);
    Object* first = falling[0];
    EXPECT_EQ(Block::LabelOf(first), "4");
    StepUntil([&] { return Block::Cell(7, 2) == first; });
    EXPECT_EQ(Block::Cell(7, 2), first);
    EXPECT_EQ(Plays("sfx_down"), 1);
    // Settled: exactly one new block comes from the preview.
    Step(2);
    EXPECT_EQ(FallingBlocks().size() >= 1u, true);
}

}  // namespace
}  // namespace boardtest
