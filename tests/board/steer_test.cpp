// Steering a falling block or pair with taps and swipes, and the inserts a sideways swipe into
// an equal neighbour makes.
#include <ostream>

#include "BoardFixture.h"

namespace boardtest {
namespace {

enum class Gesture { TapLane, TouchAtX, SwipeLeft, SwipeRight, SwipeDown, SwipeUp };

struct SteerCase {
    const char* name;
    bool pair;
    int row;
    int lane;                 // lane of the single block, or of the pair's leader
    Gesture gesture;
    float arg;                // the lane tapped, or the board x touched
    std::vector<std::pair<int, int>> taken;  // resting blocks in the block's row
    int wantLane;             // lane of the single block or the leader afterwards
    int wantPartnerLane;      // for a pair
};

const char* GestureName(Gesture g) {
    switch (g) {
        case Gesture::TapLane: return "a tap on lane";
        case Gesture::TouchAtX: return "a touch at board x";
        case Gesture::SwipeLeft: return "a swipe left";
        case Gesture::SwipeRight: return "a swipe right";
        case Gesture::SwipeDown: return "a swipe down";
        case Gesture::SwipeUp: return "a swipe up";
    }
    return "?";
}
void PrintTo(const SteerCase& c, std::ostream* os) {
    *os << c.name << ": " << (c.pair ? "a pair led" : "a single block") << " from row " << c.row << " lane " << c.lane
        << ", " << GestureName(c.gesture);
    if (c.gesture == Gesture::TapLane || c.gesture == Gesture::TouchAtX) *os << " " << c.arg;
    if (!c.taken.empty()) {
        *os << ", cells taken:";
        for (auto [row, lane] : c.taken) *os << " [" << row << "," << lane << "]";
    }
    *os << " -> lane " << c.wantLane;
    if (c.pair) *os << ", partner lane " << c.wantPartnerLane;
}

class SteerTable : public BoardTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerTable, MovesAsTheTableSays) {
    const SteerCase& c = GetParam();
    for (auto [row, lane] : c.taken) {
        // A column up to the block's row, so nothing else falls meanwhile.
        for (int r = 7; r >= row; --r) Place(r, lane, r == row ? "512" : std::to_string(2 << (r % 4)));
    }
    Object* leader;
    Object* partner = nullptr;
    if (c.pair) {
        auto [l, r] = FallingPair(c.row, c.lane - 1, "8", "16");
        partner = l;
        leader = r;
    } else {
        leader = Falling(c.row, c.lane, "8");
    }
    Play();
    Step();  // the blocks start
    Vec2 at = leader->localPosition().xy();
    switch (c.gesture) {
        case Gesture::TapLane: Tap({CellPos(0, static_cast<int>(c.arg)).x, at.y}); break;
        case Gesture::TouchAtX: Tap({c.arg, at.y}); break;
        case Gesture::SwipeLeft: SwipeFrom(leader, {-1.0f, 0}); break;
        case Gesture::SwipeRight: SwipeFrom(leader, {1.0f, 0}); break;
        case Gesture::SwipeDown: SwipeFrom(leader, {0, -1.0f}); break;
        case Gesture::SwipeUp: SwipeFrom(leader, {0, 1.0f}); break;
    }
    Step();
    EXPECT_EQ(Block::Of(leader)->curYIndex, c.wantLane);
    EXPECT_FLOAT_EQ(leader->localPosition().x, CellPos(0, c.wantLane).x);
    if (partner) {
        EXPECT_EQ(Block::Of(partner)->curYIndex, c.wantPartnerLane);
        EXPECT_FLOAT_EQ(partner->localPosition().x, CellPos(0, c.wantPartnerLane).x);
    }
    // Every request is consumed, whatever it did (row 7 takes no steering at all).
    if (c.row <= 6) {
        EXPECT_EQ(Block::Of(leader)->MoveYIndex, -1);
        EXPECT_FALSE(Block::IsLeft || Block::IsRight);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, SteerTable,
    ::testing::Values(
        SteerCase{"SingleTouchRightOfBoard", false, 2, 2, Gesture::TouchAtX, 4.5f, {}, 5, 0},
        SteerCase{"SingleTouchLeftOfBoard", false, 2, 2, Gesture::TouchAtX, -4.5f, {}, 0, 0},
        SteerCase{"SingleTapAcrossTakenCells", false, 2, 1, Gesture::TapLane, 5, {{2, 2}, {2, 3}}, 5, 0},
        SteerCase{"SingleTapOnTakenCell", false, 2, 2, Gesture::TapLane, 4, {{2, 4}}, 2, 0},
        SteerCase{"SingleSwipeLeftFromLane1", false, 2, 1, Gesture::SwipeLeft, 0, {}, 0, 0},
        SteerCase{"SingleSwipeRightAtLane5", false, 2, 5, Gesture::SwipeRight, 0, {}, 5, 0},
        SteerCase{"SingleSwipeUpDoesNothing", false, 2, 3, Gesture::SwipeUp, 0, {}, 3, 0},
        SteerCase{"SingleInRow7IsNotSteered", false, 7, 2, Gesture::TapLane, 0, {}, 2, 0},
        SteerCase{"PairTouchRightOfBoard", true, 2, 3, Gesture::TouchAtX, 4.5f, {}, 5, 4},
        SteerCase{"PairTouchLeftOfBoard", true, 2, 3, Gesture::TouchAtX, -4.5f, {}, 1, 0},
        SteerCase{"PairTapOnLane0", true, 2, 3, Gesture::TapLane, 0, {}, 1, 0},
        SteerCase{"PairSwipeLeftAtLane1", true, 2, 1, Gesture::SwipeLeft, 0, {}, 1, 0},
        SteerCase{"PairSwipeRight", true, 2, 3, Gesture::SwipeRight, 0, {}, 4, 3},
        SteerCase{"PairSwipeRightAtLane5", true, 2, 5, Gesture::SwipeRight, 0, {}, 5, 4},
        SteerCase{"PairMoveNeedsBothCells", true, 2, 2, Gesture::TapLane, 5, {{2, 4}}, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, APartnerThatLandedLeavesTheLeaderSteeringAlone) {
    // The partner rests in lane 1; the leader in lane 2 is now a single block.
    Place(4, 1, "2");
    auto [partner, leader] = FallingPair(3, 1, "8", "16");
    Block::Of(partner)->IsTouch = true;
    Block::Of(partner)->IsAllComplete = true;
    GetPosition::AllGO[3][1] = partner;
    Play();
    Step();
    Tap({-4.5f, leader->localPosition().y});  // left of the board: lane 0 for a single block
    Step();
    EXPECT_EQ(Block::Of(leader)->curYIndex, 0);
    EXPECT_EQ(Block::Of(partner)->curYIndex, 1);
}

TEST_F(BoardTest, ASwipeDownDropsFastAndEndsSteering) {
    Object* b = Falling(1, 2, "8");
    Play();
    Step();
    SwipeFrom(b, {0, -1.0f});
    EXPECT_TRUE(Block::Of(b)->IsSpeedUp);
    // Fast drop: 50 units a second, no pauses.
    int frames = StepUntil([&] { return Block::Cell(7, 2) == b; });
    EXPECT_LE(frames, 14);
    EXPECT_EQ(Block::Of(b)->curYIndex, 2);
}

TEST_F(BoardTest, ASwipeDownIsRefusedInTheFirstTutorialStepsAndInHammerMode) {
    for (bool hammer : {false, true}) {
        SCOPED_TRACE(hammer ? "hammer mode" : "tutorial step 2");
        Object* b = Falling(1, 2, "8");
        Block* blk = Block::Of(b);
        Play();
        Step();
        // The gesture classification alone, without the tutorial's or the hammer's own steps.
        user().guideStep = hammer ? 6 : 2;
        boardlinks::IsUseHammer() = hammer;
        Vec3 from = parts.blocks->TransformPoint(b->localPosition());
        blk->StartTouch(from);
        blk->EndTouch(from - Vec3(0, 1, 0));
        EXPECT_FALSE(blk->IsSpeedUp);
        user().guideStep = 6;
        boardlinks::IsUseHammer() = false;
        world->Destroy(b);
        Step();
    }
}

TEST_F(BoardTest, TouchesAreDroppedWhilePausedOrBeforeTheStartTap) {
    Object* b = Falling(2, 2, "8");
    Step();
    Tap({CellPos(0, 4).x, b->localPosition().y});  // no start tap yet
    Play();
    Step();
    EXPECT_EQ(Block::Of(b)->curYIndex, 2);
    parts.driver->status = PLAYSTATUS::PAUSE;
    Tap({CellPos(0, 4).x, b->localPosition().y});
    parts.driver->status = PLAYSTATUS::RUN;
    Step();
    EXPECT_EQ(Block::Of(b)->curYIndex, 2);
    Tap({CellPos(0, 4).x, b->localPosition().y});
    Step();
    EXPECT_EQ(Block::Of(b)->curYIndex, 4);
}

TEST_F(BoardTest, ADialogButtonsTouchDoesNotActOnTheBoard) {
    Object* b = Falling(2, 2, "8");
    Play();
    boardlinks::IsCancel() = true;
    parts.driver->status = PLAYSTATUS::PAUSE;
    Step(5);
    EXPECT_TRUE(boardlinks::IsCancel());  // held while paused
    parts.driver->status = PLAYSTATUS::RUN;
    float y = b->localPosition().y;
    Step();
    EXPECT_FALSE(boardlinks::IsCancel());  // cleared in the first running frame, which does nothing
    EXPECT_EQ(b->localPosition().y, y);
    EXPECT_FLOAT_EQ(Block::Of(b)->waitTime, 0);
}

// ---------------------------------------------------------------- inserts

TEST_F(BoardTest, ASwipeIntoAnEqualNeighbourInsertsAndDoubles) {
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side < 0 ? "left" : "right");
        int lane = 3, target = lane + side;
        Place(7, target, "4");
        Place(6, target, "8");
        Object* rest = Place(5, target, "16");
        Object* b = Falling(5, lane, "16");
        Play();
        Step();
        SwipeFrom(b, {side * 1.0f, 0});
        // The slide has begun: the board is busy, the falling block already owns the cell.
        EXPECT_TRUE(MoveControl::isMergeing);
        EXPECT_EQ(Block::Cell(5, target), b);
        EXPECT_FALSE(rest->activeSelf());
        Step(10);  // 0.16 s
        EXPECT_EQ(LabelAt(5, target), "32");
        EXPECT_EQ(user().MyScorce, 32);
        EXPECT_FALSE(MoveControl::isMergeing);  // the resolver ran and spawned: the absorbed
        auto falling = FallingBlocks();         // block came back out of the pool as the new one
        EXPECT_NE(std::find(falling.begin(), falling.end(), rest), falling.end());
        // Clean up for the other side.
        parts.driver->NewGame();
        Step();
        user().MyScorce = 0;
    }
}

TEST_F(BoardTest, AnInsertNeedsFreeSpaceUnderTheFallingBlock) {
    Place(7, 2, "4");
    Place(6, 2, "16");
    Place(7, 3, "2");
    Object* b = Falling(6, 3, "16");  // resting on the 2: the next thing it does is land
    Play();
    Step();
    SwipeFrom(b, {-1.0f, 0});
    EXPECT_FALSE(MoveControl::isMergeing);
    EXPECT_EQ(Block::Of(b)->curYIndex, 3);
}

TEST_F(BoardTest, APairSwipedRightInsertsItsLeaderAndThePartnerKeepsFalling) {
    // [8, 2] beside a resting 2 in row 3.
    for (int r = 7; r >= 3; --r) Place(r, 4, r == 3 ? "2" : std::to_string(64 << (7 - r)));
    auto [partner, leader] = FallingPair(3, 2, "8", "2");
    Play();
    Step();
    SwipeFrom(leader, {1.0f, 0});
    EXPECT_EQ(Block::Cell(3, 4), leader);
    EXPECT_EQ(Block::Of(partner)->curYIndex, 3);
    EXPECT_TRUE(Block::Of(partner)->isInsertRight);
    EXPECT_FALSE(MoveControl::isMergeing);  // a pair insert leaves the partner free to fall
    Step(10);
    EXPECT_EQ(LabelAt(3, 4), "4");
    EXPECT_EQ(user().MyScorce, 4);
    // The 8 goes on down lane 3 by itself.
    StepUntil([&] { return Block::Cell(7, 3) == partner; });
    EXPECT_EQ(Block::Cell(7, 3), partner);
}

TEST_F(BoardTest, APairSwipedLeftInsertsItsPartner) {
    for (int r = 7; r >= 3; --r) Place(r, 0, r == 3 ? "4" : std::to_string(64 << (7 - r)));
    auto [partner, leader] = FallingPair(3, 1, "4", "32");
    Play();
    Step();
    SwipeFrom(leader, {-1.0f, 0});
    EXPECT_EQ(Block::Cell(3, 0), partner);
    EXPECT_EQ(Block::Of(leader)->curYIndex, 1);
    EXPECT_TRUE(Block::Of(leader)->isInsertLeft);
    Step(10);
    EXPECT_EQ(LabelAt(3, 0), "8");
    StepUntil([&] { return Block::Cell(7, 1) == leader; });
    EXPECT_EQ(LabelAt(7, 1), "32");
}

TEST_F(BoardTest, ASwipeBesideADifferentNumberDoesNotInsert) {
    for (int r = 7; r >= 4; --r) Place(r, 1, std::to_string(2 << r));
    Object* b = Falling(4, 2, "8");
    Play();
    Step();
    SwipeFrom(b, {-1.0f, 0});
    EXPECT_FALSE(MoveControl::isMergeing);
    EXPECT_EQ(Block::Of(b)->curYIndex, 2);
    EXPECT_EQ(LabelAt(4, 1), "32");
}

}  // namespace
}  // namespace boardtest
