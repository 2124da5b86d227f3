#include <fstream>
#include <sstream>

#include "ScreensFixture.h"
#include "persistence/Storage.h"
#include "screens/BigNumPanel.h"

namespace screens_test {

class PlayTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        Boot();
        StartGame();
    }
    // The game is handed back: play runs and the in-game panel's controls work.
    bool PlayGivenBack() { return Running() && !ui()->gamePanel->isEnd && !user()->IsGamePause; }
};

// The back key during play opens the pause dialog; on the dialog it resumes once, after the
// out-animation and the half second of the resume (the in-game panel's own handler refuses).
TEST_F(PlayTest, BackKeyPausesAndBackKeyOnThePauseDialogResumesOnce) {
    app->PressBack();
    EXPECT_TRUE(Shown(ui()->pausePanel));
    EXPECT_FALSE(Running());
    EXPECT_TRUE(user()->IsGamePause);
    app->RunFor(0.4);
    int clicks = Plays("click");
    app->PressBack();
    EXPECT_EQ(Plays("click") - clicks, 1);
    EXPECT_TRUE(GamePanel::IsCancel);
    app->RunFor(0.16 + 0.18 + 0.1);
    EXPECT_FALSE(Shown(ui()->pausePanel));
    EXPECT_FALSE(Running());  // the resume waits half a second
    ASSERT_TRUE(app->RunUntil([&] { return PlayGivenBack(); }, 0.6));
    app->RunFor(1);
    EXPECT_FALSE(Shown(ui()->pausePanel));
    EXPECT_EQ(Plays("click") - clicks, 1);
}

// Going to the background during play opens the pause dialog and writes the game to disk;
// going there again with the dialog open changes nothing.
TEST_F(PlayTest, BackgroundDuringPlayPausesAndSaves) {
    ASSERT_TRUE(app->RunUntil([&] { return Occupied() > 0; }, 30));
    app->GoBackground();
    EXPECT_TRUE(Shown(ui()->pausePanel));
    EXPECT_FALSE(Running());
    app->GoForeground();
    app->Step();
    std::ifstream f(app->dataDir() + "/prefs.json");
    std::stringstream text;
    text << f.rdbuf();
    // The resting blocks are on disk (the stored record started with an empty board).
    EXPECT_NE(text.str().find("\\\"num\\\":"), std::string::npos);
    app->GoBackground();
    EXPECT_TRUE(Shown(ui()->pausePanel));
    EXPECT_EQ(ui()->gamePanel->PausedFor(), static_cast<BasePanel*>(ui()->pausePanel.Get()));
}

// Going to the background while the game is about to be handed back (the pause dialog's
// out-animation, or the half second before play resumes) keeps it held: nothing runs while the
// window is away, and the player comes back to the pause dialog, whose resume then works.
TEST_F(PlayTest, BackgroundBeforeTheResumeKeepsTheGameHeld) {
    struct Case {
        const char* name;
        double away;  // seconds after the dialog's resume control
    };
    const Case cases[] = {
        {"during the dialog's out-animation", 0.05},
        {"during the half second before play", 0.16 + 0.18 + 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app->Press("GamePanel.OnPause"));
        app->RunFor(0.5);
        ASSERT_TRUE(Shown(ui()->pausePanel));
        ASSERT_TRUE(app->Press("PausePanel.OnResume"));
        app->RunFor(c.away);
        ASSERT_FALSE(Running());
        app->GoBackground();
        app->RunFor(2);
        EXPECT_FALSE(Running()) << "nothing plays while the window is away";
        EXPECT_TRUE(user()->IsGamePause);
        app->GoForeground();
        app->RunFor(0.5);
        EXPECT_TRUE(Shown(ui()->pausePanel)) << "the player comes back to the pause dialog";
        EXPECT_EQ(ui()->gamePanel->PausedFor(), static_cast<BasePanel*>(ui()->pausePanel.Get()));
        ASSERT_TRUE(app->Press("PausePanel.OnResume"));
        EXPECT_TRUE(app->RunUntil([&] { return PlayGivenBack(); }, 1.5));
        app->RunFor(0.5);
    }
}

// A restart from the pause dialog keeps the higher of score and best before the board is
// cleared, and the new game's first block comes with the resume.
TEST_F(PlayTest, RestartFromPauseRaisesTheBestScoreFirst) {
    struct Case {
        std::int64_t score, best, bestAfter;
    };
    for (const Case& c : {Case{500, 300, 500}, Case{200, 300, 300}}) {
        SCOPED_TRACE(c.score);
        user()->MyScorce = c.score;
        user()->bestRecord = c.best;
        ASSERT_TRUE(app->Press("GamePanel.OnPause"));
        app->RunFor(0.3);
        ASSERT_TRUE(app->Press("PausePanel.OnRestart"));
        EXPECT_EQ(user()->bestRecord, c.bestAfter);
        EXPECT_EQ(user()->MyScorce, 0);
        ASSERT_TRUE(app->RunUntil([&] { return PlayGivenBack(); }, 2));
        EXPECT_GT(BlockChildren(), 0u);
        EXPECT_FALSE(Shown(ui()->pausePanel));
    }
}

// Closing a dialog the in-game panel opened during play (the restart dialog's close control, or
// the back key on it) hands the game back instead of showing the menu over a paused game.
TEST_F(PlayTest, ClosingTheRestartDialogDuringPlayHandsTheGameBack) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey);
        ASSERT_TRUE(app->Press("GamePanel.OnRestart"));
        EXPECT_TRUE(Shown(ui()->restartPanel));
        app->RunFor(0.3);
        if (backKey)
            app->PressBack();
        else
            ASSERT_TRUE(app->Press("RestartPanel.OnClose"));
        ASSERT_TRUE(app->RunUntil([&] { return PlayGivenBack(); }, 2));
        EXPECT_FALSE(Shown(ui()->restartPanel));
        EXPECT_FALSE(Shown(ui()->meunPanel));
    }
}

// The menu's start puts a prompt over the board and the game waits for the tap; play runs half
// a second after it.
TEST_F(ScreensTest, TapToStartWaitsForTheTapAndPlayRunsHalfASecondLater) {
    Boot();
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    app->RunFor(2);
    MenuPanel* menu = ui()->meunPanel.Get();
    ASSERT_TRUE(menu->oldGameMask->activeSelf());
    ASSERT_TRUE(menu->TapToStart->object()->activeSelf());
    EXPECT_LT(menu->TapToStart->color.a, 1.0f);  // the prompt breathes
    EXPECT_EQ(BlockChildren(), 0u);
    app->TapBoard(scene::GameApp::CellCentre(5, 1));
    EXPECT_TRUE(GamePanel::IsTap);
    EXPECT_FALSE(menu->oldGameMask->activeSelf());
    EXPECT_FALSE(menu->TapToStart->object()->activeSelf());
    app->RunFor(0.4);
    EXPECT_EQ(BlockChildren(), 0u);
    app->RunFor(0.15);
    EXPECT_GT(BlockChildren(), 0u);
    EXPECT_TRUE(Running());
}

// While the prompt waits, a press on a dialog, on the menu or on one of the in-game panel's
// controls is not the start tap: the dialog's control does its work with the game still waiting
// under it, going home leaves the game waiting behind the menu (whose back key then does not
// also open the pause dialog), and the in-game control does its own action.
TEST_F(ScreensTest, TheStartTapIgnoresPressesOnDialogsTheMenuAndControls) {
    struct Case {
        const char* name;
        bool overPause;       // the back key opens the pause dialog first
        const char* control;  // then this control is pressed
        const char* opens;    // the panel it shows ("" for none)
    };
    const Case cases[] = {
        {"pause dialog: sound", true, "PausePanel.OnSoundSwitch", "PausePanel"},
        {"pause dialog: leaderboard", true, "PausePanel.OnRank", "PausePanel"},
        {"pause dialog: reminder", true, "PausePanel.RequestLocalNotice", "PausePanel"},
        {"pause dialog: home", true, "PausePanel.OnBackHome", "MenuPanel"},
        {"in-game: pause", false, "GamePanel.OnPause", "PausePanel"},
        {"in-game: settings", false, "GamePanel.OnSetting", "SettingsPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
        ASSERT_TRUE(app->RunUntil([&] { return ui()->meunPanel->oldGameMask->activeSelf(); }, 2));
        app->RunFor(0.3);
        if (c.overPause) {
            app->PressBack();
            app->RunFor(0.4);
            ASSERT_TRUE(Shown(ui()->pausePanel));
        }
        ASSERT_TRUE(app->Press(c.control));
        app->RunFor(1.5);
        EXPECT_FALSE(GamePanel::IsTap) << "the press was not the start tap";
        EXPECT_TRUE(ui()->meunPanel->oldGameMask->activeSelf()) << "the prompt still waits";
        EXPECT_EQ(BlockChildren(), 0u) << "nothing falls";
        engine::Object* opened = ui()->canvas->object()->FindDeep(c.opens);
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->ActiveInHierarchy()) << "the control did its work";

        if (std::string(c.opens) == "MenuPanel") {
            EXPECT_FALSE(Running());
            std::size_t leaves = Calls(Bridge::Ads, TavrelAds::TA_LEAVE_GAME);
            app->PressBack();
            app->RunFor(1);
            EXPECT_EQ(Calls(Bridge::Ads, TavrelAds::TA_LEAVE_GAME), leaves + 1);
            EXPECT_FALSE(Shown(ui()->pausePanel)) << "the menu's back key only leaves";
            // Started again, the game waits for the tap, which brings it back.
            ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
            ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->meunPanel) && ui()->meunPanel->oldGameMask->activeSelf(); }, 2));
            app->RunFor(0.3);
            app->TapBoard(scene::GameApp::CellCentre(4, 0));
            EXPECT_TRUE(app->RunUntil([&] { return Running() && BlockChildren() > 0 && !ui()->gamePanel->isEnd; }, 1.5));
        }
    }
}

// A change of the largest number is consumed by the milestone dialog from 2^gameAdMaxNum on, or
// else by a speed step from 64 on, which stops at gameDropSpeedRate.
TEST_F(ScreensTest, MilestoneThresholdAgainstTheSpeedStepAndItsCap) {
    host.SetReply(Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS, R"({"gameAdMaxNum":8,"gameDropSpeedRate":1.5})");
    Boot();
    // A milestone dialog over the game (its scene comes with its own work).
    engine::Object* go = app->world().CreateObject("BigNumPanel", ui()->canvas->object());
    go->SetActive(false);
    go->AddComponent<engine::RectTransform>()->Stretch();
    ui()->bigNumPanel = go->AddComponent<BigNumPanel>();
    StartGame();
    GetPosition* board = GetPosition::MyselfInstance;
    auto raise = [&](std::int64_t n) {
        user()->curMaxNum = n;
        board->IsChangeMaxNum = true;
        app->Step();
    };
    raise(32);  // below both: stays pending
    EXPECT_TRUE(board->IsChangeMaxNum);
    EXPECT_FLOAT_EQ(user()->DropSpeedRate, 1.0f);
    raise(128);
    EXPECT_FALSE(board->IsChangeMaxNum);
    EXPECT_FLOAT_EQ(user()->DropSpeedRate, 1.15f);
    user()->DropSpeedRate = 1.45f;
    raise(128);
    EXPECT_FLOAT_EQ(user()->DropSpeedRate, 1.5f);
    raise(256);
    EXPECT_FALSE(board->IsChangeMaxNum);
    EXPECT_FLOAT_EQ(user()->DropSpeedRate, 1.5f);
    EXPECT_TRUE(Shown(ui()->bigNumPanel));
    EXPECT_FALSE(Running());
    EXPECT_EQ(ui()->gamePanel->PausedFor(), static_cast<BasePanel*>(ui()->bigNumPanel.Get()));
    // While a dialog is open a new number is dropped.
    raise(512);
    EXPECT_FALSE(board->IsChangeMaxNum);
}

}  // namespace screens_test
