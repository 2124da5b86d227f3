#include "scene/GameScene.h"

#include "bridge/TavrelAdsInstance.h"
#include "bridge/TavrelNativeInstance.h"
#include "persistence/InitScript.h"
#include "scene/DailyScene.h"
#include "scene/EffectsScene.h"
#include "scene/HowToPlayScene.h"
#include "screens/HowToPlayPanel.h"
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
    w.ui().focusColor = kit::Theme::Gold;  // the ring around the control the keys reach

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
    parts.panels.layout.GameGo = gameGo;
    parts.panels.layout.up = up;
    UIPanels& panels = parts.panels.panels;

    // The screens that come with the menu: the daily reward list with the star counter, and the
    // how-to-play page over everything the menu and the settings screen open it from.
    AddDailyToMenu(w, panels.meunPanel.Get());
    panels.howToPlayPanel = BuildHowToPlay(w, canvas);
    BuildEffects(w, parts.board.camera);

    engine::Object* uiGo = w.CreateObject("UIManager");
    uiGo->SetActive(false);
    auto* ui = uiGo->AddComponent<UIManager>();
    ui->startUp = &InitScript::InitAll;
    // The hammer, milestone and rating dialogs with the celebration, and the tutorial's hints.
    BuildTutorialAndDialogs(w, canvas, panels, parts.board.driver, panels.gamePanel.Get());
    // The manager takes every panel and layout object the builders made, as they made them.
    ui->canvas = parts.panels.canvas;
    static_cast<UIPanels&>(*ui) = panels;
    static_cast<UILayout&>(*ui) = parts.panels.layout;
    uiGo->SetActive(true);  // the start-up

    ShowSoundIcons(parts.panels, parts.board.driver);
    canvas->SetActive(true);  // the menu shows
    return parts;
}

}  // namespace scene
