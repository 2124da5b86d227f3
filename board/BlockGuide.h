#pragma once
// The tutorial. A first-time player is walked through the gestures in six steps on a scripted
// board: swipe left (step 0), swipe right (1), tap a lane (2), swipe down (3), watch a block
// fall beside a prepared column (4), and swipe it sideways into the equal number (5). The step
// counter is `guideStep` of the user record, saved at every step; from 6 on the tutorial is
// done.
//
// While it runs, every block's per-frame step hands over to Guide() (after the hammer check and
// the highlight and rotation reset), and the block's landing test to CheckCollision() here. Its
// last act raises the resolver's IsGuideEnd, which wipes the board and starts the first real
// game.
//
// A player who leaves during the tutorial comes back to the step they left, on that step's
// board: RestoreGuideBoard() builds it whenever the board is set up during the tutorial (the
// start-up and a new game), so every step can be completed however the last run ended.
#include <cstdint>

#include "engine/Engine.h"

class Block;

class BlockGuide {
public:
    // The board position of the tutorial block: the top row of lane 3.
    static constexpr engine::Vec2 kGuideBlockPos{0.65f, 4.55f};
    // The step-4 column in lane 3, from row 3 down to row 7, and the row where the scripted
    // block stops beside the column's lower 2.
    static constexpr int kColumnLane = 3;
    static constexpr int kColumnTop = 3;
    static constexpr int kStopRow = 4;
    // Duration of the step-5 slide.
    static constexpr float kInsertTime = 0.48f;

    // The tutorial step of one block, in place of the rest of its per-frame step.
    static void Guide(Block& b);
    // The landing test while the tutorial runs (the normal test plus the two tutorial cases).
    static bool CheckCollision(Block& b);

    // Builds the step-4 column beside the block that landed in step 3.
    static void InsertGuide(Block& landed);
    // Grows a column block in; the last one brings the scripted block of step 4.
    static void ScaleToBig(Block& owner, engine::Object* moveGo);
    static void OnScaleToBigEnd(Block& owner, engine::Object* moveGo);
    // The step-5 insert: the block beside the column slides onto `DesGo`.
    static void GuideInsertAni(engine::Object* DesGo);
    static void OnGuideInsertEnd(engine::Object* Go);

    // The looping hint animations of the in-game panel's hands: a move to a point that depends
    // on the screen's aspect (left, right, down, insert) or a pulse of the scale (click). Asking
    // again while the animation runs leaves it running.
    static void HandLeft(engine::Object* hand);
    static void HandRight(engine::Object* hand1);
    static void HandClick(engine::Object* hand2);
    static void HandDown(engine::Object* hand3);
    static void HandInsert(engine::Object* hand4);

    // The screen's aspect (width / height) picks one of three values: below 0.56, above 0.7,
    // or in between.
    static float ByAspect(float tall, float wide, float other);
    // Where each hint animation leads (world points).
    static engine::Vec3 HandLeftTarget();
    static engine::Vec3 HandRightTarget();
    static engine::Vec3 HandDownTarget();
    static engine::Vec3 HandInsertTarget();

    // Adds 1 to guideStep and saves the user record.
    static void Advance();
    // Sets the board up for the current tutorial step: the lone tutorial block for steps 0 to
    // 3; for steps 4 and 5 the landed block, the column, and the scripted block (at the top of
    // lane 2, or resting beside the column ready for the swipe). Does nothing once the tutorial
    // is done. The board is expected to be empty (the start-up, or right after a new game).
    static void RestoreGuideBoard();

    // The tutorial is running.
    static bool Running();
    // A tutorial block made from the template under the block parent at a cell centre, with
    // its row and lane; null when the scene has no driver or template.
    static Block* MakeBlock(int row, int lane, const char* label);

private:
    static void ShowMasks(int step);
    // The hints of `step` shown and moving, every other hint hidden; kNoHint hides them all.
    static void ShowHints(int step);
    static constexpr int kNoHint = -1;
    static void HoldAt(Block& b, int row, int lane);
    static void MoveTo(Block& b, int row, int lane);
    static void ClearRequest(Block& b);
    // The normal cadence and fall of a falling block (pause 0.3 s per row), used by step 4.
    static void NormalStep(Block& b);
    static bool GamePaused();
    static void TutorialInsert();
};
