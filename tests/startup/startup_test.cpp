#include "support/Boards.h"
#include "support/FreshProcess.h"
#include "bridge/TavrelNative.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"
#include "persistence/Localization.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"
#include "presentation/AudioSystem.h"

namespace {

using com::tavrel::TavrelNative;
using StartUp = FreshProcess;

TEST_F(StartUp, InitAllPreparesEverythingOnceInOrder) {
    engine::Application::platform = engine::RuntimePlatform::Android;
    // The record is read with the storage key in place: a record an earlier run stored under it
    // is found.
    Storage::Init(GameSettings::Get().storageSalt);
    GameUser::Instance()->MyScorce = 321;
    GameUser::Save();
    Restart();
    engine::Application::multiTouchEnabled = false;
    engine::Application::targetFrameRate = 30;
    host->SetReply(host::Bridge::Native, TavrelNative::TN_GETLANGUAGE, "ko_KR");
    InitScript::InitAll();
    InitScript::InitAll();

    EXPECT_TRUE(engine::Application::multiTouchEnabled);
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    EXPECT_EQ(Storage::iemi, GameSettings::Get().storageSalt + GameSettings::Get().storageSalt);
    EXPECT_EQ(Localization::getInstance()->curIndex, Localization::Korean);
    EXPECT_EQ(AudioSystem::allMusic.size(), 6u);
    EXPECT_EQ(GameUser::Instance()->MyScorce, 321);
    EXPECT_FALSE(InitScript::isLoginGameCenter);
    // One language query, then the host's initialisation with its text from the settings.
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(host->calls()[0].code, TavrelNative::TN_GETLANGUAGE);
    EXPECT_EQ(host->calls()[1].code, TavrelNative::TN_INIT);
    EXPECT_EQ(host->calls()[1].msg, GameSettings::Get().tnInitText);
}

TEST_F(StartUp, PlatformDecidesTheSignInFlagAndTheInitCall) {
    engine::Application::platform = engine::RuntimePlatform::IPhone;
    InitScript::InitAll();
    EXPECT_TRUE(InitScript::isLoginGameCenter);
    EXPECT_EQ(host->CountOf(host::Bridge::Native, TavrelNative::TN_INIT), 0u);

    engine::classwide::ResetAll();
    engine::Application::platform = engine::RuntimePlatform::Desktop;
    host->ClearCalls();
    InitScript::InitAll();
    EXPECT_FALSE(InitScript::isLoginGameCenter);
    EXPECT_EQ(host->CountOf(host::Bridge::Native, TavrelNative::TN_INIT), 0u);
}

// Stores the game when the application goes to the background, as the game driver does.
struct StoresOnPause : engine::ComponentOf<StoresOnPause> {
    void OnApplicationPause(bool paused) override {
        if (paused) GameUser::Save();
    }
};

// One run plays and is sent to the background, then ended; the next run finds the board,
// scores, tutorial step and sound setting as they were.
TEST_F(StartUp, AGameSavedByOneRunIsRestoredByTheNext) {
    InitScript::InitAll();
    world->CreateObject("driver")->AddComponent<StoresOnPause>();
    GameUser* u = GameUser::Instance();
    u->guideStep = 6;
    u->MyScorce = 1234;
    u->bestRecord = 99999;
    for (int lane = 0; lane < 3; ++lane) u->LocalAllGOInfo.push_back(support::Cell(7, lane, std::to_string(4 << lane)));
    AudioSystem::SwitchSound(false);
    world->SendApplicationPause(true);

    Kill();
    EXPECT_EQ(GameUser::Instance()->MyScorce, 0);
    InitScript::InitAll();
    const GameUser& r = *GameUser::Instance();
    EXPECT_EQ(r.guideStep, 6);
    EXPECT_EQ(r.MyScorce, 1234);
    EXPECT_EQ(r.bestRecord, 99999);
    ASSERT_EQ(r.LocalAllGOInfo.size(), 3u);
    EXPECT_EQ(r.LocalAllGOInfo[1].num, "8");
    EXPECT_EQ(r.LocalAllGOInfo[1].y, 1);
    EXPECT_FALSE(AudioSystem::isSound);

    // Tampering with the saved file starts the next run fresh, with the old text kept aside.
    Restart();
    {
        std::string file = ReadFile(prefsPath());
        const std::string score = R"(MyScorce\":1234)";
        auto pos = file.find(score);
        ASSERT_NE(pos, std::string::npos) << file;
        file.replace(pos + score.size() - 4, 1, "9");
        std::ofstream(prefsPath(), std::ios::trunc) << file;
    }
    engine::PlayerPrefs::Open(prefsPath());
    InitScript::InitAll();
    EXPECT_EQ(GameUser::Instance()->MyScorce, 0);
    EXPECT_EQ(GameUser::Instance()->guideStep, 0);
    ASSERT_FALSE(GameUser::lastKeptCopy.empty());
    EXPECT_NE(ReadFile(GameUser::lastKeptCopy).find("\"MyScorce\":9234"), std::string::npos);
}

}  // namespace
