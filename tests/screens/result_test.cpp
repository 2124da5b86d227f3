#include <filesystem>
#include <fstream>

#include "ScreensFixture.h"
#include "board/BoardLinks.h"
#include "bridge/TavrelNativeInstance.h"
#include "persistence/Localization.h"
#include "persistence/Storage.h"
#include "presentation/utils.h"
#include "screens/RatePanel.h"

namespace screens_test {

// A game that was revived once and is lost at once: the next block lands in row 0.
void LostAfterRevive(GameUser& u, std::int64_t score) {
    FullMiddleLanes(u);
    u.VideoReviveCount = 1;
    u.MyScorce = score;
}

class ResultTest : public ScreensTest {
protected:
    // The values the score display shows, one per frame, from the result screen's arrival to the
    // end of its count-up.
    std::vector<std::string> CountUp() {
        std::vector<std::string> shown;
        EndPanel* end = ui()->endPanel.Get();
        EXPECT_TRUE(app->RunUntil([&] { return Shown(end); }, 10));
        EXPECT_TRUE(end->isEnd);
        app->RunUntil([&] {
            shown.push_back(end->MyScroeText->text);
            return !end->isEnd;
        }, 2);
        return shown;
    }
};

// The count-up starts at 0, climbs by whole steps of score / 30 once a frame and ends on the
// score; the controls do nothing until it has finished.
TEST_F(ResultTest, CountUpForScores0_7And30) {
    for (std::int64_t score : {0, 7, 30}) {
        SCOPED_TRACE(score);
        Boot(Options([score](GameUser& u) { LostAfterRevive(u, score); }));
        StartGame();
        std::vector<std::string> shown = CountUp();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "0");
        EXPECT_EQ(shown.back(), std::to_string(score));
        std::vector<std::string> steps;  // the distinct values in order
        for (auto& s : shown)
            if (steps.empty() || steps.back() != s) steps.push_back(s);
        std::vector<std::string> expected;
        for (std::int64_t v = 0; v <= score; ++v) expected.push_back(std::to_string(v));
        EXPECT_EQ(steps, expected);
        if (score == 7) {
            // 0 until 7 * i / 30 reaches 1 at the fifth step
            auto firstOne = std::find(shown.begin(), shown.end(), "1");
            EXPECT_GE(std::count(shown.begin(), firstOne, "0"), 5);
        }
        EXPECT_EQ(LastMessage(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT), "end_second");
    }
}

TEST_F(ResultTest, ControlsWaitForTheCountUpThenRestartStartsANewGame) {
    Boot(Options([](GameUser& u) { LostAfterRevive(u, 1500); }));
    StartGame();
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->endPanel); }, 10));
    EXPECT_EQ(ui()->endPanel->bestText->text, "1500");  // the greater of best (900) and score
    int clicks = Plays("click");
    ASSERT_TRUE(app->Press("EndPanel.OnRestart"));
    EXPECT_EQ(Plays("click"), clicks);
    EXPECT_TRUE(user()->IsGameEnd);
    ASSERT_TRUE(app->RunUntil([&] { return !ui()->endPanel->isEnd; }, 2));
    ASSERT_TRUE(app->Press("EndPanel.OnRestart"));
    EXPECT_EQ(user()->bestRecord, 1500);
    EXPECT_EQ(user()->MyScorce, 0);
    EXPECT_FALSE(user()->IsGameEnd);
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->endPanel) && Running() && BlockChildren() > 0; }, 2));
    EXPECT_EQ(Occupied(), 0);
}

// With the defaults (reviewTim 2, reviews on away from iOS) the rating dialog is offered at the
// end of the third result screen of a process, and stored as offered.
TEST_F(ResultTest, RatingOfferAtTheEndOfTheThirdResultScreen) {
    Boot();
    engine::Object* go = app->world().CreateObject("RatePanel", ui()->canvas->object());
    go->SetActive(false);
    go->AddComponent<engine::RectTransform>()->Stretch();
    ui()->ratePanel = go->AddComponent<RatePanel>();
    for (int screen = 1; screen <= 3; ++screen) {
        SCOPED_TRACE(screen);
        boardlinks::ShowLossScreen(false);
        CountUp();
        EXPECT_EQ(Shown(ui()->ratePanel), screen == 3);
        EXPECT_EQ(user()->alreadyRate, screen == 3);
        if (screen < 3) {
            ASSERT_TRUE(app->Press("EndPanel.OnBackHome"));
            ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->endPanel); }, 1));
        }
    }
    EXPECT_EQ(ui()->endPanel->cacheGameAdRet, 3);
}

// The rating dialog opens at the end of the third count-up, where the result screen's controls
// were: a click that comes late (meant for the screen before) lands on a star in the dialog's
// first 0.3 s and rates nothing; a click once the player has seen the stars rates.
TEST_F(ResultTest, ALateClickOnTheRatingDialogJustOpenedRatesNothing) {
    Boot();
    for (int screen = 1; screen <= 3; ++screen) {
        boardlinks::ShowLossScreen(false);
        CountUp();
        if (screen < 3) {
            ASSERT_TRUE(app->Press("EndPanel.OnBackHome"));
            ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->endPanel); }, 1));
        }
    }
    RatePanel* rate = ui()->ratePanel.Get();
    ASSERT_TRUE(Shown(rate));
    std::vector<engine::Button*> buttons, stars;
    rate->object()->GetComponentsInChildren<engine::Button>(buttons);
    for (engine::Button* b : buttons)
        if (b->handlerName == "RatePanel.OnStar") stars.push_back(b);
    ASSERT_EQ(stars.size(), 5u);
    const engine::Vec2 third = app->ControlCentre(stars[2]);
    const std::size_t events = Calls(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT);
    app->TapScreen(third);
    app->RunFor(0.1);
    app->TapScreen(third);
    EXPECT_EQ(Calls(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT), events) << "no star was given";
    EXPECT_FALSE(rate->isEnd);
    app->RunFor(engine::Button::kSettleSeconds);
    app->TapScreen(third);
    EXPECT_EQ(LastMessage(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT), "star3");
}

// Share captures the screen into share.png in the writable folder, then hands the host the
// share text with the host's link and the picture's path, as valid JSON whatever they contain.
TEST_F(ScreensTest, ShareWritesTheScreenshotAndSendsTheEscapedMessage) {
    host.SetReply(Bridge::Native, TavrelNative::TN_GETSHARELINK, R"(https://qorb.example/?a="b"&c=\d)");
    Boot();
    std::string path = utils::GetWritablePath("") + "/share.png";
    ASSERT_TRUE(app->Press("MenuPanel.OnShare"));
    EXPECT_TRUE(ui()->meunPanel->isEnd);
    app->Press("MenuPanel.OnShare");  // a second press while the first share runs
    ASSERT_TRUE(app->RunUntil([&] { return Calls(Bridge::Native, TavrelNative::TN_SHOWSHARE) > 0; }, 2));
    EXPECT_FALSE(ui()->meunPanel->isEnd);
    std::ifstream f(path, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto msg = engine::json::Parse(LastMessage(Bridge::Native, TavrelNative::TN_SHOWSHARE));
    ASSERT_TRUE(msg.has_value());
    EXPECT_EQ((*msg)["text"], Localization::getLocalString("txtShareContent", "") + R"( https://qorb.example/?a="b"&c=\d)");
    EXPECT_EQ((*msg)["imgPath"], path);
    app->RunFor(2);
    EXPECT_EQ(Calls(Bridge::Native, TavrelNative::TN_SHOWSHARE), 1u);
}

// The daily reminder: away from iOS it is scheduled the first time the menu shows; on iOS the
// permission is asked first and the answer decides, and a refusal is remembered.
TEST_F(ScreensTest, NotificationProcedurePerPlatform) {
    const int ADD = TavrelNative::TN_ADD_LOCALNOTICE, ASK = TavrelNative::TN_REQUEST_LOCALNOTICE;
    for (auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::Desktop}) {
        host.ClearCalls();
        auto o = Options();
        o.platform = platform;
        Boot(std::move(o));
        EXPECT_EQ(Calls(Bridge::Native, ADD), 1u);
        EXPECT_EQ(Calls(Bridge::Native, ASK), 0u);
        auto msg = engine::json::Parse(LastMessage(Bridge::Native, ADD));
        ASSERT_TRUE(msg.has_value());
        EXPECT_EQ((*msg)["key"], "rozuzo_darez");
        EXPECT_EQ((*msg)["delayTim"], 82800);
        EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, ""), "false");
        // Shown again in the same process: no second reminder.
        StartGame();
        ASSERT_TRUE(app->Press("GamePanel.OnPause"));
        app->RunFor(0.3);
        ASSERT_TRUE(app->Press("PausePanel.OnBackHome"));
        ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->meunPanel); }, 1));
        EXPECT_EQ(Calls(Bridge::Native, ADD), 1u);
    }

    struct IosCase {
        const char* answer;
        std::size_t adds;
        const char* refused;
    };
    for (const IosCase& c : {IosCase{"true", 1, "false"}, IosCase{"false", 0, "true"}}) {
        SCOPED_TRACE(c.answer);
        host.ClearCalls();
        auto o = Options();
        o.platform = engine::RuntimePlatform::IPhone;
        Boot(std::move(o));
        EXPECT_EQ(Calls(Bridge::Native, ASK), 1u);
        EXPECT_EQ(Calls(Bridge::Native, ADD), 0u);
        host.Post(Bridge::Native, "3,signed in");  // not the answer: ignored, still listening
        app->Step(2);
        host.Post(Bridge::Native, std::string("4,") + c.answer);
        host.Post(Bridge::Native, "4,true");  // after the answer nobody listens
        app->Step(2);
        EXPECT_EQ(Calls(Bridge::Native, ADD), c.adds);
        EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, ""), c.refused);
        // The next start asks again only if the player did not refuse.
        host.ClearCalls();
        app->Relaunch();
        app->Step();
        EXPECT_EQ(Calls(Bridge::Native, ASK), std::string(c.answer) == "true" ? 1u : 0u);
    }
}

// The pause dialog's reminder control asks as the menu does: at once away from iOS; on iOS the
// permission first, its answer deciding, and no one left listening once it is given.
TEST_F(ScreensTest, ThePauseDialogAsksForTheReminderAsTheMenuDoes) {
    const int ADD = TavrelNative::TN_ADD_LOCALNOTICE, ASK = TavrelNative::TN_REQUEST_LOCALNOTICE;
    auto openPause = [&] {
        StartGame();
        ASSERT_TRUE(app->Press("GamePanel.OnPause"));
        app->RunFor(0.3);
    };
    auto o = Options();
    o.platform = engine::RuntimePlatform::Android;
    Boot(std::move(o));
    openPause();
    host.ClearCalls();
    ASSERT_TRUE(app->Press("PausePanel.RequestLocalNotice"));
    EXPECT_EQ(Calls(Bridge::Native, ADD), 1u);
    EXPECT_EQ(Calls(Bridge::Native, ASK), 0u);

    struct IosCase {
        const char* answer;
        std::size_t adds;
        const char* refused;
    };
    for (const IosCase& c : {IosCase{"true", 1, "false"}, IosCase{"false", 0, "true"}}) {
        SCOPED_TRACE(c.answer);
        o = Options();
        o.platform = engine::RuntimePlatform::IPhone;
        Boot(std::move(o));
        host.Post(Bridge::Native, "4,true");  // the menu's own request, answered
        app->Step(2);
        const std::size_t listening = ui()->TNinstance->mCallBack.Count();
        openPause();
        host.ClearCalls();
        ASSERT_TRUE(app->Press("PausePanel.RequestLocalNotice"));
        EXPECT_EQ(Calls(Bridge::Native, ASK), 1u);
        EXPECT_EQ(Calls(Bridge::Native, ADD), 0u);
        EXPECT_EQ(ui()->TNinstance->mCallBack.Count(), listening + 1);
        host.Post(Bridge::Native, "3,signed in");  // not the answer: ignored, still listening
        app->Step(2);
        host.Post(Bridge::Native, std::string("4,") + c.answer);
        host.Post(Bridge::Native, "4,true");  // after the answer nobody listens
        app->Step(2);
        EXPECT_EQ(Calls(Bridge::Native, ADD), c.adds);
        EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, ""), c.refused);
        EXPECT_EQ(ui()->TNinstance->mCallBack.Count(), listening);
    }
}

}  // namespace screens_test
