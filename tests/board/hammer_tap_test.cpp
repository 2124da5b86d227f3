// What a gesture in hammer mode removes, whatever is falling: one rule for a single block, a
// pair and either of them dropping fast.
#include <ostream>

#include "BoardFixture.h"

namespace boardtest {
namespace {

enum class Falls { Single, Pair, SingleFast, PairFast };
enum class Names { TapOnLane0, TouchLeftOfBoard, TapOnLane1 };

struct HammerCase {
    const char* name;
    Falls falls;
    Names gesture;
};

void PrintTo(const HammerCase& c, std::ostream* os) {
    const char* falls[] = {"a single block", "a pair", "a single block dropping fast", "a pair dropping fast"};
    const char* gestures[] = {"a tap on the bottom block of lane 0", "a touch left of the board",
                              "a tap on the bottom block of lane 1"};
    *os << c.name << ": " << falls[static_cast<int>(c.falls)] << " falls, " << gestures[static_cast<int>(c.gesture)];
}

class HammerTap : public BoardTest, public ::testing::WithParamInterface<HammerCase> {};

TEST_P(HammerTap, RemovesTheNamedBlockAndPlayGoesOn) {
    const HammerCase& c = GetParam();
    // Lane 0 full from row 1 down (any row a falling block can name there holds a block), and a
    // 4 beside its bottom block, the one a pair's lane rule would wrongly name instead.
    const char* column[] = {"1024", "512", "256", "128", "64", "32", "16"};
    for (int row = 1; row <= 7; ++row) Place(row, 0, column[row - 1]);
    Place(7, 1, "4");
    bool pair = c.falls == Falls::Pair || c.falls == Falls::PairFast;
    Object* receiver;
    if (pair)
        receiver = FallingPair(1, 2, "8", "2").second;
    else
        receiver = Falling(1, 3, "8");
    Play();
    Step();
    if (c.falls == Falls::SingleFast || c.falls == Falls::PairFast) {
        SwipeFrom(receiver, {0, -1.0f});
        ASSERT_TRUE(Block::Of(receiver)->IsSpeedUp);
    }
    boardlinks::IsUseHammer() = true;  // the dialog's use control
    Step();

    int row = 7, lane = c.gesture == Names::TapOnLane1 ? 1 : 0;
    if (c.gesture == Names::TouchLeftOfBoard) row = Block::Of(receiver)->curXIndex;
    engine::Ref<Object> named(Block::Cell(row, lane));
    ASSERT_TRUE(named) << "the fixture names an empty cell";
    std::vector<engine::Ref<Object>> others;
    for (int r = 1; r <= 7; ++r)
        if (!(r == row && lane == 0)) others.emplace_back(Block::Cell(r, 0));
    if (lane != 1) others.emplace_back(Block::Cell(7, 1));
    if (c.gesture == Names::TouchLeftOfBoard)
        Tap({-4.5f, CellPos(row, 0).y});
    else
        Tap(CellPos(row, lane));

    EXPECT_FALSE(named) << "the named block is still there";
    for (auto& o : others) EXPECT_TRUE(o) << "another block went instead";
    EXPECT_FALSE(boardlinks::IsUseHammer());
    // Play goes on: the falling block lands somewhere once the board has settled.
    EXPECT_LT(StepUntil(
                  [&] {
                      Block* b = Block::Of(receiver);
                      return !b || b->IsTouch;
                  },
                  1200),
              1200);
}

INSTANTIATE_TEST_SUITE_P(
    WhateverFalls, HammerTap,
    ::testing::Values(HammerCase{"SingleTapLane0", Falls::Single, Names::TapOnLane0},
                      HammerCase{"PairTapLane0", Falls::Pair, Names::TapOnLane0},
                      HammerCase{"SingleFastTapLane0", Falls::SingleFast, Names::TapOnLane0},
                      HammerCase{"PairFastTapLane0", Falls::PairFast, Names::TapOnLane0},
                      HammerCase{"PairTapLane1", Falls::Pair, Names::TapOnLane1},
                      HammerCase{"SingleTouchLeftOfBoard", Falls::Single, Names::TouchLeftOfBoard},
                      HammerCase{"PairTouchLeftOfBoard", Falls::Pair, Names::TouchLeftOfBoard},
                      HammerCase{"PairFastTouchLeftOfBoard", Falls::PairFast, Names::TouchLeftOfBoard}),
    [](const auto& info) { return std::string(info.param.name); });

// A tap in hammer mode while the board is busy: a falling pair's partner was inserted into a
// column and started a chain of `merges` merges, the leader falls on and takes the touches. The
// tap names a block of the chain's last merge, or the block the chain rests on; it waits until
// the board has settled and then removes the block in the cell it named.
struct ChainTapCase {
    const char* name;
    int merges;
    bool underTheChain;
};

void PrintTo(const ChainTapCase& c, std::ostream* os) { *os << c.name; }

class HammerTapDuringAChain : public BoardTest, public ::testing::WithParamInterface<ChainTapCase> {};

TEST_P(HammerTapDuringAChain, WaitsForTheBoardAndPlayGoesOn) {
    const ChainTapCase& c = GetParam();
    // Lane 1: a 1024 in row 7 and above it 2, 4, 8 … downwards, topped by a 2 in row 7 - merges;
    // the pair (2 and 512) comes in that row, and a swipe left inserts its 2 into the column's.
    const int top = 7 - c.merges;
    Place(7, 1, "1024");
    for (int row = top, n = 2; row <= 6; ++row, n *= 2) Place(row, 1, std::to_string(n));
    auto [partner, leader] = FallingPair(top, 2, "2", "512");
    Play();
    Step();
    SwipeFrom(leader, {-1.0f, 0});
    // The insert: the partner slides into the column's 2.
    auto inserting = [&] { return world->IsTweening(partner); };
    ASSERT_TRUE(inserting()) << "no insert\n" << Board();
    boardlinks::IsUseHammer() = true;  // the dialog's use control, while the chain runs

    // The chain's last merge makes row 6's number from two equal ones (the insert itself when
    // it is the only merge).
    const std::string last = std::to_string(2 << c.merges);
    auto lastMerge = [&] {
        return c.merges == 1 ? inserting()
                             : MoveControl::isMergeing && LabelAt(5, 1) == LabelAt(6, 1) && !LabelAt(6, 1).empty();
    };
    ASSERT_LT(StepUntil(lastMerge, 600), 600);
    const int row = c.underTheChain ? 7 : 6;
    engine::Ref<Object> named(Block::Cell(row, 1));
    ASSERT_TRUE(named);
    Tap(CellPos(row, 1));
    ASSERT_TRUE(lastMerge()) << "the fixture taps after the chain";
    EXPECT_TRUE(named) << "a block went while the board was busy";
    EXPECT_TRUE(boardlinks::IsUseHammer());

    ASSERT_LT(StepUntil([] { return !boardlinks::IsUseHammer(); }, 1200), 1200)
        << "the tap never takes its block:\n" << Board();
    ASSERT_LT(StepUntil([] { return !MoveControl::isMergeing && MoveControl::blockMoveList.empty(); }, 1200), 1200)
        << "the board never settles:\n" << Board();
    if (c.underTheChain) {
        // The 1024 went and the chain's result fell into its cell.
        EXPECT_EQ(LabelAt(7, 1), last) << Board();
        EXPECT_EQ(LabelAt(6, 1), "") << Board();
    } else {
        // The chain's result, the block in the cell named, went.
        EXPECT_FALSE(named);
        EXPECT_EQ(LabelAt(6, 1), "") << Board();
        EXPECT_EQ(LabelAt(7, 1), "1024") << Board();
    }
    for (int r = 0; r < 6; ++r) EXPECT_EQ(LabelAt(r, 1), "") << Board();
    // Play goes on: the leader lands.
    EXPECT_LT(StepUntil(
                  [&] {
                      Block* b = Block::Of(leader);
                      return !b || b->IsTouch;
                  },
                  1200),
              1200);
}

INSTANTIATE_TEST_SUITE_P(ChainLengths, HammerTapDuringAChain,
                         ::testing::Values(ChainTapCase{"OneMerge", 1, false}, ChainTapCase{"TwoMerges", 2, false},
                                           ChainTapCase{"ThreeMerges", 3, false}, ChainTapCase{"FiveMerges", 5, false},
                                           ChainTapCase{"ThreeMergesTapUnderTheChain", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardtest
