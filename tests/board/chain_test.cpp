// The chain resolver: drop passes, merge passes in their order, the end of a resolution, and
// the scoring of every merge.
#include <algorithm>
#include <ostream>
#include <vector>

#include "BoardFixture.h"

namespace boardtest {
namespace {

class ChainTest : public BoardTest {
protected:
    // Places rows of labels, bottom row last; "." is an empty cell.
    void Layout(const std::vector<std::string>& rows) {
        int row = 8 - static_cast<int>(rows.size());
        for (const std::string& line : rows) {
            int lane = 0;
            std::size_t i = 0;
            while (i < line.size() && lane < 6) {
                while (i < line.size() && line[i] == ' ') ++i;
                std::size_t j = line.find(' ', i);
                std::string cell = line.substr(i, j == std::string::npos ? std::string::npos : j - i);
                if (cell != ".") Place(row, lane, cell);
                ++lane;
                i = j == std::string::npos ? line.size() : j;
            }
            ++row;
        }
    }
    // Steps until the next spawn and a little beyond; returns the spawns seen.
    int RunToSpawn(int extraFrames = 30) {
        int spawns = 0;
        bool had = false;
        auto watch = [&] {
            WatchFlyUps();
            bool has = !FallingBlocks().empty();
            if (has && !had) {
                ++spawns;
                if (spawns == 1) boardAtSpawn = Board();
            }
            had = has;
        };
        for (int i = 0; i < 600 && !had; ++i) {
            Step();
            watch();
        }
        for (int i = 0; i < extraFrames; ++i) {
            Step();
            watch();
        }
        return spawns;
    }
    // The resolver takes the board once every block rests, and runs until the next spawn.
    int Resolve() {
        Play();
        SetPreview(2, 0);
        Block::GetMain();
        return RunToSpawn();
    }
    std::string boardAtSpawn;
    // The bottom rows of the board, as Layout writes them.
    std::string Bottom(int rows) const { return LastRows(Board(), rows); }
    static std::string LastRows(const std::string& board, int rows) {
        std::size_t at = board.size();
        for (int i = 0; i <= rows && at > 0; ++i) at = board.rfind('\n', at - 1);
        return at == std::string::npos ? board : board.substr(at + 1);
    }
    // Texts of the fly-ups under the fly-up parent, in the order they appeared.
    std::vector<std::string> flyUps;
    // A fly-up is known by a weak handle, not by its address: once one is gone, the next can be
    // made at the same address.
    void WatchFlyUps() {
        for (auto& c : parts.scores->children()) {
            auto* t = c->GetComponent<engine::TextMesh>();
            if (!t) continue;
            bool seen = std::any_of(seenFly.begin(), seenFly.end(), [&](const engine::Ref<Object>& r) { return r.Get() == c.get(); });
            if (seen) continue;
            seenFly.emplace_back(c.get());
            flyUps.push_back(t->text);
        }
    }
    std::vector<engine::Ref<Object>> seenFly;
};

TEST_F(ChainTest, TwoEqualBlocksSideBySideMergeIntoTheLeftOne) {
    Layout({". 4 4 . . ."});
    Object* root = Block::Cell(7, 1);
    EXPECT_EQ(Resolve(), 1);
    EXPECT_EQ(Bottom(1), ". 8 . . . .\n");
    EXPECT_EQ(Block::Cell(7, 1), root);  // the root stays in its cell
    EXPECT_EQ(user().MyScorce, 8);
}

TEST_F(ChainTest, AnLOfThreeGivesOneDoubling) {
    Layout({". 4 . . . .", ". 4 4 . . ."});
    Object* root = Block::Cell(7, 1);
    Resolve();
    EXPECT_EQ(Bottom(2), ". . . . . .\n. 8 . . . .\n");
    EXPECT_EQ(Block::Cell(7, 1), root);
    EXPECT_EQ(user().MyScorce, 8);
}

TEST_F(ChainTest, ABlockAboveAMergedCellDropsAndMergesAgain) {
    Layout({". . 8 . . .", ". 4 4 . . ."});
    EXPECT_EQ(Resolve(), 1);  // one spawn, and only once the chain has settled
    EXPECT_EQ(LastRows(boardAtSpawn, 2), ". . . . . .\n. 16 . . . .\n");
    EXPECT_EQ(flyUps, (std::vector<std::string>{"+8", "+16"}));
    EXPECT_EQ(user().MyScorce, 24);
}

TEST_F(ChainTest, TheGroupReachingLowestMergesFirst) {
    Layout({"32 32 . . . .", "4 8 . . . .", "8 4 . . 2 2"});
    Play();
    Block::GetMain();
    StepUntil([&] { return user().MyScorce > 0; });
    EXPECT_EQ(user().MyScorce, 4);  // the 2s of row 7, not the 32s further left in row 5
    EXPECT_EQ(LabelAt(7, 4), "4");
    EXPECT_EQ(LabelAt(5, 0), "32");
    EXPECT_EQ(LabelAt(5, 1), "32");
    RunToSpawn();
    EXPECT_EQ(LabelAt(5, 0), "64");
    EXPECT_EQ(user().MyScorce, 68);
}

TEST_F(ChainTest, BetweenGroupsOnTheSameRowTheLeftmostMergesFirst) {
    Layout({"16 16 . 2 2 ."});
    Play();
    Block::GetMain();
    StepUntil([&] { return user().MyScorce > 0; });
    EXPECT_EQ(user().MyScorce, 32);
    EXPECT_EQ(LabelAt(7, 0), "32");
    EXPECT_EQ(LabelAt(7, 3), "2");
}

TEST_F(ChainTest, AStackFallsIntoAGapOneRowPerPassTogether) {
    Layout({". . 2 . . .", ". . 4 . . .", ". . 8 . . .", ". . . . . .", ". . . . . ."});
    Object* top = Block::Cell(3, 2);
    Object* bottom = Block::Cell(5, 2);
    Play();
    Block::GetMain();
    EXPECT_EQ(Block::Cell(6, 2), bottom);  // the first pass moved the cells at once
    Step(7);
    // Half way through the first 0.24 s fall, all three have come down by the same amount.
    float moved = CellPos(5, 2).y - bottom->localPosition().y;
    EXPECT_GT(moved, 0.5f);
    EXPECT_LT(moved, 0.8f);
    EXPECT_NEAR(CellPos(3, 2).y - top->localPosition().y, moved, 1e-4f);
    Step(8);  // 0.24 s: the first pass is over, the second begins
    EXPECT_NEAR(bottom->localPosition().y, CellPos(6, 2).y, 1e-3f);
    EXPECT_EQ(Block::Cell(7, 2), bottom);
    Step(15);
    EXPECT_NEAR(bottom->localPosition().y, CellPos(7, 2).y, 1e-3f);
    EXPECT_NEAR(top->localPosition().y, CellPos(5, 2).y, 1e-3f);
    EXPECT_EQ(Bottom(3), ". . 2 . . .\n. . 4 . . .\n. . 8 . . .\n");
}

TEST_F(ChainTest, EveryMemberTravelsItsPathToTheRootAndAllArriveTogether) {
    // A snake of 2s; the one in row 6, lane 0 is found through three discoverers
    // (row 6 lane 1, row 7 lane 1, the root) although it touches the root directly.
    Layout({". 2 . . . .", "2 2 . . . .", "2 2 . . . ."});
    Object* root = Block::Cell(7, 0);
    Object* direct = Block::Cell(7, 1);
    Object* far = Block::Cell(6, 0);
    Play();
    Block::GetMain();
    ASSERT_TRUE(MoveControl::isMergeing);
    EXPECT_EQ(Block::Of(far)->Point.Get(), Block::Cell(6, 1));
    float maxX = far->localPosition().x;
    int frames = 0;
    while (MoveControl::isMergeing && frames < 60) {
        if (frames == 21) {
            // The last frame before the end: neither has arrived yet.
            EXPECT_GT(Vec2::Distance(far->localPosition().xy(), root->localPosition().xy()), 1e-3f);
            EXPECT_GT(Vec2::Distance(direct->localPosition().xy(), root->localPosition().xy()), 1e-3f);
        }
        Step();
        ++frames;
        maxX = std::max(maxX, far->localPosition().x);
    }
    EXPECT_EQ(frames, 22);  // 0.36 s for every member, the same for all
    EXPECT_GT(maxX, CellPos(6, 0).x + 0.5f);  // it went round by way of lane 1, not straight down
    EXPECT_EQ(Bottom(3), ". . . . . .\n. . . . . .\n4 . . . . .\n");
    EXPECT_EQ(user().MyScorce, 4);
}

TEST_F(ChainTest, ASettledBoardWithTheTopRowTakenEndsTheGameOnce) {
    Layout({". . 4 . . .", ". . 8 . . .", ". . 4 . . .", ". . 8 . . .", ". . 4 . . .", ". . 8 . . .", ". . 4 . . .", ". . 8 . . ."});
    user().DropSpeedRate = 1.4f;
    Play();
    Block::GetMain();
    EXPECT_TRUE(user().IsGameEnd);
    EXPECT_TRUE(GameMain::IsDeathAniStarted);
    EXPECT_FLOAT_EQ(user().DropSpeedRate, 1.0f);
    EXPECT_TRUE(parts.resolver->IsSequenceRunning("DeathAni"));
    Step(20);
    Block::GetMain();  // a second settle of the same loss does not start it again
    EXPECT_TRUE(parts.resolver->IsSequenceRunning("DeathAni"));
    Step(30);
    EXPECT_FALSE(parts.resolver->IsSequenceRunning("DeathAni"));
    EXPECT_TRUE(FallingBlocks().empty());  // nothing spawned
}

TEST_F(ChainTest, TheEndSequenceBlinksTheLastSpawnThreeTimes) {
    for (int r = 7; r >= 1; --r) Place(r, 2, std::to_string(4 << (r % 2)));
    Object* last = Falling(0, 2, "2");
    Play();
    std::vector<bool> shown;
    for (int i = 0; i < 120; ++i) {
        Step();
        if (user().IsGameEnd) shown.push_back(last->activeSelf());
    }
    // Hidden, shown, hidden, shown, hidden, shown: 0.12 s each.
    std::vector<bool> changes;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (i == 0 || shown[i] != shown[i - 1]) changes.push_back(shown[i]);
    EXPECT_EQ(changes, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_TRUE(last->activeSelf());
}

// ---------------------------------------------------------------- scoring

TEST_F(ChainTest, AMergeScoresTheNewNumberWithAFlyUpThatRisesAndFades) {
    Layout({"2 2 . . . ."});
    Play();
    Block::GetMain();
    StepUntil([&] { return parts.scores->ChildCount() > 0; });
    Object* fly = parts.scores->GetChild(0);
    auto* text = fly->GetComponent<engine::TextMesh>();
    EXPECT_EQ(text->text, "+4");
    EXPECT_EQ(user().MyScorce, 4);
    EXPECT_NEAR(fly->localPosition().x, CellPos(7, 0).x, 1e-4f);
    float y0 = CellPos(7, 0).y - 1.3f;
    EXPECT_NEAR(fly->localPosition().y, y0, 0.1f);
    Step(12);
    EXPECT_GT(fly->localPosition().y, y0);
    EXPECT_LT(text->color.a, 1.0f);
    EXPECT_FLOAT_EQ(text->color.r, 1.0f);  // white while it fades
    Step(18);
    EXPECT_EQ(parts.scores->ChildCount(), 0u);  // gone once its 0.48 s rise has ended
}

struct SoundCase {
    std::int64_t maxNum;
    const char* label;  // of the receiving block before it doubles
    const char* sound;
};
void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << "a " << c.label << " doubling with " << c.maxNum << " the largest number plays \"" << c.sound << "\"";
}

class MergeSounds : public ChainTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(MergeSounds, ANewLargestNumberSoundsDifferently) {
    user().curMaxNum = GetParam().maxNum;
    MoveControl::CentreGo = Place(7, 0, GetParam().label);
    parts.resolver->MergeEndScorce();
    EXPECT_EQ(Plays(GetParam().sound), 1);
    EXPECT_EQ(Plays("newNum") + Plays("merge"), 1);
}

INSTANTIATE_TEST_SUITE_P(Sounds, MergeSounds,
                         ::testing::Values(SoundCase{32, "32", "newNum"}, SoundCase{32, "16", "merge"},
                                           SoundCase{16, "16", "newNum"}),
                         [](const ::testing::TestParamInfo<SoundCase>& i) {
                             return std::string("Doubling") + i.param.label + "WithLargest" + std::to_string(i.param.maxNum);
                         });

TEST_F(ChainTest, AScorePastTwoToThe31IsHeldShownAndStored) {
    auto* display = world->CreateObject("score")->AddComponent<engine::Text>();
    parts.driver->MyScorceText = display;
    user().MyScorce = 2147483640;
    Layout({"8 8 . . . ."});
    Resolve();
    EXPECT_EQ(user().MyScorce, 2147483656);
    EXPECT_EQ(display->text, "2147483656");
    parts.driver->StorgeInfo();
    EXPECT_EQ(user().MyScorce, 2147483656);
    EXPECT_EQ(user().bestRecord, 2147483656);
}

TEST_F(ChainTest, TheLargestNumberDoesNotDoublePastTwoToThe30) {
    Layout({"1073741824 1073741824 . . . ."});
    Resolve();
    EXPECT_EQ(LabelAt(7, 0), "1073741824");
    EXPECT_EQ(user().MyScorce, 1073741824);
}

}  // namespace
}  // namespace boardtest
