#pragma once
// The board's invariants, checked after a frame of a running game:
//   - a block in a cell of the grid knows that cell's row and lane, and sits on the board;
//   - no block is in two cells;
//   - every child of the block parent is in the grid, falling, or moving (a merge, fall, spawn
//     or shrink animation), or hidden on its way back to the pool for at most a second;
//   - the score equals the sum of the points of the merges of the game (each merge shows its
//     points as a "+N" fly-up, N a doubled block number).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/GetPosition.h"
#include "engine/Engine.h"

class Block;

namespace headless {

class BoardChecker {
public:
    // Called with a description of every fault found (again in later frames while it lasts).
    std::function<void(const std::string&)> onFault;

    // Checks the board after a frame; returns the merges made in that frame.
    int AfterFrame(engine::World& w, long long frame);
    // Forgets what it knew of the game (a new game process).
    void Reset();

    // The largest number on the board after the last frame checked (0 for an empty board).
    long long boardMax() const { return boardMax_; }

    // Frames a hidden block may stay on the board out of the grid.
    static constexpr long long kHiddenGrace = 60;

private:
    void Fault(const std::string& what) {
        if (onFault) onFault(what);
    }
    int CountMerges();
    void CheckGrid(engine::World& w, long long frame);
    void ReportGrid(const engine::Object* par);
    void CheckScore();

    bool synced_ = false;
    long long scoreBase_ = 0;    // the score the merges count from
    long long mergePoints_ = 0;  // points of the merges seen since
    std::vector<engine::Ref<engine::Object>> seenFlyUps_;
    std::vector<std::pair<engine::Ref<engine::Object>, long long>> hidden_;  // hidden children, since when
    std::vector<std::pair<engine::Ref<engine::Object>, long long>> hiddenNext_;
    // What was looked up for each cell's object, kept while the scene's structure stays the
    // same (engine::Object::StructureEpoch), and the cell's last label with its number: a label
    // is parsed again only when it changes.
    struct CellMemo {
        std::uint64_t epoch = 0;
        const engine::Anchor* anchor = nullptr;  // of the cell's ref
        const engine::Object* go = nullptr;
        const engine::Object* parent = nullptr;
        Block* block = nullptr;
        const std::string* text = nullptr;  // the label's text (Block::LabelOf)
        std::string label;
        long long number = 0;
    };
    // The cell's memo brought up to date, or null for an empty cell.
    CellMemo* Memo(int row, int lane);
    // Likewise the block of each child of the block parent, by its place among the children.
    struct ChildMemo {
        std::uint64_t epoch = 0;
        const engine::Object* go = nullptr;
        Block* block = nullptr;
    };
    Block* ChildBlock(std::size_t index, const engine::Object* go);
    std::vector<ChildMemo> children_;
    CellMemo cells_[GetPosition::kRows * GetPosition::kLanes];
    long long boardMax_ = 0;
};

}  // namespace headless
