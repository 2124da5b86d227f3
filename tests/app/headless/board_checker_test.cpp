// The bot's invariant checks: quiet through real play with merges, and each one speaks up when
// the board it looks at is broken in its way.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless/BoardChecker.h"
#include "app/headless/Driver.h"
#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "persistence/GameUser.h"

namespace {

using headless::BoardChecker;
using headless::Driver;

engine::Vec2 Cell(int row, int lane) { return scene::GameApp::CellCentre(row, lane); }

// Plays a real game up to a known board before each test. SetUp scripts the draws, hooks the
// checker in after each frame and drops three blocks, so faults holds whatever the checker said
// during that play. A test then looks at the board as it stands, or damages it and calls CheckNow.
class BoardCheckerTest : public ::testing::Test {
protected:
    std::unique_ptr<Driver> driver;
    BoardChecker checker;
    std::vector<std::string> faults;
    // Shared by the per-frame hook and CheckNow, so the number handed to the checker keeps rising
    // even when no game frame runs in between.
    long long frame = 0;

    void SetUp() override {
        headless::DriverOptions o;
        o.app.seed = 4;
        o.app.storedUser = [](GameUser& u) { u.guideStep = 6; };
        // A 4, then two 8s: the second 8 lands on the first and they merge into 16.
        o.draws = {{std::string("4"), std::nullopt}, {std::string("8"), std::nullopt}, {std::string("8"), std::nullopt},
                   {std::nullopt, std::string("2")}};
        driver = std::make_unique<Driver>(std::move(o));
        // Both hooks are set before the first frame runs, so the menu and the start of play are
        // checked too.
        checker.onFault = [this](const std::string& f) { faults.push_back(f); };
        driver->afterFrame = [this] { checker.AfterFrame(driver->world(), ++frame); };
        driver->Frames(10);
        ASSERT_EQ(driver->Press("MenuPanel.OnStartGame"), Driver::PressResult::Pressed);
        driver->Frames(60);
        driver->TapBoard(Cell(4, 0));  // the start tap
        driver->Frames(60);
        for (int i = 0; i < 3; ++i) {
            DropReceiver();
            driver->Frames(150);
        }
    }

    void DropReceiver() {
        Block* b = Driver::Receiver();
        ASSERT_NE(b, nullptr);
        engine::Vec2 p = Driver::BoardPoint(b->object());
        driver->SwipeBoard(p, p + engine::Vec2{0, -1.5f});
    }

    // Runs the checks once more on the board as it is now.
    std::vector<std::string> CheckNow() {
        // Drops what earlier passes reported, so the result holds only the faults of this pass.
        faults.clear();
        checker.AfterFrame(driver->world(), ++frame);
        return faults;
    }

    static bool Mentions(const std::vector<std::string>& fs, const std::string& words) {
        for (const auto& f : fs)
            if (f.find(words) != std::string::npos) return true;
        return false;
    }
};

TEST_F(BoardCheckerTest, RealPlayWithMergesIsClean) {
    // The message after << is evaluated only when the expectation fails, so front() is not reached
    // on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    engine::Object* bottom = GetPosition::AllGO[7][2].Get();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(Block::LabelOf(bottom), "4");
    ASSERT_NE(GetPosition::AllGO[6][2].Get(), nullptr);
    EXPECT_EQ(Block::LabelOf(GetPosition::AllGO[6][2].Get()), "16");
    // The one merge is 8 + 8 = 16, which scores 16; the 4 below stays as it was.
    EXPECT_EQ(GameUser::Instance()->MyScorce, 16);
}

struct Breakage {
    const char* name;
    std::function<void()> breakIt;
    const char* words;
};

void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

class BrokenBoard : public BoardCheckerTest, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenBoard, IsReported) {
    ASSERT_TRUE(faults.empty()) << faults.front();
    ASSERT_TRUE(CheckNow().empty());
    // The board was clean just before, so whatever the next check finds comes from this breakage.
    GetParam().breakIt();
    auto found = CheckNow();
    if (std::string(GetParam().name) == "hidden") {
        // A hidden block is tolerated for a while, so the check is repeated until it speaks up, at
        // most kHiddenGrace + 1 more times. The game itself stands still; only the checker's frame
        // number advances.
        for (long long i = 0; i <= BoardChecker::kHiddenGrace && found.empty(); ++i) found = CheckNow();
    }
    EXPECT_TRUE(Mentions(found, GetParam().words)) << (found.empty() ? "no fault" : found.front());
}

engine::Object* Bottom() { return GetPosition::AllGO[7][2].Get(); }

// The lambdas look the board up when they run, after SetUp has filled it, not when this table is
// built.
const Breakage kBreakages[] = {
    {"wrong_row", [] { Block::Of(Bottom())->curXIndex = 5; }, "has row 5"},
    {"two_cells", [] { GetPosition::AllGO[7][0] = Bottom(); }, "is in two cells"},
    {"out_of_the_grid", [] { GetPosition::AllGO[7][2].Reset(); }, "neither in the grid, falling nor moving"},
    {"hidden", [] {
         // Hidden before the cell is emptied, because Bottom() finds the block through that cell.
         Bottom()->SetActive(false);
         GetPosition::AllGO[7][2].Reset();
     },
     "hidden block"},
    {"score", [] { GameUser::Instance()->MyScorce += 2; }, "the score is 18 but the merges of the game give 16"},
    {"fly_up", [] {
         GameMain* gm = GameMain::main;
         engine::Object* fly = gm->BlockPar->world()->Instantiate(gm->ScorePer.Get(), gm->ScorePar.Get());
         // Doubling 2 gives 4 and doubling 4 gives 8; 6 would need a block of 3.
         fly->GetComponent<engine::TextMesh>()->text = "+6";
         fly->SetActive(true);
     },
     "not the points of a doubled block number"},
};

// The name becomes part of the test's name, so each must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenBoard, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& i) { return std::string(i.param.name); });

}  // namespace
