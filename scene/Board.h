#pragma once
// The board part of the game scene: the world-space board root with its 48 cell markers, the
// block parent (touch detector and resolver), the fly-up parent, the pool parent, the preview
// slots, the tutorial masks, the celebration effect, the block and fly-up templates and the
// camera. The game scene adds the canvas, binds the score displays to the driver, and hands the
// board root to the screen manager's layout.
#include "engine/Engine.h"

class GameMain;
class GetPosition;
class MoveControl;
class TouchBase;

namespace scene {

struct BoardOptions {
    // Make the main camera (orthographic size 9, at the origin). A scene that brings its own
    // camera turns this off.
    bool withCamera = true;
};

struct BoardParts {
    engine::Object* root = nullptr;         // "Game": the board root, world space
    engine::Object* cells = nullptr;        // parent of the 48 cell markers
    engine::Object* blocks = nullptr;       // the block parent; its frame is the board frame
    engine::Object* scores = nullptr;       // parent of the score fly-ups
    engine::Object* pool = nullptr;         // parent of the pooled blocks (inactive)
    engine::Object* nextBlock1 = nullptr;   // preview slots
    engine::Object* nextBlock2 = nullptr;
    engine::Object* templates = nullptr;    // inactive root of the templates
    engine::Object* blockTemplate = nullptr;
    engine::Object* scoreTemplate = nullptr;
    engine::Object* celebration = nullptr;  // Texiao
    engine::Camera* camera = nullptr;
    GameMain* driver = nullptr;
    GetPosition* board = nullptr;
    MoveControl* resolver = nullptr;
    TouchBase* touch = nullptr;
};

// Where the board root stands in the authored layout: row 0 then lies at the spawn height 3.3.
inline constexpr engine::Vec3 kBoardRootPosition{0, -1.25f, 0};
// Height of the preview slots and their caption in the board frame (row 0 is at 4.55, the
// frame's top edge at 5.35).
inline constexpr float kPreviewY = 6.15f;

// The room a block's number may take on its 1.2-unit tile, clear of the rim and the corners.
inline constexpr engine::Vec2 kBlockLabelBox{1.04f, 0.92f};

BoardParts BuildBoard(engine::World& world, const BoardOptions& options = {});

}  // namespace scene
