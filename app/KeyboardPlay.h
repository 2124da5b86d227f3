#pragma once
// Keyboard play for the window app: where the arrow keys' swipes start. The newest block on the
// board receives every touch; while it still takes gestures it is the falling block (or the
// leader of a falling pair), and the swipe starts on it, as a player's finger would.
#include <optional>

#include "board/Block.h"
#include "board/GameMain.h"
#include "engine/Engine.h"

namespace keyboard_play {

inline std::optional<engine::Vec2> FallingBlockOnScreen(engine::World& world) {
    engine::Camera* cam = world.mainCamera();
    GameMain* gm = GameMain::main;
    engine::Object* par = gm ? gm->BlockPar.Get() : nullptr;
    // A screen with controls for the keys (a dialog, the menu) takes the arrows itself.
    if (!cam || !par || par->ChildCount() == 0 || world.ui().TakesKeys()) return std::nullopt;
    engine::Object* last = par->GetChild(par->ChildCount() - 1);
    Block* b = last ? last->GetComponent<Block>() : nullptr;
    if (!b || !last->ActiveInHierarchy() || b->IsTouch) return std::nullopt;
    return cam->WorldToScreenPoint(last->position()).xy();
}

// The stroke of a keyboard swipe: one world unit, well past what the block takes for a tap.
inline float StrokePixels(engine::World& world) {
    engine::Camera* cam = world.mainCamera();
    return cam ? cam->PixelsPerUnit() : 60.0f;
}

}  // namespace keyboard_play
