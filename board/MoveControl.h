#pragma once
// The chain resolver. After a block has come to rest it settles the board: every unsupported
// block falls one row per pass, then one group of touching equal blocks at a time merges into
// its root (the group reaching lowest, then leftmost, goes first), until nothing falls and
// nothing merges. A settled board then either ends the game (a block rests in row 0) or asks
// for the next block. It also finishes the merge a landing block starts, has a spawn of its
// own for the first block of a game, and wipes the board when the tutorial ends.
//
// It sits on the block parent, which receives the completions of the score fly-ups.
// The game-over tests StartGameOver and GameOver and the end sequence DeathAni are the
// resolver's and are defined with it; the revive dialog that follows is the screens' part.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Engine.h"

class Block;

class MoveControl : public engine::ComponentOf<MoveControl> {
public:
    // ---- class-wide
    static MoveControl* myself;
    static std::vector<engine::Ref<Block>> blockMoveList;            // blocks moved by this drop pass
    static std::vector<engine::Ref<engine::Object>> blockMergeGoList; // the group; member 0 is the root
    static engine::Ref<engine::Object> CentreGo; // the block that doubles in the merge being finished
    static bool isMoveEnd;    // the last drop pass moved nothing
    static bool isMergeEnd;   // the last merge pass found no group
    static bool isMergeing;   // a merge animation runs: no block steers or drops
    static bool IsTwo;        // the latest spawn made a pair
    static bool IsGuideEnd;   // raised by the tutorial when it ends

    // ---- instance
    engine::Ref<engine::Object> newBlock1, newBlock2; // made by the resolver's own spawn
    float delayTime = 0.05f;            // start delay of the next shrink of the board wipe
    engine::Ref<engine::Object> centroScoreGo; // the fly-up made last
    bool isAllComplete = false;         // result of the last "every block at rest" test

    // ---- resolution
    void Main();                                  // one resolution step
    bool CheckDrop(Block* block);                 // the cell below is free (never in row 7)
    void DropAni(Block* block);                   // starts the one-row fall of a block
    void OnDropEnd(Block* block);
    void FindMergeBlock(engine::Object* mergeGo); // collects the group of a block
    bool MergeLeft(engine::Object* blockGo);
    bool MergeRight(engine::Object* blockGo);
    bool MergeForward(engine::Object* blockGo);   // the cell above
    bool MergeBehind(engine::Object* blockGo);    // the cell below
    void MergeBlock();                            // starts the merge animation of the group
    void MergeAni(engine::Object* member, const std::vector<engine::Vec3>& path);
    void OnMergeEnd(engine::Object* block);
    void OnMergeEnd1(engine::Object* mergeGo);    // end of a landing merge
    void MergeEndScorce();                        // doubles CentreGo and scores it

    // ---- end of a game
    bool StartGameOver();   // every block is at rest
    bool GameOver();        // row 0 is occupied; marks the game lost
    engine::Sequence DeathAni();

    // ---- the resolver's own spawn
    void CreatBlock();
    void NewBlock1Move();
    void NewBlock2Move();
    void OnNewBlock1MoveEnd();
    void OnNewBlock2MoveEnd();

    // Gives play back after a pause: when no block is falling or sliding in and nothing on the
    // board is moving, the next block comes from the preview. An empty board spawns at once;
    // on a board with resting blocks a resolution step runs first, which spawns (or ends the
    // game when row 0 is taken). The in-game panel's resume calls this.
    void ResumeBoard();
    // Whether play has stalled: a game on the board but no falling block, nothing in motion and
    // no resolution under way.
    bool NeedsBlock() const;

    // ---- the board wipe after the tutorial
    void GuideEnd();
    void ReviveAni1(engine::Object* moveGo, float time);
    void OnReviveEnd1(engine::Object* moveGo);

    // ---- score fly-ups
    void OnScoreEnd(engine::Object* scoreGo);
    void OnColorUpdate(float per);
    // Starts the fade (0.4 s, each step handed to `fade`) and the rise (0.48 s) of a fly-up.
    static void ScoreAni(engine::Object* scoreGo, const std::function<void(float)>& fade);
    // Doubles a block and scores the merge: the one rule behind both MergeEndScorce.
    static engine::Object* ScoreMerge(engine::Object* receiving);

    MoveControl() = default;
    MoveControl(const MoveControl&) = default;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
