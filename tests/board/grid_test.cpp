// The board model: the preview's number draw, the lane and row of a point, the pictures.
#include <cmath>
#include <ostream>
#include <set>
#include <string>

#include "BoardFixture.h"
#include "scene/BoardPictures.h"

namespace boardtest {
namespace {

// The draw tests set the largest number in user(), call the board's draw hundreds of times and
// read the result back from the preview slots' labels, so ranges are checked on sets and counts
// rather than on one random outcome. A label that doesn't parse reads as -1, which falls below the
// asserted minimum of 2. The remaining tests draw nothing at random: they check exact edge
// coordinates, the marker positions, and the colours, sprites and text of placed tiles. Those that
// look at a placed tile run a Step() first, because its picture is brought up to date in the
// frame.
int SlotNumber(const Object* slot) { return Block::ParseNum(Block::LabelOf(slot)).value_or(-1); }

struct TierCase {
    std::int64_t maxNum;
    int highest;  // the largest number the preview may show
};
void PrintTo(const TierCase& c, std::ostream* os) {
    *os << "with " << c.maxNum << " the largest number on the board, the preview draws 2 to " << c.highest;
}

class DrawTiers : public BoardTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(DrawTiers, TheLargestNumberSetsTheRange) {
    user().curMaxNum = GetParam().maxNum;
    // A std::set is sorted, so its first and last elements are the smallest and largest numbers
    // drawn.
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) {
        parts.board->RandomNum(parts.nextBlock1);
        seen.insert(SlotNumber(parts.nextBlock1));
        // Index is static and describes the latest draw, so it has to be compared before the next
        // RandomNum call overwrites it.
        EXPECT_EQ(GetPosition::NumArr[static_cast<std::size_t>(GetPosition::Index)], SlotNumber(parts.nextBlock1));
    }
    EXPECT_EQ(*seen.begin(), 2);
    EXPECT_EQ(*seen.rbegin(), GetParam().highest);
    // The base-2 logarithm counts the powers of two from 2 up: for 32 it is 5, matching 2, 4, 8,
    // 16 and 32.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(std::log2(GetParam().highest)));  // every number in between
}

// The cases sit on both sides of each step: 255 still gives 32 and 256 gives 64, 511 still gives
// 64 and 512 gives 128. Zero covers the lowest input.
INSTANTIATE_TEST_SUITE_P(Ladder, DrawTiers,
                         ::testing::Values(TierCase{0, 32}, TierCase{255, 32}, TierCase{256, 64}, TierCase{511, 64},
                                           TierCase{512, 128}, TierCase{1023, 128}),
                         [](const ::testing::TestParamInfo<TierCase>& i) {
                             return "Largest" + std::to_string(i.param.maxNum) + "DrawsUpTo" + std::to_string(i.param.highest);
                         });

TEST_F(BoardTest, TheHighDrawShowsALargeNumberOnlyEverySecondTime) {
    user().curMaxNum = 1024;  // gameMaxNum 7: index 6 (128) is possible
    int high = 0, replaced = 0;
    for (int i = 0; i < 3000; ++i) {
        // Count carries over between draws, so its value before the call tells whether an earlier
        // draw of index 6 was held back.
        int before = parts.board->Count;
        parts.board->RandomNum(parts.nextBlock1);
        int n = SlotNumber(parts.nextBlock1);
        ASSERT_LE(n, 128);
        if (n == 128) {
            ++high;
            EXPECT_EQ(before, 1);
            EXPECT_EQ(parts.board->Count, 0);
        }
        // A rise by one marks a draw that hit index 6 but was not shown. Draws of other indices
        // leave Count alone and enter neither tally.
        if (parts.board->Count == before + 1) {
            ++replaced;  // the first of two draws of index 6: replaced by 2 .. 64
            EXPECT_LE(n, 64);
        }
    }
    EXPECT_GT(high, 0);
    // Held-back and shown draws alternate, starting with a held-back one. Five hits on index 6
    // give replaced 3 and high 2, and Count is left at 1 for the unmatched one; an even number of
    // hits leaves both tallies equal and Count at 0.
    EXPECT_EQ(std::abs(high - replaced), parts.board->Count == 1 ? 1 : 0);
}

TEST_F(BoardTest, AnOutOfRangeGameMaxNumStaysOnTheLadder) {
    user().curMaxNum = 4096;
    for (int gameMaxNum : {40, 10, 0, -3}) {
        boardlinks::StandInAds().gameMaxNum = gameMaxNum;
        std::set<int> seen;
        for (int i = 0; i < 3000; ++i) {
            parts.board->RandomNum(parts.nextBlock1);
            seen.insert(SlotNumber(parts.nextBlock1));
        }
        EXPECT_GE(*seen.begin(), 2) << gameMaxNum;
        // Values above the ladder act like 9, whose top index 8 is 512. Zero and negative values
        // fall back to a top of 64, index 5, instead of giving an empty or negative range.
        EXPECT_EQ(*seen.rbegin(), gameMaxNum >= 9 ? 512 : 64) << gameMaxNum;
    }
}

TEST_F(BoardTest, APairNeverShowsTwoEqualNumbers) {
    int pairs = 0;
    for (int i = 0; i < 600; ++i) {
        parts.board->RandonNextNum();
        bool one = parts.nextBlock1->activeSelf(), two = parts.nextBlock2->activeSelf();
        // At least one slot must be active after every draw, or there would be nothing to spawn
        // from.
        ASSERT_TRUE(one || two);
        EXPECT_EQ(parts.board->IsnextBlock1, one);
        EXPECT_EQ(parts.board->IsnextBlock2, two);
        if (one && two) {
            ++pairs;
            EXPECT_NE(Block::LabelOf(parts.nextBlock1), Block::LabelOf(parts.nextBlock2));
        }
    }
    // At one in ten, 600 draws give about 60 pairs with a standard deviation near 7, so both
    // bounds lie more than five deviations away and chance alone hardly ever fails them.
    EXPECT_GT(pairs, 20);  // about one draw in ten
    EXPECT_LT(pairs, 110);
}

TEST_F(BoardTest, TheBoardScanRaisesTheLargestNumber) {
    user().curMaxNum = 1024;
    Place(7, 0, "2048");
    Place(7, 1, "16");
    // The flag is cleared before each scan so that its value afterwards comes from that scan
    // alone.
    parts.board->IsChangeMaxNum = false;
    parts.board->RandonNextNum();
    EXPECT_EQ(user().curMaxNum, 2048);
    EXPECT_TRUE(parts.board->IsChangeMaxNum);
    parts.board->IsChangeMaxNum = false;
    // The same board is scanned again: 2048 now equals the stored largest number, and an equal
    // number must not raise the flag.
    parts.board->RandonNextNum();
    EXPECT_EQ(user().curMaxNum, 2048);
    EXPECT_FALSE(parts.board->IsChangeMaxNum);
}

TEST_F(BoardTest, LaneAndRowOfAPointAtTheEdges) {
    struct LaneCase {
        float x;
        int lane;
    };
    // Lanes are 1.3 wide, and a point on the border belongs to the lane on its left: -2.6 is lane
    // 0 and 0.0 is lane 2. The outer edges at -3.9 and 3.9 still count as on the board; beyond
    // them the answer is lane 3 on either side.
    for (auto c : {LaneCase{3.9f, 5}, LaneCase{4.0f, 3}, LaneCase{-4.0f, 3}, LaneCase{-3.9f, 0}, LaneCase{-2.6f, 0},
                   LaneCase{-2.55f, 1}, LaneCase{0.65f, 3}, LaneCase{0.0f, 2}})
        EXPECT_EQ(Block::GetYIndex({c.x, 0}), c.lane) << "x = " << c.x;
    struct RowCase {
        float y;
        int row;
    };
    // A border belongs to the row above it, so 3.9 is row 0 and 3.85 is row 1. The bottom edge
    // -5.2 is still row 7, while points below or above the board give row 0.
    for (auto c : {RowCase{4.55f, 0}, RowCase{3.9f, 0}, RowCase{3.85f, 1}, RowCase{-5.2f, 7}, RowCase{-5.3f, 0},
                   RowCase{6.0f, 0}})
        EXPECT_EQ(Block::GetXIndex({0, c.y}), c.row) << "y = " << c.y;
}

TEST_F(BoardTest, TheCellMarkersGiveTheGrid) {
    for (int r = 0; r < 8; ++r)
        for (int l = 0; l < 6; ++l) {
            // Columns run rightwards from -3.25 to 3.25 and rows downwards from 4.55 to -4.55, so
            // the row index grows as y falls.
            EXPECT_FLOAT_EQ(GetPosition::AllTrans[r][l].x, -3.25f + 1.3f * l);
            EXPECT_FLOAT_EQ(GetPosition::AllTrans[r][l].y, 4.55f - 1.3f * r);
        }
    // Row 0 of lanes 2 and 3 is where the spawn points lie.
    Vec3 world = parts.blocks->TransformPoint({CellPos(0, 2).x, CellPos(0, 2).y, 0});
    // Local and world coordinates differ in y: the local 4.55 of row 0 comes out as 3.3, while x
    // stays at -0.65.
    EXPECT_NEAR(world.x, -0.65f, 1e-5f);
    EXPECT_NEAR(world.y, 3.3f, 1e-5f);
}

// ---------------------------------------------------------------- pictures

double Luminance(engine::Color c) {
    // Contrast is defined on linear light, so the sRGB curve is undone for each channel before
    // weighting. White has luminance 1, so the 4 : 1 check below admits fills up to 1.05 / 4 -
    // 0.05 = 0.2125.
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

TEST_F(BoardTest, EveryPowerOfTwoHasADistinctReadableTile) {
    const auto& pics = scene::BlockPictures();
    // Thirteen pictures cover 2 to 8192, as 2 << 12 is 8192. The assertions stop the test before
    // the loop could index past a shorter list.
    ASSERT_EQ(pics.size(), 13u);
    ASSERT_EQ(parts.board->numSprite.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        engine::Color fill = scene::BlockColour(i);
        // The middle of the tile carries the fill.
        const auto& px = pics[i]->pixels;
        // Half the pixel count is the start of the middle row, and half a width more reaches its
        // centre: in a 100 by 100 picture, 5000 + 50 is row 50, column 50.
        engine::Color mid = engine::sprites::Unpack(px[px.size() / 2 + pics[i]->width / 2]);
        EXPECT_NEAR(mid.r, fill.r, 0.01) << i;
        EXPECT_NEAR(mid.a, 1.0, 0.01) << i;
        // A white label stands out on it (contrast of at least 4 : 1).
        EXPECT_GE(1.05 / (Luminance(fill) + 0.05), 4.0) << "tile " << (2 << i);
        // Neighbours on the ladder look clearly different.
        if (i + 1 < 13) {
            engine::Color next = scene::BlockColour(i + 1);
            double d = std::hypot(fill.r - next.r, fill.g - next.g, fill.b - next.b);
            EXPECT_GT(d, 0.4) << (2 << i) << " vs " << (4 << i);
        }
        // The distance check covers adjacent tiles; this loop rules out a colour repeated further
        // along the ladder.
        for (int j = 0; j < i; ++j) EXPECT_NE(scene::BlockColour(j), fill);
    }
}

TEST_F(BoardTest, ABlockShowsThePictureOfItsNumber) {
    const auto& pics = parts.board->numSprite;
    Object* a = Place(7, 0, "64");
    Object* b = Place(7, 1, "8192");
    Object* c = Place(7, 2, "16384");
    Object* d = Place(7, 3, "3");  // no picture of its own: keeps the one it has
    // The index is the exponent minus one, so 64 = 2^6 shows picture 5 and 8192 shows picture 12,
    // the last. Larger powers such as 16384 share that last picture.
    Step();
    auto pic = [](Object* o) { return o->GetComponent<engine::SpriteRenderer>()->sprite; };
    EXPECT_EQ(pic(a), pics[5]);
    EXPECT_EQ(pic(b), pics.back());
    EXPECT_EQ(pic(c), pics.back());
    EXPECT_EQ(pic(d), pics[0]);
    // The picture follows the label from one frame to the next.
    Block::SetLabel(a, "128");
    Step();
    EXPECT_EQ(pic(a), pics[6]);
    EXPECT_EQ(Block::Of(a)->blockNum, 128);
}

TEST_F(BoardTest, LongNumbersStayOnTheTile) {
    Object* small = Place(7, 0, "2");
    Object* large = Place(7, 1, "1073741824");
    Step();
    engine::DrawList list;
    engine::BuildDrawList(*world, list);
    // An owner that is not in the list yields an empty item, so a missing large label fails the
    // text comparison below.
    auto item = [&](const Object* label) {
        for (auto& it : list.items)
            if (it.owner == label) return it;
        return engine::DrawItem{};
    };
    float tilePx = 1.2f * parts.camera->PixelsPerUnit();
    auto smallText = item(small->GetChild(0)), largeText = item(large->GetChild(0));
    // Drawn in lines of at most four digits (1073 / 741 / 824), while the label keeps the number.
    EXPECT_EQ(Block::LabelOf(large), "1073741824");
    EXPECT_EQ(largeText.text, "1073\n741\n824");
    // Bold digits are 0.7 of the font's size wide, and the lines stand 1.16 sizes apart.
    EXPECT_LT(0.7f * largeText.fontPx * 4, tilePx * 0.9f);
    // Three lines take 2 * 1.164 + 0.73 = 3.058 font sizes in height against 2.8 in width for four
    // digits, so the height is the tighter limit on a square tile.
    EXPECT_LT(largeText.fontPx * (2 * 1.164f + 0.73f), tilePx * 0.9f);
    EXPECT_GT(largeText.fontPx, 14.0f);  // a legible size on a 1280-pixel screen
    EXPECT_GT(smallText.fontPx, 1.5f * largeText.fontPx);
}

}  // namespace
}  // namespace boardtest
