#pragma once
// A block on the board. A resting block does nothing by itself; the falling block (or both
// blocks of a falling pair) pauses 0.3 s at every row, takes taps and swipes, drops to the next
// row, and lands when the cell below is taken. Landing merges a single block with its equal
// neighbours; a sideways swipe into an equal neighbour merges at once (an insert); a settled
// block spawns the next block or pair from the preview.
//
// A block object has a sprite renderer (its picture), a first child whose world text is its
// label, and a second child, a highlight shown while the block shakes in hammer mode. The
// label, a plain decimal number, is the only store of the block's number; two blocks hold the
// same number when their labels are equal.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "presentation/TouchBase.h"
#include "presentation/Widget.h"

class Block : public Widget {
public:
    // ---- state of one block (a block taken from the pool gets a fresh component)
    std::int32_t curXIndex = 0;   // current row
    std::int32_t curYIndex = 3;   // current lane
    std::int32_t MoveXIndex = -1; // row of the pending request; -1 = none
    std::int32_t MoveYIndex = -1; // lane the pending request asks for; -1 = none
    engine::Vec2 targetPos{0, 0}; // centre of the cell the block drops to
    engine::Vec2 myPos{0, 0};     // working copy of the position during a drop step
    float DropSpeed = 0;          // vertical step of the last drop step (negative = down)
    float distanceMin = 0;        // snap distance of the current drop mode
    bool IsWait = true;           // pausing at a row
    float waitTime = 0;           // time spent in the current pause or steering window
    bool IsSpeedUp = false;       // fast drop after a downward swipe; steering off
    bool IsChangeDropSpeed = false; // settling speed; set on landing or insert
    bool IsTouch = false;         // takes no gestures and runs no fall of its own
    bool IsAllComplete = false;   // settled
    bool IsAddded = false;        // recreated from the saved record
    bool isInsertLeft = false;    // the pair partner was inserted; this block keeps falling
    bool isInsertRight = false;
    bool IsChangeGo = false;      // the pair handover has been done
    engine::Vec2 localPosMouseDown{0, -100}; // where the current touch began, board frame
    engine::Ref<TouchBase> touchBase;        // the detector on the block parent
    engine::Ref<engine::Object> newBlock1;   // the blocks spawned together with this one
    engine::Ref<engine::Object> newBlock2;
    engine::Ref<engine::Object> CentreGo;    // the block that doubles after an insert
    engine::Ref<engine::Object> centroScoreGo; // the score fly-up made last by this block
    bool lEqual = false, rEqual = false, bEqual = false; // equal neighbours at landing
    std::int32_t blockNum = 0;    // the label's number, refreshed every frame
    engine::Ref<engine::Object> Point; // discovery link of the chain resolver
    float time = 0;               // delay counter of the wiggle
    bool back = false;            // direction of the wiggle
    std::vector<engine::Ref<engine::Object>> newList; // blocks made by the tutorial's insert step

    // ---- class-wide
    static bool IsLeft, IsRight;  // the last gesture was a left / right swipe (arms an insert)
    static bool IsNew1, IsNew2;   // a spawn slide to slot 1's / slot 2's spawn point runs
    static std::vector<engine::Ref<engine::Object>> blockMergeGoList; // landing list
    static bool isGuide3, isGuide4; // tutorial state

    // ---- lane and row of a board-frame point
    static std::int32_t GetYIndex(engine::Vec2 point);  // 3 when no lane centre is within 0.7
    static std::int32_t GetXIndex(engine::Vec2 point);  // 0 when no row centre is within 0.7

    // ---- touch
    void OnTouched(std::int32_t index, TouchBaseType touchType, engine::Vec3 touchPos);
    void StartTouch(engine::Vec3 pos);  // world coordinates
    void EndTouch(engine::Vec3 pos);
    void HoldTouch(engine::Vec3 pos) {}

    // ---- the per-frame parts
    void PlayMethod();      // the steering step
    void FallAndMerge();    // fall one frame, or land
    bool CheckCollision();  // true when the block has landed
    void BlockDrop();       // one frame of dropping
    void SetBlockBg();      // refresh blockNum and the picture from the label
    void Shake(float range, float t); // one frame of the hammer-mode wiggle

    // ---- landing, insert and spawn
    bool SingleMergeBlock();
    static void GetMain();  // hands the board to the resolver once every block is settled
    void OneBlockInsertAni(engine::Object* DesGo);
    void TwoBlockInsertAni(engine::Object* moveGo, engine::Object* DesGo);
    void TwoBlockInsertjustAni(engine::Object* moveGo, engine::Vec3 targetPos);
    void OnBlockInsertEnd(engine::Object* Go);
    void CreatBlock();
    void NewBlock1Move();
    void NewBlock2Move();
    void OnNewBlock1MoveEnd();
    void OnNewBlock2MoveEnd();

    // ---- scoring of an insert
    void MergeEndScorce(engine::Object* CentreGo);
    void OnColorUpdate(float per);

    // ---- helpers shared by the board
    // The live Block of a block object (a block whose component is being replaced carries the
    // old one until the end of the frame).
    static Block* Of(const engine::Object* go);
    // The label text of a block object ("" without one).
    static const std::string& LabelOf(const engine::Object* go);
    static void SetLabel(engine::Object* go, const std::string& text);
    // Reads a label: a plain decimal number that fits 32 bits, no sign, no leading zero.
    static std::optional<std::int32_t> ParseNum(std::string_view label);
    // The number a merge makes of n: twice n, kept at 2^30 once the ladder would leave the
    // 32-bit range.
    static std::int32_t DoubleNum(std::int32_t n);
    // The block resting in a cell; empty for a cell off the board.
    static engine::Object* Cell(std::int32_t row, std::int32_t lane);
    // The last and second-to-last children of the block parent that are not being destroyed.
    static engine::Object* LastChild(std::size_t fromEnd = 0);
    // Whether this block has a live pair partner (see the steering rules).
    bool HasLivePartner() const;
    // A block from the pool carrying a preview slot's number and picture, at the slot's place,
    // already in the lane it slides to (row 0), so that a swipe made during the slide counts
    // from that lane.
    static engine::Object* TakeFromSlot(engine::Object* slot, std::int32_t lane);
    // Slides a new block to the spawn point at board x (row 0 of lane 2 or 3) in 0.12 s;
    // `done` runs on arrival while `receiver` is alive.
    static void SlideToSpawn(engine::Object* go, float x, engine::AnyRef receiver, std::function<void()> done);

    Block() = default;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<Block>(*this); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SnapToCell(bool onlyIfXEqual);
    void SingleInsert(engine::Object* DesGo, std::int32_t lane);
    void PairInsertLeft(Block* partner, engine::Object* DesGo);
    void PairInsertRight(Block* partner, engine::Object* DesGo);
    void PairHandover();
    void ScoreAni(engine::Object* scoreGo);
    engine::TextMesh* Label() const;

    // Look-ups on this object and the label the picture was last derived from; a copy (a block
    // made from the template) finds its own.
    // The raw pointers are read while the scene's structure has not changed since they were
    // taken (engine::Object::StructureEpoch): then nothing was freed, so the refs would give
    // the same; each frame of every block reads them.
    struct Cache {
        engine::Ref<engine::TextMesh> label;
        engine::Ref<engine::SpriteRenderer> renderer;
        engine::TextMesh* labelSeen = nullptr;
        std::uint64_t labelEpoch = 0;
        engine::SpriteRenderer* rendererSeen = nullptr;
        std::uint64_t rendererEpoch = 0;
        std::uint64_t highlightOffEpoch = 0;  // the hammer highlight was found off then
        std::string shownLabel;
        bool known = false;
        engine::Sprite sprite;
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&) { return *this; }
    };
    mutable Cache cache_;
};
