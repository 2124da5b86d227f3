#pragma once
// One game booted headless through GameApp, with the record a test asks for, and the helpers the
// tutorial, hammer and dialog tests share: starting play from the menu, gestures on board cells,
// reading the board.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "bridge/TavrelAds.h"
#include "bridge/TavrelNative.h"
#include "engine/Engine.h"
#include "host/RecordingHost.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/BigNumPanel.h"
#include "screens/EndPanel.h"
#include "screens/PausePanel.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"
#include "screens/MenuPanel.h"
#include "screens/RatePanel.h"
#include "screens/UIManager.h"

namespace tutorial_test {

using com::tavrel::TavrelAds;
using com::tavrel::TavrelNative;
using engine::Vec2;
using host::Bridge;
using scene::GameApp;

// A saved board cell at the centre of [row, lane].
inline BlockInfo Cell(int row, int lane, const std::string& num) {
    BlockInfo b;
    b.localPosition = GameApp::CellCentre(row, lane);
    b.num = num;
    b.x = row;
    b.y = lane;
    return b;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>()); }
    void TearDown() override { app.reset(); }

    // Boots with a stored record: the tutorial at `step`, the saved board `cells`.
    void Boot(int step, std::vector<BlockInfo> cells = {}, std::function<void(GameUser&)> more = {},
              int width = 720, int height = 1280) {
        scene::GameAppOptions o;
        o.seed = 4242;
        o.screenWidth = width;
        o.screenHeight = height;
        o.storedUser = [step, cells, more](GameUser& u) {
            u.guideStep = step;
            u.LocalAllGOInfo = cells;
            if (more) more(u);
        };
        app = std::make_unique<GameApp>(std::move(o));
        app->Step();
    }

    // The menu's start; with the tutorial over, also the start tap, until play runs.
    void Start() {
        ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
        ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->gamePanel) && !Shown(ui()->meunPanel); }, 2.0));
        if (user()->guideStep > 5) {
            ASSERT_TRUE(app->RunUntil([&] { return ui()->meunPanel->oldGameMask && ui()->meunPanel->oldGameMask->activeSelf(); }, 1.0));
            app->TapBoard(GameApp::CellCentre(4, 0));
            app->RunFor(0.6);
            ASSERT_TRUE(Running());
        }
        app->Step();
    }

    UIManager* ui() { return UIManager::selfInstance; }
    GameUser* user() { return GameUser::Instance(); }
    GameMain* driver() { return GameMain::main; }
    GamePanel* game() { return ui()->gamePanel.Get(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& r) { return r && r->object()->ActiveInHierarchy(); }
    static bool Shown(const engine::Ref<engine::Object>& o) { return o && o->ActiveInHierarchy(); }
    bool Running() { return driver() && driver()->status == PLAYSTATUS::RUN && !user()->IsGamePause; }

    // The newest block on the board (the one that takes the touches), or null.
    Block* Newest() { return Block::Of(Block::LastChild()); }
    // The falling block (not settled), or null.
    Block* Falling() {
        for (auto& ch : driver()->BlockPar->children())
            if (Block* b = Block::Of(ch.get()); b && !ch->destroyPending() && !b->IsTouch) return b;
        return nullptr;
    }
    int LiveBlocks() {
        int n = 0;
        for (auto& ch : driver()->BlockPar->children()) n += !ch->destroyPending() && Block::Of(ch.get()) ? 1 : 0;
        return n;
    }
    static std::string At(int row, int lane) {
        engine::Object* o = GetPosition::AllGO[row][lane].Get();
        return o ? Block::LabelOf(o) : std::string();
    }
    static int Occupied() {
        int n = 0;
        for (auto& row : GetPosition::AllGO)
            for (auto& c : row) n += c ? 1 : 0;
        return n;
    }

    void Tap(int row, int lane) { app->TapBoard(GameApp::CellCentre(row, lane)); }
    void SwipeLeft() { app->SwipeBoard(GameApp::CellCentre(4, 3), GameApp::CellCentre(4, 1)); }
    void SwipeRight() { app->SwipeBoard(GameApp::CellCentre(4, 2), GameApp::CellCentre(4, 4)); }
    void SwipeDown() { app->SwipeBoard(GameApp::CellCentre(2, 2), GameApp::CellCentre(5, 2)); }

    // The hammer button, until its dialog is shown; then the dialog's control `handler`, until the
    // game runs again.
    void OpenHammerDialog() {
        ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
        ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->hammerPanel); }, 0.5));
        app->RunFor(0.3);
    }
    void UseHammer(const std::string& handler = "HammerPanel.OnVideoHammer") {
        ASSERT_TRUE(app->Press(handler));
        ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->hammerPanel) && Running(); }, 2.0));
        app->Step();
    }

    std::vector<host::RecordingHost::Call> CallsOf(Bridge b, int code) { return app->recorder()->CallsOf(b, code); }
    // Lets the resolver settle the board (nothing merging, dropping or sliding in).
    void Settle(double maxSeconds = 5) {
        app->RunUntil([] { return !MoveControl::isMergeing && MoveControl::blockMoveList.empty() && !Block::IsNew1 && !Block::IsNew2; },
                      maxSeconds);
        app->Step();
    }

    std::unique_ptr<GameApp> app;
};

}  // namespace tutorial_test
