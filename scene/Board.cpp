/*
 * Builds the board's object tree in world space and hands back pointers to its parts. One helper
 * makes the block shape for both the template and the two preview slots, and another turns lane
 * and row ranges into mask rectangles. Positions inside the board are relative to the root, so the
 * whole board moves with it. The objects are created first, and the references that GetPosition
 * and GameMain hold to them are filled in at the end.
 */
#include "scene/Board.h"

#include <string>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "presentation/FitLabel.h"
#include "presentation/TouchBase.h"
#include "scene/BoardPictures.h"

namespace scene {
namespace {
using engine::Object;
using engine::Vec2;
using engine::Vec3;

constexpr float kPitch = 1.3f;
constexpr float kLane0X = -3.25f;
constexpr float kRow0Y = 4.55f;

// Sorting orders of the board's layers.
constexpr int kBackingOrder = -20;
constexpr int kCellOrder = -10;
constexpr int kBlockOrder = 0;
constexpr int kLabelOrder = 1;
constexpr int kHighlightOrder = 2;
// Above blocks, numbers and highlights, so that a mask dims them too, but below the fly-ups and
// the burst.
constexpr int kMaskOrder = 5;
constexpr int kFlyUpOrder = 8;
constexpr int kBurstOrder = 9;

// A zero `size` leaves the picture at its own pixel size, so a 120 pixel tile covers 1.2 units.
// Stretched pictures pass their size in units.
engine::SpriteRenderer* AddSprite(Object* o, engine::Sprite s, int order, Vec2 size = {0, 0}) {
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite = std::move(s);
    sr->sortingOrder = order;
    sr->size = size;
    return sr;
}

// A block-shaped object: picture, label as its first child, highlight as its second.
Object* MakeBlockShape(engine::World& w, const std::string& name, Object* parent) {
    Object* o = w.CreateObject(name, parent);
    AddSprite(o, BlockPictures().front(), kBlockOrder);
    Object* label = w.CreateObject("Label", o);
    auto* text = label->AddComponent<engine::TextMesh>();
    text->text = "2";
    text->fontSize = 40;
    text->characterSize = 0.016f;
    text->sortingOrder = kLabelOrder;
    text->color = engine::Color::White();
    // The number keeps clear of the tile's rim and rounded corners.
    auto* fit = label->AddComponent<FitLabel>();
    fit->box = kBlockLabelBox;
    fit->stackDigits = true;
    // Comes last because the fit depends on the text, the font size and the box set above.
    fit->Refit();
    Object* highlight = w.CreateObject("Highlight", o);
    AddSprite(highlight, HighlightPicture(), kHighlightOrder);
    highlight->SetActive(false);
    return o;
}

// A dimming mask over lanes [lane0, lane1] and rows [row0, row1] of the board.
Object* MakeMask(engine::World& w, const std::string& name, Object* parent, int lane0, int lane1, int row0, int row1) {
    Object* o = w.CreateObject(name, parent);
    // Edges lie half a pitch beyond the outer cell centres, so the mask covers whole grid squares.
    // Lanes 0 to 1 run from -3.9 to -1.3, which gives a width of 2.6 centred on -2.6.
    float left = kLane0X + kPitch * lane0 - kPitch / 2, right = kLane0X + kPitch * lane1 + kPitch / 2;
    float top = kRow0Y - kPitch * row0 + kPitch / 2, bottom = kRow0Y - kPitch * row1 - kPitch / 2;
    o->SetLocalPosition({(left + right) / 2, (top + bottom) / 2, 0});
    AddSprite(o, MaskPicture(), kMaskOrder, {right - left, top - bottom});
    o->SetActive(false);
    return o;
}
}  // namespace

BoardParts BuildBoard(engine::World& w, const BoardOptions& options) {
    BoardParts p;

    if (options.withCamera) {
        Object* camObj = w.CreateObject("Main Camera");
        camObj->SetLocalPosition({0, 0, -10});
        p.camera = camObj->AddComponent<engine::Camera>();
        p.camera->orthographicSize = 9;
        p.camera->backgroundColor = engine::Color::Rgb(0x121622);
        w.SetMainCamera(p.camera);
    }

    // Templates wait under an inactive root, so that their components never wake.
    p.templates = w.CreateObject("BoardTemplates");
    p.templates->SetActive(false);
    p.blockTemplate = MakeBlockShape(w, "BlockPer", p.templates);
    // Only the template carries a Block; the preview slots share its shape but are plain pictures.
    p.blockTemplate->AddComponent<Block>();
    p.scoreTemplate = w.CreateObject("ScorePer", p.templates);
    {
        auto* text = p.scoreTemplate->AddComponent<engine::TextMesh>();
        text->text = "+2";
        text->fontSize = 40;
        text->characterSize = 0.012f;
        text->color = engine::Color::Rgb(0xFFE27A);
        text->sortingOrder = kFlyUpOrder;
        // Switched off itself as well, not just through its parent, unlike the block template.
        p.scoreTemplate->SetActive(false);
    }

    p.root = w.CreateObject("Game");
    p.root->SetLocalPosition(kBoardRootPosition);
    p.board = p.root->AddComponent<GetPosition>();
    p.driver = p.root->AddComponent<GameMain>();

    Object* backing = w.CreateObject("BoardBacking", p.root);
    // The grid measures 7.8 by 10.4 units, so the backing shows a rim of 0.15 on each side.
    AddSprite(backing, BoardBacking(), kBackingOrder, {8.1f, 10.7f});

    p.cells = w.CreateObject("TransPar", p.root);
    for (int row = 0; row < GetPosition::kRows; ++row)
        for (int lane = 0; lane < GetPosition::kLanes; ++lane) {
            // The name holds the row first, then the lane: "Cell25" is row 2, lane 5, at (3.25,
            // 1.95).
            Object* cell = w.CreateObject("Cell" + std::to_string(row) + std::to_string(lane), p.cells);
            cell->SetLocalPosition({kLane0X + kPitch * lane, kRow0Y - kPitch * row, 0});
            AddSprite(cell, CellPicture(), kCellOrder);
        }

    p.blocks = w.CreateObject("BlockPar", p.root);
    p.touch = p.blocks->AddComponent<TouchBase>();
    p.resolver = p.blocks->AddComponent<MoveControl>();

    p.scores = w.CreateObject("ScorePar", p.root);

    // The preview sits just above the top row, over the lanes it feeds, on a plate that moves
    // with the board and ends above its frame whatever the screen's shape.
    Object* plate = w.CreateObject("NextPlate", p.root);
    plate->SetLocalPosition({0, kPreviewY, 0});
    AddSprite(plate, PreviewPlate(), kBackingOrder);
    p.nextBlock1 = MakeBlockShape(w, "nextBlock1", p.root);
    p.nextBlock1->SetLocalPosition({kLane0X + kPitch * 2, kPreviewY, 0});
    p.nextBlock2 = MakeBlockShape(w, "nextBlock2", p.root);
    p.nextBlock2->SetLocalPosition({kLane0X + kPitch * 3, kPreviewY, 0});

    // Tutorial masks: the lanes left of lane 2, right of lane 3, right of lane 2, and the
    // top-row cells right of lane 2.
    Object* leftMask2 = MakeMask(w, "leftMask2Go", p.root, 0, 1, 0, 7);
    Object* rightMask2 = MakeMask(w, "rightMask2Go", p.root, 4, 5, 0, 7);
    // Starts at row 1 and leaves the top row clear. Together with rightMaskBlock2Go, which covers
    // row 0 alone, it fills the same area as RightAllMask3Go; the two meet at height 3.9 without
    // overlapping.
    Object* rightMask3 = MakeMask(w, "rightMask3Go", p.root, 3, 5, 1, 7);
    Object* rightAll3 = MakeMask(w, "RightAllMask3Go", p.root, 3, 5, 0, 7);
    Object* rightBlock2 = MakeMask(w, "rightMaskBlock2Go", p.root, 3, 5, 0, 0);

    p.celebration = w.CreateObject("Texiao", p.root);
    p.celebration->SetLocalPosition({0, 0.65f, 0});
    AddSprite(p.celebration, BurstPicture(), kBurstOrder, {9, 9});
    p.celebration->SetActive(false);

    p.pool = w.CreateObject("BlockPoolPar", p.root);
    p.pool->SetLocalPosition({0, -40, 0});
    // Blocks parked under an inactive parent are neither drawn nor updated.
    p.pool->SetActive(false);

    // Both components were added before most of these objects existed, so they can't count on
    // these references until this point.
    GetPosition* gp = p.board;
    gp->TransPar = p.cells;
    gp->numSprite = BlockPictures();
    gp->nextBlock1 = p.nextBlock1;
    gp->nextBlock2 = p.nextBlock2;

    GameMain* gm = p.driver;
    gm->BlockPar = p.blocks;
    gm->BlockPer = p.blockTemplate;
    gm->ScorePar = p.scores;
    gm->ScorePer = p.scoreTemplate;
    gm->BlockPoolPar = p.pool;
    gm->SoundOnSprinte = SoundOnPicture();
    gm->SoundOffSprite = SoundOffPicture();
    gm->leftMask2Go = leftMask2;
    gm->rightMask2Go = rightMask2;
    gm->rightMask3Go = rightMask3;
    gm->RightAllMask3Go = rightAll3;
    gm->rightMaskBlock2Go = rightBlock2;
    // BuildBigNumPanel, when given this driver, puts its own celebration here and destroys this
    // one at once, so `p.celebration` must not be used after that.
    gm->Texiao = p.celebration;
    return p;
}

}  // namespace scene
