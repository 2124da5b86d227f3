#pragma once
// A game booted headless through GameApp, past the tutorial, with the helpers the screen tests
// share: starting a game through the menu and the start tap, counting sounds and host calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "bridge/TavrelAds.h"
#include "bridge/TavrelNative.h"
#include "engine/Engine.h"
#include "host/RecordingHost.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/GamePanel.h"
#include "board/RevivePanel.h"
#include "screens/EndPanel.h"
#include "screens/MenuPanel.h"
#include "screens/PausePanel.h"
#include "screens/ReStartPanel.h"
#include "screens/RestartPanel.h"
#include "screens/SettingsPanel.h"
#include "screens/UIManager.h"

namespace screens_test {

using com::tavrel::TavrelAds;
using com::tavrel::TavrelNative;
using host::Bridge;

inline scene::GameAppOptions Options(std::function<void(GameUser&)> user = {}) {
    scene::GameAppOptions o;
    o.platform = engine::RuntimePlatform::Android;
    o.seed = 12345;
    o.storedUser = [user](GameUser& u) {
        u.guideStep = 6;  // past the tutorial
        if (user) user(u);
    };
    return o;
}

class ScreensTest : public ::testing::Test {
protected:
    void Boot(scene::GameAppOptions o = Options()) {
        app.reset();
        o.host = &host;
        host.SetReply(Bridge::Native, TavrelNative::TN_GETLANGUAGE, o.language);
        app = std::make_unique<scene::GameApp>(std::move(o));
        app->Step();
    }
    void SetUp() override { engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>()); }
    void TearDown() override { app.reset(); }

    UIManager* ui() { return UIManager::selfInstance; }
    GameUser* user() { return GameUser::Instance(); }
    GameMain* driver() { return GameMain::main; }
    bool Shown(engine::Component* c) { return c && c->object()->ActiveInHierarchy(); }
    template <class T>
    bool Shown(const engine::Ref<T>& r) { return r && r->object()->ActiveInHierarchy(); }
    bool Running() { return driver() && driver()->status == PLAYSTATUS::RUN; }
    int Plays(const std::string& sound) {
        auto* n = engine::Audio::Null();
        if (!n) return 0;
        auto it = n->playCount.find(sound);
        return it == n->playCount.end() ? 0 : it->second;
    }
    std::size_t Calls(Bridge b, int code) { return host.CountOf(b, code); }
    std::string LastMessage(Bridge b, int code) {
        auto calls = host.CallsOf(b, code);
        return calls.empty() ? std::string{} : calls.back().msg;
    }
    int BlocksOnBoard() {
        int n = 0;
        for (auto& row : GetPosition::AllGO)
            for (auto& c : row) n += c ? 1 : 0;
        return n;
    }
    std::size_t BlockChildren() { return driver() && driver()->BlockPar ? driver()->BlockPar->ChildCount() : 0; }

    // From the menu through the start control and the start tap, until play runs.
    void StartGame() {
        ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
        ASSERT_TRUE(app->RunUntil([&] { return GamePanel::IsTap || (ui()->meunPanel->oldGameMask && ui()->meunPanel->oldGameMask->activeSelf()); }, 2.0));
        app->TapBoard(scene::GameApp::CellCentre(4, 0));
        app->RunFor(0.6);
    }

    host::RecordingHost host;
    std::unique_ptr<scene::GameApp> app;
};

// A stored board whose lanes 2 and 3 are full from row 1 to row 7 with numbers no spawn can
// merge with: the next block lands in row 0 and the game is lost.
inline void FullMiddleLanes(GameUser& u) {
    u.LocalAllGOInfo.clear();
    for (int row = 1; row < 8; ++row)
        for (int lane = 2; lane <= 3; ++lane) {
            BlockInfo b;
            b.localPosition = scene::GameApp::CellCentre(row, lane);
            b.num = (row + lane) % 2 ? "1024" : "2048";
            b.x = row;
            b.y = lane;
            u.LocalAllGOInfo.push_back(b);
        }
    u.MyScorce = 120;
    u.bestRecord = 900;
    // The largest number of the saved game, so that no milestone dialog is due when play resumes.
    u.curMaxNum = 2048;
}

}  // namespace screens_test
