#include "scene/GameScene.h"

#include "bridge/TavrelAdsInstance.h"
#include "bridge/TavrelNativeInstance.h"
#include "persistence/InitScript.h"
#include "scene/DailyScene.h"
#include "scene/EffectsScene.h"
#include "scene/HowToPlayScene.h"
#include "scene/PanelsKit.h"
#include "scene/TutorialScene.h"
#include "screens/EndPanel.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/MenuPanel.h"
#include "screens/PausePanel.h"
#include "screens/RestartPanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingsPanel.h"
#include "screens/UIManager.h"

namespace scene {

void BuildGameScene(engine::World& w) { BuildGameSceneParts(w); }

GameSceneParts BuildGameSceneParts(engine::World& w) {
    GameSceneParts parts;

    // The bridges keep themselves over scene loads; a second copy removes itself.
    w.CreateObject("TavrelNativeInstance")->AddComponent<com::tavrel::TavrelNativeInstance>();
    w.CreateObject("TavrelAdsInstance")->AddComponent<com::tavrel::TavrelAdsInstance>();
    w.CreateObject("KeyBoardListener")->AddComponent<KeyBoardListener>();

    parts.board = BuildBoard(w);
    engine::Object* gameGo = parts.board.root;

    // The mark of the board's top edge, above the preview; the layout moves it with the board.
    engine::Object* up = w.CreateObject("up", gameGo);
    up->SetLocalPosition({0, 7.05f, 0});

    // The canvas waits hidden until the screen manager has started.
    engine::Object* canvas = BuildCanvas(w);
    canvas->SetActive(false);
    parts.canvas = canvas;
    BoardHooks hooks{gameGo, parts.board.blocks, parts.board.driver};
    parts.panels = BuildPanels(w, canvas, hooks);
    parts.panels.up = up;

    // The screens that come with the menu: the daily reward list with the star counter, and the
    // how-to-play page over everything the menu and the settings screen open it from.
    AddDailyToMenu(w, parts.panels.menu.Get());
    BuildHowToPlay(w, canvas);
    BuildEffects(w, parts.board.camera);

    engine::Object* uiGo = w.CreateObject("UIManager");
    uiGo->SetActive(false);
    auto* ui = uiGo->AddComponent<UIManager>();
    ui->startUp = &InitScript::InitAll;
    const PanelSet& p = parts.panels;
    ui->canvas = p.canvas;
    ui->meunPanel = p.menu;
    ui->gamePanel = p.game;
    ui->pausePanel = p.pause;
    ui->restartPanel = p.restart;
    ui->revivePanel = p.revive;
    ui->endPanel = p.end;
    ui->settingsPanel = p.settings;
    ui->TopGO = p.topGO;
    ui->GameGo = gameGo;
    ui->HammerBtn = p.hammerBtn;
    ui->RestartBtn = p.restartBtn;
    ui->up = up;
    // The hammer, milestone and rating dialogs with the celebration, and the tutorial's hints.
    BuildTutorialAndDialogs(w, canvas, ui, parts.board.driver, p.game.Get());
    uiGo->SetActive(true);  // the start-up

    ShowSoundIcons(parts.panels, parts.board.driver);
    canvas->SetActive(true);  // the menu shows
    return parts;
}

}  // namespace scene
