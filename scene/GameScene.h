#pragma once
// The whole game scene: the two host bridges, the back-key listener, the board with its camera,
// the canvas with every screen, and the screen manager, assembled in the order the game starts:
// the screen manager's start-up (the one-time initialisation, the look-ups and the layout) runs
// before any panel is shown and before the board's first frame reads the user record.
#include "engine/Engine.h"
#include "scene/Board.h"
#include "scene/Panels.h"

namespace scene {

struct GameSceneParts {
    BoardParts board;
    PanelSet panels;
    engine::Ref<engine::Object> canvas;
};

// Builds the scene into `w` (as World::LoadScene's build step).
void BuildGameScene(engine::World& w);
// The same, returning what it made.
GameSceneParts BuildGameSceneParts(engine::World& w);

}  // namespace scene
