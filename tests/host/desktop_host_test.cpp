// The desktop host: the device language in the host's code form, the online parameters from
// their file (missing, malformed, valid), and the leaderboard, share and record files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge/TavrelAds.h"
#include "bridge/TavrelAdsInstance.h"
#include "bridge/TavrelNative.h"
#include "engine/Engine.h"
#include "host/DesktopHost.h"
#include "persistence/Localization.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "support/Flushes.h"
#include "support/TempDir.h"

using namespace engine;
using com::tavrel::TavrelAds;
using com::tavrel::TavrelNative;
using host::Bridge;
using host::DesktopHost;

namespace {
struct HostFixture : ::testing::Test {
    support::TempDir tmp{"host"};
    std::string dir = tmp / "data";  // not made yet, as on a first run
    RuntimePlatform saved = Application::platform;
    void SetUp() override { Application::platform = RuntimePlatform::Desktop; }
    void TearDown() override {
        Application::platform = saved;
        host::Host::SetCurrent(nullptr);
    }
    DesktopHost Make(std::string language = "") {
        DesktopHost::Config c;
        c.dataDir = dir;
        c.language = std::move(language);
        c.print = false;
        return DesktopHost(c);
    }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/" + name) << text;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir + "/" + name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};
}  // namespace

TEST(DesktopHostLanguage, OsLocalesInTheCodeFormOfEachPlatformPickTheRightColumn) {
    struct Case {
        const char* locale;
        RuntimePlatform platform;
        const char* code;
        int column;
    };
    const RuntimePlatform A = RuntimePlatform::Desktop, I = RuntimePlatform::IPhone;
    const Case cases[] = {
        {"en_GB.UTF-8", A, "en_GB", Localization::English},
        {"fr_FR.UTF-8", A, "fr_FR", Localization::French},
        {"de_DE@euro", A, "de_DE", Localization::German},
        {"pt_BR.UTF-8", A, "pt_BR", Localization::Portuguese},
        {"ja_JP.UTF-8", A, "ja_JP", Localization::Japanese},
        {"ko_KR.UTF-8", A, "ko_KR", Localization::Korean},
        {"zh_CN.UTF-8", A, "zh_CN", Localization::ChineseSimplified},
        {"zh_SG.UTF-8", A, "zh_CN", Localization::ChineseSimplified},
        {"zh_TW.UTF-8", A, "zh_TW", Localization::ChineseTraditional},
        {"zh_HK.UTF-8", A, "zh_HK", Localization::ChineseTraditional},
        {"zh-Hant", A, "zh_TW", Localization::ChineseTraditional},
        {"ru_RU.UTF-8", A, "ru_RU", Localization::Russian},
        {"id_ID.UTF-8", A, "in_ID", Localization::Indonesian},
        {"sv_SE.UTF-8", A, "sv_SE", Localization::English},
        {"it", A, "it", Localization::Italian},
        {"C", A, "en_US", Localization::English},
        {"POSIX", A, "en_US", Localization::English},
        {"", A, "en_US", Localization::English},
        {"es_ES.UTF-8", I, "es-ES", Localization::Spanish},
        {"pt_BR.UTF-8", I, "pt-BR", Localization::Portuguese},
        {"zh_CN.UTF-8", I, "zh-Hans-CN", Localization::ChineseSimplified},
        {"zh_TW.UTF-8", I, "zh-Hant-TW", Localization::ChineseTraditional},
        {"zh_HK", I, "zh-Hant-HK", Localization::ChineseTraditional},
        {"id_ID.UTF-8", I, "id-ID", Localization::Indonesian},
        {"C.UTF-8", I, "en-US", Localization::English},
    };
    for (const Case& c : cases) {
        std::string code = DesktopHost::LanguageCode(c.locale, c.platform);
        EXPECT_EQ(code, c.code) << c.locale;
        EXPECT_EQ(Localization::IndexForDeviceLanguage(code, c.platform == I), c.column) << c.locale;
    }
}

TEST_F(HostFixture, TheGameAsksTheHostForItsLanguage) {
    DesktopHost h = Make("ru_RU.UTF-8");
    host::Host::SetCurrent(&h);
    EXPECT_EQ(TavrelNative::invokeNative(TavrelNative::TN_GETLANGUAGE, ""), "ru_RU");
    Application::platform = RuntimePlatform::IPhone;
    EXPECT_EQ(TavrelNative::invokeNative(TavrelNative::TN_GETLANGUAGE, ""), "ru-RU");
}

TEST_F(HostFixture, OnlineParametersFromTheFileOrTheDefaults) {
    DesktopHost h = Make();
    auto reply = [&] { return h.Invoke(Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS, "vuzudo_data"); };
    AdData base;
    // Missing file, the usual case: the defaults the game starts with (rating offer on off iOS),
    // and not a word on the terminal.
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    auto missing = com::tavrel::TavrelAdsInstance::ParseAdData(reply(), base);
    std::string printed = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->ngsTim, 120);
    EXPECT_TRUE(missing->isReview);
    EXPECT_EQ(printed, "");
    // Malformed files: the defaults again, with one line saying why.
    for (const char* bad : {"{ not json", "[1, 2]", "{\"vuzudo_data\": 7}", "{\"other\": 1}"}) {
        Write("online_params.json", bad);
        ::testing::internal::CaptureStderr();
        auto d = com::tavrel::TavrelAdsInstance::ParseAdData(reply(), base);
        std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(d.has_value()) << bad;
        EXPECT_EQ(d->gameMaxNum, 7) << bad;
        EXPECT_EQ(d->ngsTim, 120) << bad;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << bad << ": " << said;
        EXPECT_NE(said.find("online_params.json"), std::string::npos) << said;
    }
    // Valid: its values, with a wrongly typed member left at its default.
    Write("online_params.json",
          R"({"vuzudo_data": {"ngsTim": 45, "gameMaxNum": 8, "isReview": false, "gameDropSpeedRate": 1.2,
              "reviewTim": "three", "unknown": 1}, "TN_ShareLink": "qorb://share"})");
    auto d = com::tavrel::TavrelAdsInstance::ParseAdData(reply(), base);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->ngsTim, 45);
    EXPECT_EQ(d->gameMaxNum, 8);
    EXPECT_FALSE(d->isReview);
    EXPECT_FLOAT_EQ(d->gameDropSpeedRate, 1.2f);
    EXPECT_EQ(d->reviewTim, 2);
    EXPECT_EQ(h.Invoke(Bridge::Native, TavrelNative::TN_GETSHARELINK, ""), "qorb://share");
    // Whole numbers in any JSON form are taken; a fraction, a number past 32 bits or a text is
    // left out alone, with one line naming each, and the rest of the record is taken.
    Write("online_params.json",
          R"({"vuzudo_data": {"gameMaxNum": 7.0, "ngsTim": 1e2, "rankScope": -0.0, "reviewTim": 2.5,
              "minNgsTim": 1e12, "ngsCount": "3", "gameAdMaxNum": 8, "banner": false}})");
    ::testing::internal::CaptureStderr();
    auto whole = com::tavrel::TavrelAdsInstance::ParseAdData(reply(), base);
    std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->gameMaxNum, 7);
    EXPECT_EQ(whole->ngsTim, 100);
    EXPECT_EQ(whole->rankScope, 0);
    EXPECT_EQ(whole->gameAdMaxNum, 8);
    EXPECT_FALSE(whole->banner);
    EXPECT_EQ(whole->reviewTim, 2);
    EXPECT_EQ(whole->minNgsTim, 90);
    EXPECT_EQ(whole->ngsCount, 3);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    for (const char* named : {"reviewTim: 2.5 is not a whole number", "minNgsTim: 1000000000000.0 is out of range",
                              "ngsCount: \"3\" is not a number"})
        EXPECT_NE(said.find(named), std::string::npos) << named << " in " << said;
    // The record given at the top of the file, or as a JSON text, is read too.
    Write("online_params.json", R"({"ngsTim": 30})");
    EXPECT_EQ(com::tavrel::TavrelAdsInstance::ParseAdData(reply(), base)->ngsTim, 30);
    Write("online_params.json", R"({"vuzudo_data": "{\"ngsTim\": 20}"})");
    EXPECT_EQ(com::tavrel::TavrelAdsInstance::ParseAdData(reply(), base)->ngsTim, 20);
}

TEST_F(HostFixture, LeaderboardKeepsTheBestScoresAndSurvivesABadFile) {
    DesktopHost h = Make();
    auto upload = [&](const std::string& msg) { h.Invoke(Bridge::Native, TavrelNative::TN_UPLOADSCORE, msg); };
    {
        support::FlushLog flushes;
        upload(R"({"category":"CgkI","score":1200})");
        EXPECT_TRUE(flushes.Flushed(dir + "/leaderboard.json")) << "the board is not on the disk; " << flushes.Said();
    }
    upload(R"({"category":"CgkI","score":1200})");  // the same best again
    upload(R"({"category":"","score":0})");         // the leaderboard button's message
    upload(R"({"category":"a"b","score":9000000000})");  // an unescaped name: the score still counts
    upload(R"({"category":"CgkI","score":300})");
    auto scores = h.Leaderboard();
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].score, 9000000000LL);
    EXPECT_EQ(scores[1].score, 1200);
    EXPECT_EQ(scores[2].score, 300);
    h.Invoke(Bridge::Native, TavrelNative::TN_SHOWRANK, R"({    "category": "","timeScope": 0})");
    std::string notice;
    ASSERT_TRUE(h.TakeNotice(notice));
    EXPECT_NE(notice.find("9000000000"), std::string::npos);
    EXPECT_LT(notice.find("9000000000"), notice.find("1200"));
    // A damaged file is kept aside and a new board begins.
    Write("leaderboard.json", "{\"scores\": [1, ");
    EXPECT_TRUE(h.Leaderboard().empty());
    EXPECT_TRUE(std::filesystem::exists(dir + "/leaderboard.json.bad"));
    upload(R"({"category":"CgkI","score":50})");
    EXPECT_EQ(h.Leaderboard().size(), 1u);
}

TEST_F(HostFixture, ShareCopiesTheScreenshotAndTellsWhere) {
    DesktopHost h = Make();
    Write("share.png", "PNGDATA");
    std::string msg = "{    \"text\": \"I made 2048 \\\"wow\\\" qorb://x\",    \"imgPath\": \"" + dir + "/share.png\"}";
    h.Invoke(Bridge::Native, TavrelNative::TN_SHOWSHARE, msg);
    std::string notice;
    ASSERT_TRUE(h.TakeNotice(notice));
    // On the screen the copy goes by its name in the data folder: a whole path seldom fits there.
    const std::string said = "Shared: the screenshot is saved in the data folder as shared/qorb-block-";
    ASSERT_EQ(notice.rfind(said, 0), 0u) << notice;
    EXPECT_EQ(notice.find(dir), std::string::npos) << notice;
    std::string copy = dir + "/" + notice.substr(notice.rfind(' ') + 1);
    std::ifstream in(copy);
    std::string bytes;
    in >> bytes;
    EXPECT_EQ(bytes, "PNGDATA");
    // Unescaped quotes in the text do not lose the picture.
    std::string raw = "{    \"text\": \"say \"hi\",    \"imgPath\": \"" + dir + "/share.png\"}";
    h.Invoke(Bridge::Native, TavrelNative::TN_SHOWSHARE, raw);
    ASSERT_TRUE(h.TakeNotice(notice));
    EXPECT_EQ(notice.rfind(said, 0), 0u) << notice;
    // A missing screenshot is said so.
    h.Invoke(Bridge::Native, TavrelNative::TN_SHOWSHARE, "{    \"text\": \"x\",    \"imgPath\": \"" + dir + "/gone.png\"}");
    ASSERT_TRUE(h.TakeNotice(notice));
    EXPECT_EQ(notice, "Nothing to share: the screenshot was not made.");
}

// The daily reminder on the desktop, in the real game: the one the menu schedules by itself at
// start is noted without a word; one the player asks for (the menu settings' row, the pause
// dialog's control) is noted too, and the player is told in a line that a desktop shows none.
TEST_F(HostFixture, AReminderThePlayerAsksForIsAnsweredOnScreen) {
    DesktopHost h = Make();
    scene::GameAppOptions o;
    o.dataDir = dir;
    o.host = &h;
    o.seed = 3;
    o.storedUser = [](GameUser& u) { u.guideStep = 6; };  // past the tutorial
    scene::GameApp app(o);
    auto logged = [&] {
        std::istringstream lines(Read("notifications.log"));
        int n = 0;
        for (std::string line; std::getline(lines, line);) ++n;
        return n;
    };
    const std::string told = "Reminders cannot be set on the desktop; come back to play any time.";
    std::string notice;
    app.RunFor(2);
    EXPECT_EQ(logged(), 1) << "the menu schedules the reminder at start";
    EXPECT_FALSE(h.TakeNotice(notice)) << notice;

    ASSERT_TRUE(app.Press("MenuPanel.OnSettings"));
    app.RunFor(1);
    ASSERT_TRUE(app.Press("SettingsPanel.OnReminder"));
    app.RunFor(0.2);
    EXPECT_EQ(logged(), 2);
    ASSERT_TRUE(h.TakeNotice(notice));
    EXPECT_EQ(notice, told);

    ASSERT_TRUE(app.Press("SettingsPanel.OnClose"));
    app.RunFor(1);
    ASSERT_TRUE(app.Press("MenuPanel.OnStartGame"));
    app.RunFor(1);
    app.TapBoard(scene::GameApp::CellCentre(4, 0));
    app.RunFor(1);
    ASSERT_TRUE(app.Press("GamePanel.OnPause"));
    app.RunFor(1);
    ASSERT_TRUE(app.Press("PausePanel.RequestLocalNotice"));
    app.RunFor(0.2);
    EXPECT_EQ(logged(), 3);
    ASSERT_TRUE(h.TakeNotice(notice));
    EXPECT_EQ(notice, told);
    EXPECT_FALSE(h.TakeNotice(notice)) << notice;
}

TEST_F(HostFixture, NotificationsAndAnalyticsAreAppendedToTheirFiles) {
    DesktopHost h = Make();
    const std::string note =
        R"({"key":"rozuzo_darez", "content":"Let's play Qorb Block!", "isRepeat":true, "delayTim":82800, "badgeNum":1})";
    h.Invoke(Bridge::Native, TavrelNative::TN_ADD_LOCALNOTICE, note);
    h.Invoke(Bridge::Native, TavrelNative::TN_ADD_LOCALNOTICE, note);
    h.Invoke(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT, "end_once");
    h.Invoke(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT, "star5");
    std::istringstream notes(Read("notifications.log"));
    std::string line;
    int n = 0;
    while (std::getline(notes, line)) {
        auto j = json::Parse(line);
        ASSERT_TRUE(j.has_value()) << line;
        EXPECT_EQ((*j)["key"], "rozuzo_darez");
        EXPECT_EQ((*j)["content"], "Let's play Qorb Block!");
        EXPECT_TRUE(j->contains("due"));
        ++n;
    }
    EXPECT_EQ(n, 2);
    std::string events = Read("analytics.log");
    EXPECT_NE(events.find("\"end_once\""), std::string::npos);
    EXPECT_LT(events.find("end_once"), events.find("star5"));
    // The iOS permission request is answered through the callback queue.
    h.Invoke(Bridge::Native, TavrelNative::TN_REQUEST_LOCALNOTICE, "");
    Bridge b;
    std::string cb;
    ASSERT_TRUE(h.TakeCallback(b, cb));
    EXPECT_EQ(b, Bridge::Native);
    EXPECT_EQ(cb, "4,true");
}
