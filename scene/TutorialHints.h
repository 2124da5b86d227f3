#pragma once
// The tutorial's look on the board: the hint hands and arrows of the in-game panel (Hand,
// Arrow, Hand1, Arrow1, Hand2, Hand3, Arrow3, Hand4, Arrow4), the dimming masks of the game
// driver and the mask over the in-game panel's controls.
//
// The hands are world objects: their animations lead to world points, so they stay with the
// board whatever the screen. Each hand's origin is its fingertip (a ring marks the touch there);
// the arrows show the gesture beside it. The tap hint of step 2 stands on lane 2 of the board
// and moves with it.
#include "engine/Engine.h"

class GamePanel;
class GameMain;

namespace scene {

// Sorting order of the hints: over the blocks, the masks and the fly-ups.
inline constexpr int kGuideHintOrder = 12;

// Puts the hints on `gp` (hints it had before are removed) and lays out the masks of `gm`.
void BuildGuideHints(engine::World& w, GamePanel* gp, GameMain* gm);

}  // namespace scene
