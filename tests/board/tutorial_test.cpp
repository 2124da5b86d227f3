// The tutorial played through the real scene: each step's accepted and refused gestures, the
// column and the scripted fall, the insert, the wipe and the first real game, and a player who
// leaves in the middle of it.
#include "board/BlockGuide.h"
#include "screens/MenuPanel.h"
#include "screens/PausePanel.h"
#include "support/Boards.h"
#include "support/BootedApp.h"

namespace {

using engine::Vec2;
using scene::GameApp;

class TutorialTest : public support::BootedApp {
protected:
    // The tutorial block's lane and row, and the step.
    void ExpectBlock(int step, int row, int lane) {
        Block* b = Newest();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(user()->guideStep, step);
        EXPECT_EQ(b->curXIndex, row);
        EXPECT_EQ(b->curYIndex, lane);
        Vec2 c = GameApp::CellCentre(row, lane);
        EXPECT_FLOAT_EQ(b->object()->localPosition().x, c.x);
        EXPECT_FLOAT_EQ(b->object()->localPosition().y, c.y);
    }
    bool HintShown(engine::Ref<engine::Object> GamePanel::*hint) { return Shown(game()->*hint); }

    // Step 3's swipe down, then the column and the scripted block's fall to row 4.
    void PlayDownAndWatch() {
        SwipeDown();
        ASSERT_TRUE(app->RunUntil([&] { return user()->guideStep == 4; }, 2.0));
        ASSERT_TRUE(app->RunUntil([&] { return user()->guideStep == 5; }, 8.0));
        app->Step();
    }
    // Step 5's swipe right, then the wipe, until the first real block has come.
    void InsertAndFinish() {
        SwipeRight();
        ASSERT_EQ(user()->guideStep, 6);
        ASSERT_TRUE(app->RunUntil([&] { return Falling() != nullptr && Occupied() == 0; }, 4.0));
    }
};

TEST_F(TutorialTest, FirstThreeStepsTakeOnlyTheirGesture) {
    BootSaved(0);
    Start();
    ExpectBlock(0, 0, 3);
    EXPECT_TRUE(HintShown(&GamePanel::Hand));
    EXPECT_TRUE(HintShown(&GamePanel::Arrow));
    EXPECT_TRUE(driver()->MaskGamePanel->object()->activeSelf());
    EXPECT_TRUE(driver()->leftMask2Go->activeSelf());
    EXPECT_TRUE(driver()->rightMask2Go->activeSelf());

    // Step 0: a tap, a swipe right or down change nothing; a swipe left moves to lane 2.
    Tap(3, 1);
    SwipeRight();
    SwipeDown();
    app->RunFor(0.5);
    ExpectBlock(0, 0, 3);
    SwipeLeft();
    ExpectBlock(1, 0, 2);
    app->Step();
    EXPECT_FALSE(HintShown(&GamePanel::Hand));
    EXPECT_TRUE(HintShown(&GamePanel::Hand1));
    EXPECT_TRUE(HintShown(&GamePanel::Arrow1));

    // Step 1: only a swipe right leaves lane 2.
    SwipeLeft();
    Tap(2, 4);
    Tap(2, 0);
    SwipeDown();
    app->RunFor(0.5);
    ExpectBlock(1, 0, 2);
    SwipeRight();
    ExpectBlock(2, 0, 3);
    app->Step();
    EXPECT_TRUE(HintShown(&GamePanel::Hand2));
    EXPECT_FALSE(driver()->rightMask2Go->activeSelf());
    EXPECT_TRUE(driver()->rightMask3Go->activeSelf());
    EXPECT_TRUE(driver()->rightMaskBlock2Go->activeSelf());

    // Step 2: a tap on lane 4, a swipe right or down change nothing; a tap on lane 2 moves.
    Tap(3, 4);
    SwipeRight();
    SwipeDown();
    app->RunFor(0.5);
    ExpectBlock(2, 0, 3);
    Tap(5, 2);
    ExpectBlock(3, 0, 2);
    app->Step();
    EXPECT_FALSE(HintShown(&GamePanel::Hand2));
    EXPECT_TRUE(HintShown(&GamePanel::Hand3));
    EXPECT_TRUE(HintShown(&GamePanel::Arrow3));
    EXPECT_TRUE(driver()->RightAllMask3Go->activeSelf());
    EXPECT_FALSE(driver()->rightMask3Go->activeSelf());

    // Step 3: sideways gestures keep the block at the top of lane 2.
    SwipeLeft();
    Tap(3, 4);
    app->RunFor(0.5);
    ExpectBlock(3, 0, 2);
}

TEST_F(TutorialTest, SwipeDownBuildsTheColumnAndTheScriptedBlockFallsToRowFour) {
    BootSaved(3);
    Start();
    ExpectBlock(3, 0, 2);
    SwipeDown();
    // The fast drop reaches the bottom of lane 2 well within a second.
    ASSERT_TRUE(app->RunUntil([&] { return user()->guideStep == 4; }, 1.0));
    EXPECT_EQ(At(7, 2), "2");
    EXPECT_FALSE(HintShown(&GamePanel::Hand3));
    EXPECT_FALSE(driver()->RightAllMask3Go->activeSelf());

    // The column 8, 2, 8, 2, 8 from the bottom grows in, then a 2 appears at the top of lane 2.
    ASSERT_TRUE(app->RunUntil([&] { return Block::isGuide4; }, 1.0));
    const char* column[] = {"8", "2", "8", "2", "8"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(At(7 - i, 3), column[i]) << "row " << 7 - i;
        EXPECT_FLOAT_EQ(GetPosition::AllGO[7 - i][3]->localScale().x, 1.0f);
    }
    Block* scripted = Newest();
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(Block::LabelOf(scripted->object()), "2");
    EXPECT_EQ(scripted->curXIndex, 0);
    EXPECT_EQ(scripted->curYIndex, 2);

    // It falls by itself, pausing 0.3 s at each row: five pauses (the last one in row 4) and
    // four drops of 1.3 units at 1.5 units a second, each ending at the 0.08 snap, take about
    // 4.8 s in whole frames. Touches meanwhile do nothing.
    long long start = engine::Time::frameCount();
    app->RunFor(0.25);
    EXPECT_EQ(scripted->curXIndex, 0);
    SwipeRight();
    Tap(3, 0);
    EXPECT_EQ(scripted->curYIndex, 2);
    ASSERT_TRUE(app->RunUntil([&] { return user()->guideStep == 5; }, 7.0));
    double took = (engine::Time::frameCount() - start) / 60.0;
    EXPECT_NEAR(took, 4.8, 0.12);
    EXPECT_EQ(scripted->curXIndex, 4);
    EXPECT_EQ(scripted->curYIndex, 2);
    EXPECT_EQ(GetPosition::AllGO[4][2].Get(), scripted->object());
    EXPECT_FALSE(scripted->IsTouch);
    EXPECT_TRUE(user()->isGuideInsert);
    app->Step();
    EXPECT_TRUE(HintShown(&GamePanel::Hand4));
}

TEST_F(TutorialTest, InsertEndsTheTutorialWipesTheBoardAndStartsTheFirstGame) {
    BootSaved(5);
    Start();
    ASSERT_EQ(At(4, 2), "2");
    ASSERT_EQ(At(4, 3), "2");
    const int before = Occupied();
    EXPECT_EQ(before, 7);

    // A swipe left or down does nothing; a swipe right slides the 2 onto the column's 2.
    SwipeLeft();
    SwipeDown();
    app->RunFor(0.3);
    EXPECT_EQ(user()->guideStep, 5);
    SwipeRight();
    EXPECT_EQ(user()->guideStep, 6);
    EXPECT_FALSE(HintShown(&GamePanel::Hand4));
    app->RunFor(0.45);
    EXPECT_EQ(At(4, 3), "2");  // still sliding
    app->RunFor(0.06);
    EXPECT_EQ(At(4, 3), "4");
    EXPECT_FALSE(user()->isGuideInsert);
    EXPECT_TRUE(GamePanel::IsTap);
    EXPECT_FALSE(driver()->MaskGamePanel->object()->activeSelf());
    EXPECT_FALSE(driver()->leftMask2Go->activeSelf());
    EXPECT_EQ(Occupied(), 6);

    // About half a second later the blocks shrink away one after the other, then the first
    // real block comes from the preview and falls.
    app->RunFor(0.5);
    EXPECT_EQ(Occupied(), 6);
    ASSERT_TRUE(app->RunUntil([&] { return Occupied() < 6; }, 0.6));
    ASSERT_TRUE(app->RunUntil([&] { return Occupied() == 0; }, 1.0));
    ASSERT_TRUE(app->RunUntil([&] { return Falling() != nullptr; }, 0.5));
    EXPECT_EQ(LiveBlocks(), 1);
    EXPECT_FALSE(HammerPanel::IsUseHammer);
    EXPECT_EQ(user()->MyScorce, 0);
    Block* first = Falling();
    float y0 = first->object()->localPosition().y;
    app->RunFor(1.5);
    EXPECT_LT(first->object()->localPosition().y, y0);  // play has begun, no start tap needed
}

TEST_F(TutorialTest, ANewPlayerPlaysFromTheFirstStepIntoTheFirstGame) {
    BootSaved(0);
    Start();
    SwipeLeft();
    SwipeRight();
    Tap(5, 2);
    ASSERT_EQ(user()->guideStep, 3);
    PlayDownAndWatch();
    InsertAndFinish();
    // Each step was saved: a relaunch finds the tutorial done and an empty board.
    app->RunFor(0.5);
    app->Relaunch();
    app->Step();
    EXPECT_EQ(user()->guideStep, 6);
    Start();
    EXPECT_EQ(Occupied(), 0);
    ASSERT_TRUE(app->RunUntil([&] { return Falling() != nullptr; }, 1.0));
}

// A player who leaves comes back to the step they left, and can complete it.
TEST_F(TutorialTest, RestartInStepTwoShowsTheBlockAtTheTopOfLaneThreeAndTheTapHint) {
    BootSaved(0);
    Start();
    SwipeLeft();
    SwipeRight();
    ASSERT_EQ(user()->guideStep, 2);
    app->Relaunch();
    app->Step();
    Start();
    ExpectBlock(2, 0, 3);
    EXPECT_EQ(LiveBlocks(), 1);
    app->Step();
    EXPECT_TRUE(HintShown(&GamePanel::Hand2));
    Tap(5, 2);
    ExpectBlock(3, 0, 2);
}

TEST_F(TutorialTest, RestartInStepFourBringsTheColumnBackAndTheScriptedFall) {
    BootSaved(3);
    Start();
    SwipeDown();
    ASSERT_TRUE(app->RunUntil([&] { return user()->guideStep == 4; }, 1.0));
    app->RunFor(0.05);  // the column is still growing in
    app->Relaunch();
    app->Step();
    Start();
    EXPECT_EQ(user()->guideStep, 4);
    EXPECT_EQ(At(7, 2), "2");
    for (int row = 3; row <= 7; ++row) EXPECT_EQ(At(row, 3), row % 2 ? "8" : "2") << "row " << row;
    EXPECT_EQ(LiveBlocks(), 7);
    ASSERT_TRUE(app->RunUntil([&] { return user()->guideStep == 5; }, 7.0));
    InsertAndFinish();
}

TEST_F(TutorialTest, RestartInStepFiveLetsTheSwipeFinishTheTutorial) {
    // Whatever the last run saved of the board (here: nothing, as after a crash), step 5 comes
    // back with the 2 resting beside the column, taking the swipe.
    for (bool played : {true, false}) {
        SCOPED_TRACE(played ? "after playing to step 5" : "with no saved board");
        if (played) {
            BootSaved(4);
            Start();
            ASSERT_TRUE(app->RunUntil([&] { return user()->guideStep == 5; }, 7.0));
            app->Relaunch();
            app->Step();
        } else {
            BootSaved(5);
        }
        Start();
        EXPECT_EQ(user()->guideStep, 5);
        EXPECT_EQ(Occupied(), 7);
        Block* mover = Block::Of(GetPosition::AllGO[4][2].Get());
        ASSERT_NE(mover, nullptr);
        EXPECT_FALSE(mover->IsTouch);
        EXPECT_EQ(Newest(), mover);
        InsertAndFinish();
    }
}

TEST_F(TutorialTest, LeavingDuringTheLastSlideStartsTheFirstGameOnAnEmptyBoard) {
    BootSaved(5);
    Start();
    SwipeRight();
    ASSERT_EQ(user()->guideStep, 6);
    app->RunFor(0.2);
    app->Relaunch();
    app->Step();
    EXPECT_FALSE(user()->isGuideInsert);
    Start();
    EXPECT_EQ(Occupied(), 0);
    ASSERT_TRUE(app->RunUntil([&] { return Falling() != nullptr; }, 1.0));
    EXPECT_EQ(LiveBlocks(), 1);
}

TEST_F(TutorialTest, ThePauseDialogHidesTheStepsHintUntilPlayResumes) {
    const struct {
        int step;
        engine::Ref<engine::Object> GamePanel::*hint;
    } cases[] = {{0, &GamePanel::Hand}, {1, &GamePanel::Hand1}, {2, &GamePanel::Hand2}, {3, &GamePanel::Hand3}, {5, &GamePanel::Hand4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        BootSaved(c.step);
        Start();
        ASSERT_TRUE(app->RunUntil([&] { return HintShown(c.hint); }, 1.0));
        app->PressBack();
        ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->pausePanel); }, 1.0));
        app->RunFor(1.0);
        EXPECT_FALSE(HintShown(c.hint)) << "moving on behind the pause dialog";
        ASSERT_TRUE(app->Press("PausePanel.OnResume"));
        ASSERT_TRUE(app->RunUntil([&] { return Playing() && !Shown(ui()->pausePanel); }, 2.0));
        EXPECT_TRUE(app->RunUntil([&] { return HintShown(c.hint); }, 1.0)) << "back when play resumes";
        EXPECT_EQ(user()->guideStep, c.step);
    }
}

TEST_F(TutorialTest, RestartFromThePauseDialogKeepsTheStep) {
    BootSaved(5);
    Start();
    app->PressBack();
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->pausePanel); }, 1.0));
    ASSERT_TRUE(app->Press("PausePanel.OnRestart"));
    ASSERT_TRUE(app->RunUntil([&] { return Playing() && !Shown(ui()->pausePanel); }, 2.0));
    app->Step();
    EXPECT_EQ(user()->guideStep, 5);
    EXPECT_EQ(LiveBlocks(), 7);
    EXPECT_EQ(At(4, 2), "2");
    InsertAndFinish();
}

TEST_F(TutorialTest, HomeFromThePauseDialogAndStartAgainContinuesTheStep) {
    BootSaved(2);
    Start();
    app->PressBack();
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->pausePanel); }, 1.0));
    ASSERT_TRUE(app->Press("PausePanel.OnBackHome"));
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->meunPanel) && !Shown(ui()->pausePanel); }, 2.0));
    // The menu's start brings the paused tutorial back (there is no start prompt to do it), and
    // its own tap does not count as the step's tap.
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    ASSERT_TRUE(app->RunUntil([&] { return Playing() && !Shown(ui()->meunPanel); }, 2.0));
    ExpectBlock(2, 0, 3);
    Tap(5, 2);
    ExpectBlock(3, 0, 2);
}

}  // namespace
