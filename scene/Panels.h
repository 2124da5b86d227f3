#pragma once
// The canvas and every screen of the game's flow: the menu, the in-game panel, the pause dialog,
// both restart dialogs, the result screen, the revive offer and the settings screen, each bound
// to its handlers (every control's `handlerName` is "Class.Handler").
//
// Drawing order is the order of the canvas's children, first at the back:
//   GamePanel, MenuPanel, EndPanel, PausePanel, RestartPanel, ReStartPanel, RevivePanel,
//   SettingsPanel
// Screens added later go after these (AddScreen), so that they show over what opens them.
#include "engine/Engine.h"
#include "screens/UIManager.h"

class GameMain;

namespace scene {

// What the panels need from the board: the board's world-space root (moved by the layout), the
// parent of the blocks (shown when a game starts) and the game driver, whose score displays,
// sound icons and tutorial mask live on the in-game panel.
struct BoardHooks {
    engine::Object* gameGo = nullptr;
    engine::Object* blockPar = nullptr;
    GameMain* gameMain = nullptr;
};

// What the panels' builder makes: the canvas, the panels and the layout objects the screen
// manager takes whole, and the mask over the board before the start tap.
struct PanelSet {
    engine::Ref<engine::Canvas> canvas;
    UIPanels panels;
    UILayout layout;
    engine::Ref<engine::Object> oldGameMask;
};

// The canvas object (sorted over the world), empty.
engine::Object* BuildCanvas(engine::World& w);
// Every panel on `canvas`, bound to its handlers; the menu is the only one shown. The dialogs
// built later (hammer, milestone, rating, how-to-play) are added to its `panels`.
PanelSet BuildPanels(engine::World& w, engine::Object* canvas, const BoardHooks& board);
// Puts a screen built later on the canvas, over the panels above.
void AddScreen(engine::Object* canvas, engine::Object* screen);

// Gives the game driver the sound icons and shows on every sound switch the icon that matches
// the sound setting (called once the setting has been loaded).
void ShowSoundIcons(const PanelSet& set, GameMain* gm);

}  // namespace scene
