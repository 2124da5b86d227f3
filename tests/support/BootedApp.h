#pragma once
// The whole game booted headless through scene::GameApp: the one way the tests that play the real
// scene start it, and what they do with it. Starting play from the menu, gestures on board cells,
// the hammer through its dialog, reading the board, the screens and the calls to the host. Sounds
// go to the engine's null audio backend, which counts them.
//
//   class HammerTest : public support::BootedApp {};
//   TEST_F(HammerTest, ...) {
//       BootSaved(6, support::SmallBoard());   // past the tutorial, a saved board
//       Start();                                // the menu's start, the start tap, play runs
//       OpenHammerDialog();
//   }
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "engine/Engine.h"
#include "host/RecordingHost.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"
#include "screens/MenuPanel.h"
#include "screens/UIManager.h"
#include "support/Boards.h"

namespace support {

class BootedApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh game (the one before ends first) with `options`, its first frame stepped.
    void Boot(scene::GameAppOptions options);
    // The record at tutorial step `step` with the saved board `cells` and `more`'s edits, on a
    // screen of `width` × `height` pixels, seeded 4242.
    void BootSaved(int step, std::vector<BlockInfo> cells = {}, Record more = {}, int width = 720, int height = 1280);

    // ---- starting play
    // The menu's start control, then the start tap on the board; returns once the tap is given
    // (play runs half a second later).
    void TapToStart();
    // The menu's start control; once the tutorial is over also the start tap, until play runs.
    void Start();

    // ---- what is shown
    UIManager* ui() const { return UIManager::selfInstance; }
    GameUser* user() const { return GameUser::Instance(); }
    GameMain* driver() const { return GameMain::main; }
    GamePanel* game() const { return ui()->gamePanel.Get(); }
    static bool Shown(const engine::Object* o) { return o && o->ActiveInHierarchy(); }
    static bool Shown(const engine::Component* c) { return c && c->object()->ActiveInHierarchy(); }
    static bool Shown(const engine::Ref<engine::Object>& o) { return Shown(o.Get()); }
    template <class T>
    static bool Shown(const engine::Ref<T>& r) {
        return Shown(static_cast<const engine::Component*>(r.Get()));
    }
    // The driver runs the game (the in-game panel may still hold it paused).
    bool Running() const { return driver() && driver()->status == PLAYSTATUS::RUN; }
    // The game runs and nothing holds it paused.
    bool Playing() const { return Running() && !user()->IsGamePause; }

    // ---- the board
    // The newest block on the board (the one that takes the touches), or null.
    static Block* Newest() { return Block::Of(Block::LastChild()); }
    // The falling block (not settled), or null.
    Block* Falling() const;
    // Blocks under the block parent that are not going away.
    int LiveBlocks() const;
    // Children of the block parent, going away or not.
    std::size_t BlockChildren() const;
    // The label of the block in [row, lane], "" for an empty cell.
    static std::string At(int row, int lane);
    // Cells holding a block.
    static int Occupied();
    static Block* B(const engine::Object* go) { return Block::Of(go); }
    static float LaneX(int lane) { return GetPosition::AllTrans[0][lane].x; }
    // The preview: a number per slot, 0 for a hidden slot; the next spawn takes it.
    static void SetPreview(int slot1, int slot2);
    // Lets the resolver settle the board (nothing merging, dropping or sliding in).
    void Settle(double maxSeconds = 5);

    // ---- gestures on the board's cells
    void Tap(int row, int lane) { app->TapBoard(scene::GameApp::CellCentre(row, lane)); }
    void SwipeLeft() { app->SwipeBoard(scene::GameApp::CellCentre(4, 3), scene::GameApp::CellCentre(4, 1)); }
    void SwipeRight() { app->SwipeBoard(scene::GameApp::CellCentre(4, 2), scene::GameApp::CellCentre(4, 4)); }
    void SwipeDown() { app->SwipeBoard(scene::GameApp::CellCentre(2, 2), scene::GameApp::CellCentre(5, 2)); }

    // ---- the hammer
    // The hammer button, until its dialog is shown.
    void OpenHammerDialog();
    // The dialog's control `handler`, until the game plays again.
    void UseHammer(const std::string& handler = "HammerPanel.OnVideoHammer");

    // ---- sounds and the host
    // Times the sound `name` was played since the test began.
    static int Plays(const std::string& name);
    // The calls the game made to the recording host behind the bridges.
    std::vector<host::RecordingHost::Call> CallsOf(host::Bridge b, int code) const;
    std::size_t Calls(host::Bridge b, int code) const { return CallsOf(b, code).size(); }
    // The message of the last such call, "" when there was none.
    std::string LastMessage(host::Bridge b, int code) const;

    std::unique_ptr<scene::GameApp> app;

private:
    host::RecordingHost* recording_ = nullptr;
};

}  // namespace support
