#include "app/headless/BoardChecker.h"

#include <algorithm>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "persistence/GameUser.h"

using engine::Object;

namespace headless {

namespace {

constexpr int kRows = GetPosition::kRows;
constexpr int kLanes = GetPosition::kLanes;

bool BoardEmpty() {
    for (auto& row : GetPosition::AllGO)
        for (auto& c : row)
            if (c.Get()) return false;
    return true;
}

// The points of a fly-up text "+N"; -1 when it is not one.
long long FlyUpPoints(const std::string& text) {
    if (text.size() < 2 || text.size() > 14 || text[0] != '+') return -1;
    long long n = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// Labels are a few characters: compared in place, without a library call.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

void BoardChecker::Reset() {
    synced_ = false;
    scoreBase_ = mergePoints_ = 0;
    seenFlyUps_.clear();
    hidden_.clear();
    for (auto& m : cells_) m = CellMemo{};
    children_.clear();
    boardMax_ = 0;
}

BoardChecker::CellMemo* BoardChecker::Memo(int row, int lane) {
    CellMemo& m = cells_[row * kLanes + lane];
    const std::uint64_t epoch = Object::StructureEpoch();
    const auto& ref = GetPosition::AllGO[row][lane];
    // While the epoch stays, no object was freed and none was made: a cell whose ref still holds
    // the anchor of the live object it held then holds that object, with the same parent, the
    // same components and the same label component.
    if (m.epoch != epoch || !m.go || ref.anchorPtr().get() != m.anchor) {
        Object* go = ref.Get();
        m.epoch = epoch;
        m.anchor = ref.anchorPtr().get();
        m.go = go;
        if (!go) return nullptr;
        m.parent = go->parent();
        m.block = Block::Of(go);
        m.text = &Block::LabelOf(go);
    }
    if (!SameText(*m.text, m.label)) {
        m.label = *m.text;
        auto n = Block::ParseNum(m.label);
        m.number = n ? *n : 0;
    }
    return &m;
}

Block* BoardChecker::ChildBlock(std::size_t index, const Object* go) {
    if (index >= children_.size()) children_.resize(index + 1);
    ChildMemo& m = children_[index];
    const std::uint64_t epoch = Object::StructureEpoch();
    if (m.epoch != epoch || m.go != go || (m.block && m.block->destroyPendingOrGone())) {
        m.epoch = epoch;
        m.go = go;
        m.block = Block::Of(go);
    }
    return m.block;
}

int BoardChecker::AfterFrame(engine::World& w, long long frame) {
    GameMain* gm = GameMain::main;
    if (!gm || !gm->BlockPar) return 0;
    if (!synced_) {
        // A game restored with a score counts its merges from that score on.
        synced_ = true;
        scoreBase_ = GameUser::Instance()->MyScorce;
    }
    int merges = CountMerges();
    CheckGrid(w, frame);
    CheckScore();
    return merges;
}

int BoardChecker::CountMerges() {
    Object* par = GameMain::main->ScorePar.Get();
    if (!par) return 0;
    seenFlyUps_.erase(std::remove_if(seenFlyUps_.begin(), seenFlyUps_.end(), [](const auto& r) { return !r; }),
                      seenFlyUps_.end());
    int merges = 0;
    for (auto& ch : par->children()) {
        Object* fly = ch.get();
        if (std::any_of(seenFlyUps_.begin(), seenFlyUps_.end(), [fly](const auto& r) { return r.Get() == fly; })) continue;
        seenFlyUps_.emplace_back(fly);
        auto* t = fly->GetComponent<engine::TextMesh>();
        const std::string text = t ? t->text : std::string();
        long long n = FlyUpPoints(text);
        if (n < 4 || (n & (n - 1)) != 0) {
            Fault("a merge showed \"" + text + "\", not the points of a doubled block number");
            continue;
        }
        mergePoints_ += n;
        ++merges;
    }
    return merges;
}

void BoardChecker::CheckScore() {
    const long long score = GameUser::Instance()->MyScorce;
    const long long expected = scoreBase_ + mergePoints_;
    if (score == expected) return;
    if (score == 0 && BoardEmpty()) {
        // A new game (or the board wipe after the tutorial) starts counting again.
        scoreBase_ = mergePoints_ = 0;
        return;
    }
    Fault("the score is " + std::to_string(score) + " but the merges of the game give " + std::to_string(expected));
    scoreBase_ = score - mergePoints_;
}

void BoardChecker::CheckGrid(engine::World& w, long long frame) {
    Object* par = GameMain::main->BlockPar.Get();
    // This runs after every frame, so the common case (every cell's block knows its cell and
    // sits on the board) is made cheap; any doubt, and the cells are gone through again by
    // ReportGrid, which names each fault. A block in two cells cannot know both of its cells,
    // so a board that passes here has no block twice.
    const Object* cells[kRows * kLanes];  // the first `count` are set
    const Object* grid[kRows][kLanes];     // what each cell holds, this frame
    int count = 0;
    bool sound = true;
    boardMax_ = 0;
    for (int r = 0; r < kRows; ++r) {
        for (int l = 0; l < kLanes; ++l) {
            CellMemo* m = Memo(r, l);
            grid[r][l] = m ? m->go : nullptr;
            if (!m) continue;
            const Object* go = m->go;
            cells[count++] = go;
            Block* b = m->block;
            // A pending destroy is not a change of structure: ask again for the block then.
            if (b && b->destroyPendingOrGone()) b = Block::Of(go);
            if (!b || b->curXIndex != r || b->curYIndex != l || m->parent != par) sound = false;
            boardMax_ = std::max(boardMax_, m->number);
        }
    }
    if (!sound) ReportGrid(par);
    auto inGrid = [&](const Object* go, const Block* b) {
        // On a sound board an object is in the grid exactly when its block's cell holds it.
        if (sound)
            return b && b->curXIndex >= 0 && b->curXIndex < kRows && b->curYIndex >= 0 && b->curYIndex < kLanes &&
                   grid[b->curXIndex][b->curYIndex] == go;
        return std::find(cells, cells + count, go) != cells + count;
    };
    hiddenNext_.clear();
    const auto& kids = par->children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Object* go = kids[i].get();
        Block* b = ChildBlock(i, go);
        if (inGrid(go, b)) continue;
        if (!go->activeSelf()) {
            // Hidden: an absorbed block waiting for its insert to end, or a blink.
            long long since = frame;
            for (const auto& [ref, when] : hidden_)
                if (ref.Get() == go) since = when;
            hiddenNext_.emplace_back(go, since);
            if (frame - since > kHiddenGrace)
                Fault("a hidden block " + Block::LabelOf(go) + " has stayed on the board, out of the grid, for over " +
                      std::to_string(kHiddenGrace) + " frames");
            continue;
        }
        if (b && !b->IsTouch) continue;  // falling
        if (w.IsTweening(go)) continue;  // merging, falling a row, spawning or shrinking
        engine::Vec2 p = go->localPosition().xy();
        Fault("block " + (b ? Block::LabelOf(go) : std::string("?")) + " at (" + std::to_string(p.x) + ", " +
              std::to_string(p.y) + ") is neither in the grid, falling nor moving");
    }
    hidden_.swap(hiddenNext_);
}

void BoardChecker::ReportGrid(const Object* par) {
    const Object* cells[kRows * kLanes] = {};
    int count = 0;
    for (int r = 0; r < kRows; ++r) {
        for (int l = 0; l < kLanes; ++l) {
            Object* go = GetPosition::AllGO[r][l].Get();
            if (!go) continue;
            auto where = [r, l] { return "[" + std::to_string(r) + "," + std::to_string(l) + "]"; };
            for (int i = 0; i < count; ++i)
                if (cells[i] == go) Fault("block " + Block::LabelOf(go) + " is in two cells, one of them " + where());
            cells[count++] = go;
            Block* b = Block::Of(go);
            if (!b) {
                Fault("cell " + where() + " holds an object without a block");
                continue;
            }
            if (b->curXIndex != r || b->curYIndex != l)
                Fault("block " + Block::LabelOf(go) + " in cell " + where() + " has row " + std::to_string(b->curXIndex) +
                      " and lane " + std::to_string(b->curYIndex));
            if (go->parent() != par) Fault("block " + Block::LabelOf(go) + " in cell " + where() + " is not on the board");
        }
    }
}

}  // namespace headless
