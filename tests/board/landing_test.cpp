// Falling, landing with its merges, the pair handover, and the spawn from the preview.
#include <ostream>
#include <string>
#include <utility>

#include "BoardFixture.h"

namespace boardtest {
namespace {

// ---------------------------------------------------------------- timing and speed

TEST_F(BoardTest, ASpawnedBlockSlidesInPausesAtEveryRowAndDrops) {
    Object* spawner = Place(7, 0, "2");
    // A zero leaves that slot hidden, so a single block spawns.
    SetPreview(4, 0);
    Play();
    // CreatBlock is called directly instead of through a landing, so the slide starts at a known
    // frame and its steps can be counted.
    Block::Of(spawner)->CreatBlock();
    Object* b = Block::Of(spawner)->newBlock1.Get();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Block::IsNew1);
    EXPECT_FALSE(parts.nextBlock1->activeSelf() || parts.nextBlock2->activeSelf());  // hidden while it slides

    // IsNew1 is static and stays set for as long as the slide lasts; its clearing is the signal of
    // arrival. At 60 steps a second 0.12 s is 7.2 frames, so the eighth step completes it.
    int slide = StepUntil([&] { return !Block::IsNew1; });
    EXPECT_EQ(slide, 8);  // 0.12 s
    EXPECT_EQ(Block::Of(b)->curYIndex, 2);
    EXPECT_TRUE(parts.nextBlock1->activeSelf() || parts.nextBlock2->activeSelf());  // the next preview shows
    EXPECT_NEAR(parts.blocks->TransformPoint(b->localPosition()).y, 3.3f, 1e-4f);

    float y0 = b->localPosition().y;
    // The pause is measured up to the first step that lowers the block: 0.3 s is 18 frames, and
    // one more moves it. The tolerance of 1 absorbs rounding of the frame time.
    int pause = StepUntil([&] { return b->localPosition().y < y0; });
    EXPECT_NEAR(pause, 19, 1);  // 0.3 s at row 0, then the first drop step
    int drop = StepUntil([&] { return Block::Of(b)->curXIndex == 1; });
    EXPECT_NEAR(drop / 60.0, 1.3 / 1.5, 0.06);  // 1.3 units at 1.5 units a second
    // The block must sit exactly on the cell centre, with no error left over from adding up some
    // 52 small steps. Otherwise each row would start a little off the grid.
    EXPECT_FLOAT_EQ(b->localPosition().y, CellPos(1, 2).y);
    float y1 = b->localPosition().y;
    int pause2 = StepUntil([&] { return b->localPosition().y < y1; });
    EXPECT_NEAR(pause2, 19, 1);
}

// The normal speed is 1.5 times the rate, so 1.5 gives 2.25. Settling scales too, 6 * 1.5 = 9,
// whereas the fast drop stays at 50 whatever the rate.
struct SpeedCase {
    const char* name;
    float rate;
    bool settling, fast;
    float unitsPerSecond;
};
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name << ": rate " << c.rate << (c.settling ? ", settling" : "") << (c.fast ? ", fast drop" : "") << " -> "
        << c.unitsPerSecond << " units/s";
}

class FallSpeeds : public BoardTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(FallSpeeds, FollowTheRateExceptTheFastDrop) {
    const SpeedCase& c = GetParam();
    user().DropSpeedRate = c.rate;
    Object* b = Falling(1, 2, "8");
    Block* blk = Block::Of(b);
    blk->IsChangeDropSpeed = c.settling;
    blk->IsSpeedUp = c.fast;
    // The speed is read from a single step, so the block must not spend that step waiting.
    blk->IsWait = false;
    Play();
    float y = b->localPosition().y;
    Step();
    // One step times 60 gives units per second. Even the fast drop covers just 50 / 60 = 0.83
    // units, less than a row of 1.3, so arriving at a cell cannot cut the measured distance short.
    EXPECT_NEAR((y - b->localPosition().y) * 60, c.unitsPerSecond, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rates, FallSpeeds,
                         ::testing::Values(SpeedCase{"Normal", 1.0f, false, false, 1.5f},
                                           SpeedCase{"NormalFaster", 1.5f, false, false, 2.25f},
                                           SpeedCase{"Settling", 1.5f, true, false, 9.0f},
                                           SpeedCase{"FastIgnoresTheRate", 1.5f, false, true, 50.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- landing

struct LandCase {
    const char* name;
    int lane;
    bool left, right, below;  // which neighbours carry the falling block's 4
    int absorbed;
};
void PrintTo(const LandCase& c, std::ostream* os) {
    std::string around;
    // Joins the sides that hold a 4, so left and below prints as "left and below", and no side
    // prints as "nowhere".
    for (auto [on, side] : {std::pair{c.left, "left"}, std::pair{c.right, "right"}, std::pair{c.below, "below"}})
        if (on) around += (around.empty() ? "" : " and ") + std::string(side);
    *os << c.name << ": a 4 lands in lane " << c.lane << " with 4s " << (around.empty() ? "nowhere" : around)
        << " -> absorbs " << c.absorbed;
}

class LandingMerges : public BoardTest, public ::testing::WithParamInterface<LandCase> {};

TEST_P(LandingMerges, PullEqualNeighboursOntoTheLandedBlock) {
    const LandCase& c = GetParam();
    // Row 7 holds the supports (2s, or the 4 below), row 6 the side neighbours.
    for (int l = 0; l < 6; ++l) Place(7, l, l == c.lane && c.below ? "4" : (l % 2 ? "2" : "16"));
    // Neighbours that should not merge get a 32, and the supports alternate 16 and 2, so no equal
    // pair other than the intended 4s can start a merge. Lanes 0 and 5 have a neighbour on one
    // side only.
    if (c.lane > 0) Place(6, c.lane - 1, c.left ? "4" : "32");
    if (c.lane < 5) Place(6, c.lane + 1, c.right ? "4" : "32");
    Object* b = Falling(6, c.lane, "4");
    Play();
    // Taken while the block still falls, so the count already includes it.
    std::size_t before = ChildCount();
    StepUntil([&] { return Block::Of(b)->IsTouch; });
    EXPECT_EQ(Plays("sfx_down"), 1);
    EXPECT_EQ(Block::Cell(6, c.lane), b);
    EXPECT_EQ(MoveControl::isMergeing, c.absorbed > 0);
    // The list holds the landed block itself along with those it absorbs: three neighbours give
    // four entries, and no neighbour leaves it empty rather than with one entry.
    EXPECT_EQ(Block::blockMergeGoList.size(), c.absorbed ? static_cast<std::size_t>(c.absorbed + 1) : 0u);

    Step(15);  // 0.24 s
    // The landed block doubles once however many neighbours it takes: three 4s onto a 4 make 8,
    // and the score grows by that 8 once.
    EXPECT_EQ(Block::LabelOf(b), c.absorbed ? "8" : "4");
    EXPECT_EQ(user().MyScorce, c.absorbed ? 8 : 0);
    EXPECT_TRUE(Block::blockMergeGoList.empty());
    EXPECT_FALSE(MoveControl::isMergeing);
    if (c.absorbed) {
        // The next block may have spawned by now, so falling blocks are left out of the count.
        // What remains is the earlier count less the absorbed blocks.
        EXPECT_EQ(ChildCount() - FallingBlocks().size(), before - c.absorbed);
    }
}

INSTANTIATE_TEST_SUITE_P(Neighbours, LandingMerges,
                         ::testing::Values(LandCase{"None", 2, false, false, false, 0},
                                           LandCase{"RightOnly", 2, false, true, false, 1},
                                           LandCase{"LeftAndBelow", 2, true, false, true, 2},
                                           LandCase{"AllThreeDoubleOnce", 2, true, true, true, 3},
                                           LandCase{"Lane0RightAndBelow", 0, false, true, true, 2},
                                           LandCase{"Lane5LeftAndBelow", 5, true, false, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, TheNeighboursSlideOntoTheLandedBlock) {
    // The 2 holds up the left 4 in row 6, and it matches nothing around it.
    Place(7, 1, "2");
    Object* left = Place(6, 1, "4");
    Object* below = Place(7, 2, "4");
    Object* b = Falling(6, 2, "4");
    Play();
    StepUntil([&] { return Block::Of(b)->IsTouch; });
    Step(7);  // about half way
    // The landed block stays put and is the target. The strict bounds on both sides show that each
    // neighbour has left its cell but not yet arrived.
    Vec2 target = b->localPosition().xy();
    EXPECT_GT(left->localPosition().x, CellPos(6, 1).x);
    EXPECT_LT(left->localPosition().x, target.x);
    EXPECT_GT(below->localPosition().y, CellPos(7, 2).y);
    EXPECT_LT(below->localPosition().y, target.y);
    // The next block appears once the board has settled, which makes it the signal to read the
    // final layout. A row of one-digit cells prints as 12 characters with its line break, so the
    // last 24 are rows 6 and 7.
    StepUntil([&] { return !FallingBlocks().empty(); });
    // The 8 then drops into the emptied cell below; the 2 stays.
    EXPECT_EQ(Board().substr(Board().size() - 24), ". . . . . .\n. 2 8 . . .\n");
}

TEST_F(BoardTest, APairDoesNotMergeOnItsOwnTheResolverMergesItOnceBothRest) {
    // The 4 stops the partner in row 6 while the leader's lane is empty down to row 7, so the
    // partner always lands first.
    Place(7, 1, "4");
    auto [partner, leader] = FallingPair(6, 1, "4", "16");
    Play();
    StepUntil([&] { return Block::Of(partner)->IsTouch; });
    EXPECT_EQ(Block::Cell(6, 1), partner);
    EXPECT_FALSE(MoveControl::isMergeing);
    // These steps give a merge that failed to wait for the leader time to show itself.
    Step(10);
    EXPECT_EQ(LabelAt(6, 1), "4");  // still waiting for the leader
    EXPECT_EQ(LabelAt(7, 1), "4");
    StepUntil([&] { return Block::Cell(7, 2) == leader; });
    EXPECT_TRUE(MoveControl::isMergeing);  // the group of the two 4s
    StepUntil([&] { return !MoveControl::isMergeing; });
    // The result stays in the lower cell and row 6 empties.
    EXPECT_EQ(LabelAt(7, 1), "8");
    EXPECT_EQ(LabelAt(6, 1), "");
    EXPECT_EQ(user().MyScorce, 8);
}

TEST_F(BoardTest, WhenTheLeaderLandsFirstThePartnerGoesOnAloneAndTakesTheGestures) {
    // The roles are reversed here: the 2 stops the leader in row 6 and the partner's lane is open
    // below.
    Place(7, 3, "2");
    auto [partner, leader] = FallingPair(6, 2, "8", "16");
    Block* before = Block::Of(partner);
    Play();
    StepUntil([&] { return Block::Of(leader)->IsTouch; });
    // The component is fetched again from the object because the handover replaces it; the earlier
    // pointer serves for comparison alone.
    Block* fresh = Block::Of(partner);
    EXPECT_NE(fresh, before);  // a fresh component
    EXPECT_TRUE(Block::Of(leader)->IsChangeGo);
    // The new component has to take over the row and lane, or the partner would go on from the
    // wrong cell.
    EXPECT_EQ(fresh->curXIndex, 6);
    EXPECT_EQ(fresh->curYIndex, 2);
    EXPECT_FALSE(fresh->IsTouch);
    EXPECT_EQ(Block::Cell(6, 3), leader);
    // It pauses 0.3 s where it is; a tap now reaches it.
    float y = partner->localPosition().y;
    Step();
    // The tap is at the block's own height, over lane 0, so it asks for a change of lane.
    Tap({CellPos(0, 0).x, y});
    Step(5);
    // The height is unchanged because the few steps so far fit within the 18 frames of the pause,
    // yet the lane has already changed.
    EXPECT_EQ(partner->localPosition().y, y);
    EXPECT_EQ(fresh->curYIndex, 0);
    StepUntil([&] { return Block::Cell(7, 0) == partner; });
    EXPECT_EQ(Block::Cell(7, 0), partner);
}

// ---------------------------------------------------------------- spawn

TEST_F(BoardTest, ASpawnWithBothSlotsShownMakesAPairLedByTheRightBlock) {
    Object* spawner = Place(7, 0, "2");
    SetPreview(8, 16);
    // CreatBlock reads both slots and leaves the new blocks in the spawner's newBlock1 and
    // newBlock2, first slot first.
    Block::Of(spawner)->CreatBlock();
    Block* s = Block::Of(spawner);
    Object* one = s->newBlock1.Get();
    Object* two = s->newBlock2.Get();
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(MoveControl::IsTwo);
    EXPECT_TRUE(Block::IsNew1 && Block::IsNew2);
    EXPECT_EQ(Block::LabelOf(one), "8");
    EXPECT_EQ(Block::LabelOf(two), "16");
    EXPECT_EQ(Block::LastChild(), two);  // the leader
    // Both blocks hold references to the whole pair, so either can reach the other without going
    // through the spawner.
    for (Object* go : {one, two}) {
        EXPECT_EQ(Block::Of(go)->newBlock1.Get(), one);
        EXPECT_EQ(Block::Of(go)->newBlock2.Get(), two);
    }
    // Eight steps are the length of the slide, after which both flags must have cleared and the
    // lanes are set.
    Step(8);
    EXPECT_FALSE(Block::IsNew1 || Block::IsNew2);
    EXPECT_EQ(Block::Of(one)->curYIndex, 2);
    EXPECT_EQ(Block::Of(two)->curYIndex, 3);
    EXPECT_NEAR(parts.blocks->TransformPoint(two->localPosition()).x, 0.65f, 1e-4f);
}

TEST_F(BoardTest, ASpawnWithOneSlotMakesOneBlock) {
    Object* spawner = Place(7, 0, "2");
    SetPreview(0, 32);
    Block::Of(spawner)->CreatBlock();
    // With the first slot hidden, the block is recorded under newBlock2 and newBlock1 stays empty,
    // so code that follows these references must allow for either being null.
    EXPECT_FALSE(MoveControl::IsTwo);
    EXPECT_FALSE(Block::Of(spawner)->newBlock1);
    Object* b = Block::Of(spawner)->newBlock2.Get();
    ASSERT_NE(b, nullptr);
    // A lone block refers to itself in the slot it came from.
    EXPECT_EQ(Block::Of(b)->newBlock2.Get(), b);
    Step(8);
    // The slot decides the lane even for a single block: the second slot leads to lane 3, the
    // first to lane 2.
    EXPECT_EQ(Block::Of(b)->curYIndex, 3);
    EXPECT_EQ(Block::LabelOf(b), "32");
}

TEST_F(BoardTest, ASpawnedBlockDropsLandsAndTheNextSpawns) {
    // The preview is set before play starts, so the first block to fall is known to be a 4.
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
    // A size of exactly one catches both a landing that spawns nothing and one that spawns twice.
    EXPECT_EQ(FallingBlocks().size(), 1u);
}

}  // namespace
// The leader of a pair carries its partner down with it. When the partner skips a frame the
// leader does not (here the touch that pressed a dialog's button, which only the first block to
// look at it consumes), the leader can set it right onto the cell it was dropping to before its
// own step got there: it must still count from that row and land, not stand there for good.
TEST_F(BoardTest, APartnerCarriedOntoItsCellByTheLeaderStillLands) {
    // The supports differ from each other and from the 32 and 16 above them, so no merge moves the
    // blocks and both must come to rest in row 6.
    Place(7, 2, "2");
    Place(7, 3, "4");
    auto [partner, leader] = FallingPair(0, 2, "32", "16");
    // At the fast speed a step covers 0.83 units, so a partner that misses one frame lags by a
    // large part of a row, enough for the leader to carry it onto its cell.
    for (Object* go : {partner, leader}) Block::Of(go)->IsSpeedUp = true;
    GameMain::main->status = PLAYSTATUS::RUN;
    Play();
    Step();
    boardlinks::IsCancel() = true;  // the partner updates first and takes it
    // The wait is capped at 600 steps, so a partner that never lands shows up in the expectations
    // below.
    StepUntil([&] { return Block::Of(partner)->IsTouch && Block::Of(leader)->IsTouch; }, 600);
    EXPECT_TRUE(Block::Of(partner)->IsTouch);
    EXPECT_EQ(Block::Cell(6, 2), partner);
    EXPECT_EQ(Block::Cell(6, 3), leader);
    // The row the block counts for itself must agree with the cell it occupies, even though the
    // leader placed it there.
    EXPECT_EQ(Block::Of(partner)->curXIndex, 6);
}

}  // namespace boardtest
