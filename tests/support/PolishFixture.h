#pragma once
// The whole game booted headless through GameApp, past the tutorial, with the board's preview
// set by the test so that the next spawn is known.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/UIManager.h"

namespace polish_test {

using engine::Object;
using engine::Vec2;

class PolishTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>()); }
    void TearDown() override { app.reset(); }

    void Boot(std::function<void(GameUser&)> user = {}) {
        scene::GameAppOptions o;
        o.seed = 12345;
        o.storedUser = [user](GameUser& u) {
            u.guideStep = 6;
            if (user) user(u);
        };
        app = std::make_unique<scene::GameApp>(std::move(o));
        app->Step();
    }

    // The preview: a number per slot, 0 for a hidden slot.
    static void SetPreview(int slot1, int slot2) {
        GetPosition* gp = GetPosition::MyselfInstance;
        ASSERT_NE(gp, nullptr);
        auto set = [](Object* s, int n) {
            s->SetActive(n != 0);
            if (n) Block::SetLabel(s, std::to_string(n));
        };
        set(gp->nextBlock1.Get(), slot1);
        set(gp->nextBlock2.Get(), slot2);
    }

    // From the menu's start control through the start tap; returns once the tap is given (play
    // runs half a second later).
    void TapToStart() {
        ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
        MenuPanel* menu = UIManager::selfInstance->meunPanel.Get();
        ASSERT_TRUE(app->RunUntil([&] { return menu->oldGameMask && menu->oldGameMask->activeSelf(); }, 2.0));
        app->TapBoard(scene::GameApp::CellCentre(4, 0));
        ASSERT_TRUE(GamePanel::IsTap);
    }

    static Block* B(const Object* go) { return Block::Of(go); }
    static float LaneX(int lane) { return GetPosition::AllTrans[0][lane].x; }

    std::unique_ptr<scene::GameApp> app;
};

}  // namespace polish_test
