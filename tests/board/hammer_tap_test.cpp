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

}  // namespace
}  // namespace boardtest
