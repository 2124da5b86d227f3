#include "ScreensFixture.h"

namespace screens_test {

class LossTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        Boot(Options(FullMiddleLanes));
    }
    bool ReviveShown() { return Shown(ui()->revivePanel); }
    bool ResultShown() { return Shown(ui()->endPanel); }
};

// The first loss: the last spawn blinks, the revive offer follows with "end_once"; the revive
// clears rows 0 to 4 of every lane and play goes on with a new block, the in-game panel's resume
// included; the score stays. The next loss goes straight to the result screen with "end_second".
TEST_F(LossTest, LossBlinksOffersReviveClearsTopRowsAndSecondLossShowsResult) {
    StartGame();
    // The spawn lands in row 0 at once; watch it blink while the end sequence runs.
    ASSERT_TRUE(app->RunUntil([&] { return GameMain::IsDeathAniStarted; }, 10));
    engine::Object* spawned = nullptr;
    for (int lane = 0; lane < 6 && !spawned; ++lane) spawned = GetPosition::AllGO[0][lane].Get();
    ASSERT_NE(spawned, nullptr);
    int hiddenFrames = 0;
    ASSERT_TRUE(app->RunUntil([&] {
        hiddenFrames += spawned->activeSelf() ? 0 : 1;
        return ReviveShown();
    }, 2));
    EXPECT_GT(hiddenFrames, 0);
    EXPECT_TRUE(spawned->activeSelf());
    EXPECT_EQ(LastMessage(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT), "end_once");
    EXPECT_TRUE(user()->IsGameEnd);

    std::int64_t score = user()->MyScorce;
    app->RunFor(0.5);  // let the offer's in-animation finish
    ASSERT_TRUE(app->Press("RevivePanel.OnVideoRevive"));
    app->Press("RevivePanel.OnVideoRevive");  // a second press during the out-animation
    ASSERT_TRUE(app->RunUntil([&] { return !ReviveShown() && !user()->IsGameEnd; }, 3));
    for (int row = 0; row < 5; ++row)
        for (int lane = 0; lane < 6; ++lane) EXPECT_FALSE(GetPosition::AllGO[row][lane]) << row << "," << lane;
    for (int row = 5; row < 8; ++row)
        for (int lane = 2; lane <= 3; ++lane) EXPECT_TRUE(GetPosition::AllGO[row][lane]) << row << "," << lane;
    EXPECT_EQ(user()->VideoReviveCount, 1);
    EXPECT_EQ(user()->MyScorce, score);
    // The in-game panel's resume runs: play is given back and its controls work again.
    ASSERT_TRUE(app->RunUntil([&] { return Running() && !ui()->gamePanel->isEnd && !user()->IsGamePause; }, 2));
    EXPECT_GT(BlockChildren(), 6u);  // a new block came

    // Without steering, the middle lanes fill up again.
    ASSERT_TRUE(app->RunUntil([&] { return ResultShown(); }, 900));
    EXPECT_FALSE(ReviveShown());
    EXPECT_EQ(LastMessage(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT), "end_second");
}

// Left alone, the offer ticks about once a second, shows the give-up caption after about 2.5 s
// and gives up after about 5 s.
TEST_F(LossTest, CountdownTicksAndGivesUpAfterAboutFiveSeconds) {
    StartGame();
    ASSERT_TRUE(app->RunUntil([&] { return ReviveShown(); }, 10));
    int ticks0 = Plays("sfx_countdown");
    engine::Object* jump = ui()->revivePanel->JumpBtn->object();
    double shownAt = -1, resultAt = -1;
    double t0 = engine::Time::time();
    app->RunUntil([&] {
        double t = engine::Time::time() - t0;
        if (shownAt < 0 && jump->activeSelf()) shownAt = t;
        if (ResultShown()) resultAt = t;
        return resultAt >= 0;
    }, 8);
    EXPECT_NEAR(shownAt, 2.5, 0.2);
    EXPECT_GT(resultAt, 5.0);
    EXPECT_LT(resultAt, 5.0 + 0.16 + 0.2 + 0.2);  // plus the out-animation
    EXPECT_EQ(Plays("sfx_countdown") - ticks0, 5);
    EXPECT_EQ(LastMessage(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT), "end_once");
}

}  // namespace screens_test
