#include "ScreensFixture.h"
#include "presentation/AudioSystem.h"
#include "screens/HowToPlayPanel.h"

namespace screens_test {

// The settings screen over a running game holds the game paused while it is shown and hands it
// back when it closes, leaving the in-game panel's controls working.
TEST_F(ScreensTest, SettingsOverAGameHoldsItPausedAndHandsItBack) {
    Boot();
    StartGame();
    ASSERT_TRUE(app->Press("GamePanel.OnSetting"));
    EXPECT_TRUE(Shown(ui()->settingsPanel));
    EXPECT_FALSE(Running());
    EXPECT_TRUE(ui()->settingsPanel->HomeBtn->activeSelf());
    app->RunFor(0.3);
    bool sound = AudioSystem::isSound;
    ASSERT_TRUE(app->Press("SettingsPanel.OnSoundSwitch"));
    EXPECT_NE(AudioSystem::isSound, sound);
    EXPECT_EQ(ui()->settingsPanel->SoundImage->sprite, AudioSystem::isSound ? driver()->SoundOnSprinte : driver()->SoundOffSprite);
    ASSERT_TRUE(app->Press("SettingsPanel.OnClose"));
    ASSERT_TRUE(app->RunUntil([&] { return Running() && !ui()->gamePanel->isEnd; }, 2));
    EXPECT_FALSE(Shown(ui()->settingsPanel));
    EXPECT_TRUE(app->Press("GamePanel.OnPause"));
    EXPECT_TRUE(Shown(ui()->pausePanel));
}

// Home from the settings screen asks the quit question; leaving for the menu keeps the game, and
// the next start from the menu waits for the tap, which brings the paused game back.
TEST_F(ScreensTest, QuitToTheMenuAndStartAgainResumesTheSavedGame) {
    Boot();
    StartGame();
    ASSERT_TRUE(app->RunUntil([&] { return Occupied() > 0; }, 30));
    int blocks = Occupied();
    ASSERT_TRUE(app->Press("GamePanel.OnSetting"));
    app->RunFor(0.3);
    ASSERT_TRUE(app->Press("SettingsPanel.OnHome"));
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->object()->world()->FindObjectOfType<ReStartPanel>()); }, 1));
    app->RunFor(0.3);
    ASSERT_TRUE(app->Press("ReStartPanel.OnRestart"));
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->meunPanel); }, 1));
    EXPECT_FALSE(Running());
    EXPECT_FALSE(GamePanel::IsTap);
    app->RunFor(0.3);
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    ASSERT_TRUE(app->RunUntil([&] { return ui()->meunPanel->oldGameMask->activeSelf(); }, 1));
    EXPECT_FALSE(Running());
    app->TapBoard(scene::GameApp::CellCentre(4, 0));
    ASSERT_TRUE(app->RunUntil([&] { return Running() && !ui()->gamePanel->isEnd; }, 1));
    EXPECT_EQ(Occupied(), blocks);  // the same game goes on
}

// Settings returns to whoever opened it, and how to play opened from settings returns to
// settings, whichever way each is closed: the menu, a running game, and a game that is not
// running (the loss blink, with the revive offer coming up over the game).
TEST_F(ScreensTest, SettingsAndHowToPlayCloseBackToTheirOpener) {
    enum class From { Menu, Play, LossBlink };
    struct Path {
        const char* name;
        From from;
        bool backKey;
    };
    const Path paths[] = {
        {"menu, controls", From::Menu, false},      {"menu, back key", From::Menu, true},
        {"play, controls", From::Play, false},      {"play, back key", From::Play, true},
        {"loss blink, controls", From::LossBlink, false}, {"loss blink, back key", From::LossBlink, true},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        Boot(p.from == From::LossBlink ? Options(FullMiddleLanes) : Options());
        app->RunFor(0.5);
        if (p.from != From::Menu) StartGame();
        if (p.from == From::LossBlink) {
            ASSERT_TRUE(app->RunUntil([&] { return GameMain::IsDeathAniStarted; }, 10));
            ASSERT_FALSE(Shown(ui()->revivePanel));
        }
        SettingsPanel* settings = ui()->settingsPanel.Get();
        auto* how = ui()->object()->world()->FindObjectOfType<HowToPlayPanel>(true);
        ASSERT_NE(how, nullptr);
        auto close = [&](const char* control) {
            app->RunFor(0.4);  // past the in-animation
            if (p.backKey) {
                app->PressBack();
            } else {
                ASSERT_TRUE(app->Press(control));
            }
            app->RunFor(0.8);  // the out-animation and the switch
        };

        ASSERT_TRUE(app->Press(p.from == From::Menu ? "MenuPanel.OnSettings" : "GamePanel.OnSetting"));
        app->RunFor(0.4);
        ASSERT_TRUE(app->Press("SettingsPanel.OnHowToPlay"));
        app->RunFor(0.8);
        ASSERT_TRUE(Shown(how));
        EXPECT_FALSE(Shown(settings));

        close("HowToPlayPanel.OnGotIt");
        EXPECT_FALSE(Shown(how)) << "how to play goes back to settings";
        EXPECT_TRUE(Shown(settings));

        close("SettingsPanel.OnClose");
        EXPECT_FALSE(Shown(settings)) << "settings goes back to its opener";
        EXPECT_FALSE(Shown(how)) << "and not to how to play";
        app->RunFor(1);
        EXPECT_FALSE(Shown(settings));
        EXPECT_FALSE(Shown(how));
        switch (p.from) {
            case From::Menu:
                EXPECT_TRUE(Shown(ui()->meunPanel));
                EXPECT_FALSE(ui()->meunPanel->isEnd) << "the menu's controls work again";
                EXPECT_FALSE(Shown(ui()->gamePanel));
                break;
            case From::Play:
                EXPECT_TRUE(Running());
                EXPECT_FALSE(ui()->gamePanel->isEnd);
                EXPECT_FALSE(Shown(ui()->meunPanel));
                break;
            case From::LossBlink:
                EXPECT_TRUE(Shown(ui()->gamePanel));
                EXPECT_FALSE(Shown(ui()->meunPanel));
                EXPECT_TRUE(app->RunUntil([&] { return Shown(ui()->revivePanel); }, 3)) << "the loss goes on to the offer";
                break;
        }
    }
}

}  // namespace screens_test

namespace screens_test {

// Opened from the menu, the settings have no Home row and close up around it: Close stands a
// row's pitch under How to Play, and the card ends as far below Close as it does in a game. The
// list's captions start at one place after their icons.
TEST_F(ScreensTest, MenuSettingsCloseUpWhereTheGameShowsHome) {
    auto rows = [&] {
        engine::Object* card = ui()->settingsPanel->object()->Find("Card");
        auto rect = [&](const char* name) { return card->Find(name)->rectTransform()->WorldRect(); };
        struct Shape {
            engine::Rect card, howTo, home, close;
        };
        return Shape{card->rectTransform()->WorldRect(), rect("HowToPlayRow"), rect("HomeRow"), rect("CloseRow")};
    };
    Boot();
    StartGame();
    ASSERT_TRUE(app->Press("GamePanel.OnSetting"));
    app->RunFor(0.3);
    const auto inGame = rows();
    const float pitch = inGame.howTo.y - inGame.home.y;
    ASSERT_TRUE(app->Press("SettingsPanel.OnClose"));
    ASSERT_TRUE(app->RunUntil([&] { return Running() && !ui()->gamePanel->isEnd; }, 2));
    ASSERT_TRUE(app->Press("GamePanel.OnPause"));
    app->RunFor(0.3);
    ASSERT_TRUE(app->Press("PausePanel.OnBackHome"));
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->meunPanel) && !ui()->meunPanel->isEnd; }, 2));
    ASSERT_TRUE(app->Press("MenuPanel.OnSettings"));
    app->RunFor(0.3);
    ASSERT_FALSE(ui()->settingsPanel->HomeBtn->activeSelf());
    const auto fromMenu = rows();
    EXPECT_NEAR(fromMenu.howTo.y - fromMenu.close.y, pitch, 0.5f);
    EXPECT_NEAR(fromMenu.close.y - fromMenu.card.y, inGame.close.y - inGame.card.y, 0.5f);
    EXPECT_NEAR(fromMenu.card.h, inGame.card.h - (inGame.home.y - inGame.close.y), 0.5f);

    engine::Object* card = ui()->settingsPanel->object()->Find("Card");
    float left = -1;
    for (const char* row : {"SoundRow/labSound", "ReminderRow/labReminder", "RankRow/labRank", "HowToPlayRow/labHowToPlay"}) {
        auto* t = card->Find(row)->GetComponent<engine::Text>();
        EXPECT_EQ(t->alignment, engine::TextAnchor::MiddleLeft) << row;
        const float x = t->object()->rectTransform()->WorldRect().x;
        if (left < 0) left = x;
        EXPECT_NEAR(x, left, 0.5f) << row;
    }
}

}  // namespace screens_test
