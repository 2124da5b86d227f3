/*
 * Resolves the board after a landing. Each call of Main does one kind of step, drops before
 * merges, and the end of that step's tweens calls Main again until nothing falls or matches. Then
 * the game is stored, and either the loss sequence starts or the next block is spawned. Drops
 * change the cell table before their tweens run, while merged cells are emptied only after the
 * slide. The class-wide lists of moving and merging blocks decide which completion carries on, so
 * they must stay unchanged while tweens run.
 */
#include "board/MoveControl.h"

#include <algorithm>

#include "board/Block.h"
#include "board/BoardLinks.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "engine/ClassWide.h"
#include "persistence/GameUser.h"

using engine::Object;
using engine::Vec3;

QORB_CLASSWIDE(MoveControl::myself, nullptr);
QORB_CLASSWIDE(MoveControl::blockMoveList);
QORB_CLASSWIDE(MoveControl::blockMergeGoList);
QORB_CLASSWIDE(MoveControl::CentreGo);
QORB_CLASSWIDE(MoveControl::isMoveEnd, false);
QORB_CLASSWIDE(MoveControl::isMergeEnd, false);
QORB_CLASSWIDE(MoveControl::isMergeing, false);
QORB_CLASSWIDE(MoveControl::IsTwo, false);
QORB_CLASSWIDE(MoveControl::IsGuideEnd, false);

namespace {
Object* BlockParent() {
    GameMain* gm = GameMain::main;
    return gm ? gm->BlockPar.Get() : nullptr;
}

// Children marked for destruction are still listed under the parent, so they must not count as
// blocks.
bool HasChildren(const Object* par) {
    if (!par) return false;
    for (auto& c : par->children())
        if (!c->destroyPending()) return true;
    return false;
}

// The cell is emptied only if it still holds this very block; a cell that another block has taken
// over stays as it is.
void EmptyCellOf(const Object* go) {
    if (Block* b = Block::Of(go))
        if (Block::Cell(b->curXIndex, b->curYIndex) == go) GetPosition::AllGO[b->curXIndex][b->curYIndex].Reset();
}

void Pool(Object* go) {
    if (GameMain* gm = GameMain::main) gm->AddGoToPool(go);
}
}  // namespace

void MoveControl::Awake() {
    if (!myself) myself = this;
    isMoveEnd = false;
    isMergeEnd = false;
}

// Only the registered instance clears the pointer, so destroying a second one leaves the first in
// place.
void MoveControl::OnDestroy() {
    if (myself == this) myself = nullptr;
}

// IsGuideEnd is a request that is used up here. Cancelling a waiting call first means that a
// repeated request restarts the half second instead of wiping the board twice.
void MoveControl::Update() {
    if (!IsGuideEnd) return;
    IsGuideEnd = false;
    CancelInvoke("GuideEnd");
    Invoke("GuideEnd", 0.5f, [this] { GuideEnd(); });
}

// ---------------------------------------------------------------- resolution step

void MoveControl::Main() {
    // During the tutorial (steps 0 to 5) the resolver does nothing, and an empty board has nothing
    // to resolve.
    if (GameUser::Instance()->guideStep < 6 || !HasChildren(BlockParent())) return;

    // Drop pass: every block over a gap moves one row; from the bottom up, so a whole stack
    // above a gap moves together.
    isMoveEnd = true;
    for (int lane = 0; lane < GetPosition::kLanes; ++lane)
        for (int row = GetPosition::kRows - 1; row >= 0; --row) {
            // With blocks in rows 4 and 5 over a gap in row 6, the block of row 5 takes row 6
            // first, which frees row 5 for the other in the same pass. A gap two rows deep takes
            // two passes.
            Object* go = GetPosition::AllGO[row][lane].Get();
            Block* b = Block::Of(go);
            if (!b || !CheckDrop(b)) continue;
            isMoveEnd = false;
            blockMoveList.emplace_back(b);
            b->curXIndex += 1;
            GetPosition::AllGO[row + 1][lane] = go;
            GetPosition::AllGO[row][lane].Reset();
        }
    if (!isMoveEnd) {
        // The tweens are started from a copy, because OnDropEnd clears the shared list.
        auto moving = blockMoveList;
        for (auto& b : moving)
            if (b) DropAni(b.Get());
        return;
    }

    // Merge pass: the group reaching lowest, then leftmost.
    isMergeEnd = true;
    for (int row = GetPosition::kRows - 1; row >= 0 && isMergeEnd; --row)
        for (int lane = 0; lane < GetPosition::kLanes; ++lane) {
            Object* go = GetPosition::AllGO[row][lane].Get();
            if (!go) continue;
            // FindMergeBlock adds the block it starts from, so a block without an equal neighbour
            // leaves a list of one that must go before the next search.
            blockMergeGoList.clear();
            FindMergeBlock(go);
            if (blockMergeGoList.size() >= 2) {
                isMergeEnd = false;
                break;
            }
        }
    if (!isMergeEnd) {
        isMergeing = true;
        MergeBlock();
        return;
    }

    // Settled.
    if (!StartGameOver()) return;
    // This comes before the store because it sets the end flag in the user record, which the store
    // then saves.
    const bool over = GameOver();
    // Every landing that settles is kept, the one that ends the game too.
    if (GameMain* gm = GameMain::main) gm->StoreAsPlayed();
    if (over) {
        // The class-wide flag lets the end sequence start once per game, even if Main settles
        // again afterwards.
        if (GameUser::Instance()->IsGameEnd && !GameMain::IsDeathAniStarted) {
            GameMain::IsDeathAniStarted = true;
            StopSequence("DeathAni");
            StartSequence("DeathAni", DeathAni());
        }
        return;
    }
    // The next block comes in hammer mode too: every block is at rest here, so without it no
    // block would be left to take the hammer's tap (the hammer may be armed while a landing is
    // still being resolved). The new block waits in hammer mode until the tap has removed a
    // block, then falls.
    if (Block* spawner = Block::Of(Block::LastChild())) spawner->CreatBlock();
}

// Row 7 is the floor, so only rows 0 to 6 can fall, and only into an empty cell.
bool MoveControl::CheckDrop(Block* block) {
    return block->curXIndex <= 6 && !Block::Cell(block->curXIndex + 1, block->curYIndex);
}

// The target is one row pitch (1.3) below the present position, so the block has to be at rest on
// its cell centre when this is called. Its indices already name the new row.
void MoveControl::DropAni(Block* block) {
    Object* go = block->object();
    Vec3 to = go->localPosition() - Vec3(0, 1.3f, 0);
    engine::Ref<MoveControl> self(this);
    engine::Ref<Block> b(block);
    world()->MoveLocal(go, to, 0.24).SetEase(engine::Ease::linear).OnComplete(self, [self, b] {
        if (self) self->OnDropEnd(b.Get());
    });
}

// Every drop of a pass takes 0.24 s, so the last listed block stands for all of them and the other
// completions return here. The list is cleared before Main, which fills it again.
void MoveControl::OnDropEnd(Block* block) {
    if (blockMoveList.empty() || blockMoveList.back().Get() != block) return;
    blockMoveList.clear();
    Main();
}

// ---------------------------------------------------------------- groups

void MoveControl::FindMergeBlock(Object* mergeGo) {
    // Searches depth first, and since each block is listed before its neighbours are tested, none
    // is entered twice. For four equal blocks in a square, starting at row 7, lane 0, the order is
    // (7,0), (7,1), (6,1), (6,0).
    if (std::find(blockMergeGoList.begin(), blockMergeGoList.end(), engine::Ref<Object>(mergeGo)) == blockMergeGoList.end())
        blockMergeGoList.emplace_back(mergeGo);
    Block* b = Block::Of(mergeGo);
    if (!b) return;
    const std::int32_t r = b->curXIndex, l = b->curYIndex;
    if (MergeLeft(mergeGo)) FindMergeBlock(Block::Cell(r, l - 1));
    if (MergeRight(mergeGo)) FindMergeBlock(Block::Cell(r, l + 1));
    if (MergeForward(mergeGo)) FindMergeBlock(Block::Cell(r - 1, l));
    if (MergeBehind(mergeGo)) FindMergeBlock(Block::Cell(r + 1, l));
}

namespace {
// Tests one neighbour of a group member: on the board, occupied, not yet in the group, equal.
bool Discover(Object* from, std::int32_t dr, std::int32_t dl) {
    Block* b = Block::Of(from);
    if (!b) return false;
    Object* n = Block::Cell(b->curXIndex + dr, b->curYIndex + dl);
    if (!n) return false;
    auto& group = MoveControl::blockMergeGoList;
    if (std::find(group.begin(), group.end(), engine::Ref<Object>(n)) != group.end()) return false;
    if (Block::LabelOf(n) != Block::LabelOf(from)) return false;
    // The link names the block that found this one. MergeBlock follows these links back to the
    // start of the group.
    if (Block* nb = Block::Of(n)) nb->Point = from;
    return true;
}
}  // namespace

bool MoveControl::MergeLeft(Object* blockGo) { return Discover(blockGo, 0, -1); }
bool MoveControl::MergeRight(Object* blockGo) { return Discover(blockGo, 0, 1); }
bool MoveControl::MergeForward(Object* blockGo) { return Discover(blockGo, -1, 0); }
bool MoveControl::MergeBehind(Object* blockGo) { return Discover(blockGo, 1, 0); }

void MoveControl::MergeBlock() {
    // The block the search started from receives the merge and stays where it is; the others slide
    // to it.
    CentreGo = blockMergeGoList.front();
    auto members = blockMergeGoList;
    for (std::size_t i = 1; i < members.size(); ++i) {
        Object* member = members[i].Get();
        if (!member) continue;
        std::vector<Vec3> path;
        // Collects the positions from the member's finder back to the receiving block. In the
        // square above, (6,0) gets three points: (6,1), (7,1) and (7,0), so it slides along the
        // blocks and not across the diagonal.
        for (Block* b = Block::Of(member); b && b->Point;) {
            Object* next = b->Point.Get();
            path.push_back(next->localPosition());
            b = Block::Of(next);
            if (path.size() > blockMergeGoList.size()) break;  // a chain of links never loops
        }
        MergeAni(member, path);
    }
}

void MoveControl::MergeAni(Object* member, const std::vector<Vec3>& path) {
    engine::Ref<MoveControl> self(this);
    engine::Ref<Object> m(member);
    auto done = [self, m] {
        if (self) self->OnMergeEnd(m.Get());
    };
    // A direct neighbour moves straight to the receiving block, a farther member along its path
    // with its own position put in front. Both take 0.36 s whatever the distance, so the whole
    // group arrives together.
    if (path.size() > 1) {
        std::vector<Vec3> points{member->localPosition()};
        points.insert(points.end(), path.begin(), path.end());
        world()->Path(member, std::move(points), 0.36).SetEase(engine::Ease::easeInCubic).OnComplete(self, done);
    } else {
        Object* root = blockMergeGoList.front().Get();
        Vec3 to = root ? root->localPosition() : member->localPosition();
        world()->MoveLocal(member, to, 0.36).SetEase(engine::Ease::easeInCubic).OnComplete(self, done);
    }
}

// Only the completion of the last listed member goes on. Entry 0 is skipped as the receiving
// block; the others leave their cells, which gives the next drop pass its gaps. The new number has
// to be set before Main runs, since Main compares labels.
void MoveControl::OnMergeEnd(Object* block) {
    if (blockMergeGoList.empty() || blockMergeGoList.back().Get() != block) return;
    auto members = blockMergeGoList;
    for (std::size_t i = 1; i < members.size(); ++i) {
        Object* member = members[i].Get();
        if (!member) continue;
        EmptyCellOf(member);
        Pool(member);
        member->SetActive(false);
    }
    blockMergeGoList.clear();
    isMergeing = false;
    MergeEndScorce();
    Main();
}

// The counterpart for the list held by Block, where the receiving block is the last entry and the
// one before it ends the merge. With A, B, C listed, C receives, the completion of B carries on,
// and A and B go to the pool.
void MoveControl::OnMergeEnd1(Object* mergeGo) {
    auto& list = Block::blockMergeGoList;
    if (list.empty()) return;
    CentreGo = list.back();
    if (list.size() < 2 || list[list.size() - 2].Get() != mergeGo) return;
    auto entries = list;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        Object* e = entries[i].Get();
        if (!e) continue;
        e->SetActive(false);
        EmptyCellOf(e);
        Pool(e);
    }
    list.clear();
    isMergeing = false;
    MergeEndScorce();
    Main();
}

// ---------------------------------------------------------------- scoring

Object* MoveControl::ScoreMerge(Object* receiving) {
    GameMain* gm = GameMain::main;
    if (!receiving || !gm) return nullptr;
    // The number is raised once, whatever the size of the group. If it becomes 16, the score grows
    // by 16 and the fly-up reads +16 for two blocks as for five.
    std::int32_t n = Block::DoubleNum(Block::ParseNum(Block::LabelOf(receiving)).value_or(0));
    Block::SetLabel(receiving, std::to_string(n));

    Object* fly = nullptr;
    if (Object* tmpl = gm->ScorePer.Get()) {
        fly = receiving->world()->Instantiate(tmpl, gm->ScorePar.Get());
        if (auto* t = fly->GetComponent<engine::TextMesh>()) t->text = "+" + Block::LabelOf(receiving);
    }
    GameUser* user = GameUser::Instance();
    // The comparison needs the largest number from before this merge. It is not raised here but in
    // RandonNextNum, at the next preview draw.
    boardlinks::PlayEffect(n > user->curMaxNum ? "newNum" : "merge");
    Vec3 at = receiving->localPosition();
    // The fly-up starts one row below the receiving block and ScoreAni lifts it by 1.5, so it ends
    // 0.2 above the block's centre.
    if (fly) fly->SetLocalPosition({at.x, at.y - 1.3f, 0});
    user->MyScorce += static_cast<std::int64_t>(n);
    if (auto* t = gm->MyScorceText.Get()) t->text = std::to_string(user->MyScorce);
    if (fly) fly->SetActive(true);
    return fly;
}

// The rise (0.48 s) outlasts the fade (0.4 s), so the text is already transparent when OnScoreEnd
// destroys it.
void MoveControl::ScoreAni(Object* scoreGo, const std::function<void(float)>& fade) {
    engine::World* w = scoreGo->world();
    w->Value(scoreGo, 1, 0, 0.4, fade).SetEase(engine::Ease::easeInSine);
    Vec3 p = scoreGo->localPosition();
    engine::Ref<MoveControl> resolver(myself);
    engine::Ref<Object> fly(scoreGo);
    w->MoveLocal(scoreGo, {p.x, p.y + 1.5f, p.z}, 0.48).SetEase(engine::Ease::easeInSine).OnComplete(resolver, [resolver, fly] {
        if (resolver) resolver->OnScoreEnd(fly.Get());
    });
}

// Without a fly-up template there is nothing to animate, but ScoreMerge has still raised the
// number and the score.
void MoveControl::MergeEndScorce() {
    Object* fly = ScoreMerge(CentreGo.Get());
    if (!fly) return;
    centroScoreGo = fly;
    engine::Ref<MoveControl> self(this);
    ScoreAni(fly, [self](float per) {
        if (self) self->OnColorUpdate(per);
    });
}

void MoveControl::OnColorUpdate(float per) {
    if (Object* fly = centroScoreGo.Get())
        if (auto* t = fly->GetComponent<engine::TextMesh>()) t->color = {1, 1, 1, per};
}

void MoveControl::OnScoreEnd(Object* scoreGo) {
    if (scoreGo) engine::Destroy(scoreGo);
}

// ---------------------------------------------------------------- end of a game

bool MoveControl::StartGameOver() {
    // One block whose IsAllComplete is still false holds back the store, the end check and the
    // next spawn. A parent without blocks counts as complete.
    isAllComplete = true;
    if (Object* par = BlockParent())
        for (auto& child : par->children()) {
            if (child->destroyPending()) continue;
            Block* b = Block::Of(child.get());
            if (b && !b->IsAllComplete) isAllComplete = false;
        }
    return isAllComplete;
}

// A block at rest in any lane of row 0, the overflow row, ends the game. This sets the end flag
// but does not clear it.
bool MoveControl::GameOver() {
    for (int lane = 0; lane < GetPosition::kLanes; ++lane)
        if (GetPosition::AllGO[0][lane]) {
            GameUser* user = GameUser::Instance();
            user->DropSpeedRate = 1.0f;
            user->IsGameEnd = true;
            return true;
        }
    return false;
}

engine::Sequence MoveControl::DeathAni() {
    // The blocks of the latest spawn that still stand in the top row blink three times.
    Block* last = Block::Of(Block::LastChild());
    engine::Ref<Object> links[2];
    if (last) {
        // Both blocks of a pair carry both links, so the last child is enough to reach its
        // partner.
        links[0] = last->newBlock1;
        links[1] = last->newBlock2;
    }
    const float topY = GetPosition::AllTrans[0][0].y;
    for (int i = 0; i < 6; ++i) {
        // Even steps hide and odd steps show, so the six steps of 0.12 s last 0.72 s and end with
        // the blocks visible.
        bool visible = i % 2 == 1;
        for (auto& link : links) {
            Object* go = link.Get();
            // Checked again at each step, since a block may be gone or pooled after a wait, and a
            // pooled one must not be switched on.
            if (!go || GameMain::IsPooled(go)) continue;
            if (go->localPosition().y >= topY) go->SetActive(visible);
        }
        co_await engine::Wait(0.12);
    }
    // The argument is true only while no revive has been used in this game.
    boardlinks::ShowLossScreen(GameUser::Instance()->VideoReviveCount < 1);
}

// ---------------------------------------------------------------- the resolver's own spawn

void MoveControl::CreatBlock() {
    // As the spawn of a settled block, with the arrivals completing here. The falling steps
    // wait for the slide as they do there: a block steered while it slides would be put back
    // by the slide and by its arrival.
    newBlock1.Reset();
    newBlock2.Reset();
    IsTwo = false;
    GetPosition* gp = GetPosition::MyselfInstance;
    if (!gp) return;
    Object* slot1 = gp->nextBlock1.Get();
    Object* slot2 = gp->nextBlock2.Get();
    // An active slot is one the latest draw filled; a single draw leaves the other slot inactive,
    // and no block comes from it.
    if (slot1 && slot1->activeSelf()) {
        newBlock1 = Block::TakeFromSlot(slot1, 2);
        NewBlock1Move();
        // Until the arrival clears this flag, NeedsBlock answers false, so a resume cannot spawn a
        // second block during the slide.
        Block::IsNew1 = true;
        if (Block* b = Block::Of(newBlock1.Get())) b->newBlock1 = newBlock1;
    }
    if (slot2 && slot2->activeSelf()) {
        newBlock2 = Block::TakeFromSlot(slot2, 3);
        NewBlock2Move();
        Block::IsNew2 = true;
        if (Block* b = Block::Of(newBlock2.Get())) b->newBlock2 = newBlock2;
    }
    if (newBlock1 && newBlock2) {
        IsTwo = true;
        for (Object* go : {newBlock1.Get(), newBlock2.Get()})
            if (Block* b = Block::Of(go)) {
                b->newBlock1 = newBlock1;
                b->newBlock2 = newBlock2;
            }
    }
    // The next draw must wait until both slots have been taken, as it rewrites their numbers and
    // active states. The slots are then hidden, and the flags set by the draw tell ShowNextPreview
    // which to bring back.
    gp->RandonNextNum();
    if (slot1) slot1->SetActive(false);
    if (slot2) slot2->SetActive(false);
}

// The target x is the centre of lane 2: -3.25 + 2 * 1.3 = -0.65. Lane 3 lies at 0.65.
void MoveControl::NewBlock1Move() {
    engine::Ref<MoveControl> self(this);
    Block::SlideToSpawn(newBlock1.Get(), -0.65f, self, [self] { self->OnNewBlock1MoveEnd(); });
}

void MoveControl::NewBlock2Move() {
    engine::Ref<MoveControl> self(this);
    Block::SlideToSpawn(newBlock2.Get(), 0.65f, self, [self] { self->OnNewBlock2MoveEnd(); });
}

// The lane index is set on arrival. For a pair, the first arrival brings the preview back and
// clears its flags, so the second call changes nothing.
void MoveControl::OnNewBlock1MoveEnd() {
    if (Block* b = Block::Of(newBlock1.Get())) b->curYIndex = 2;
    Block::IsNew1 = false;
    if (GetPosition* gp = GetPosition::MyselfInstance) gp->ShowNextPreview();
}

void MoveControl::OnNewBlock2MoveEnd() {
    if (Block* b = Block::Of(newBlock2.Get())) b->curYIndex = 3;
    Block::IsNew2 = false;
    if (GetPosition* gp = GetPosition::MyselfInstance) gp->ShowNextPreview();
}

// ---------------------------------------------------------------- resume

bool MoveControl::NeedsBlock() const {
    // True only for a board at rest: no merge, drop or slide under way, the game neither ended nor
    // in the tutorial, and each block with IsTouch set and no running tween. A board without
    // blocks also gives true.
    if (isMergeing || !blockMoveList.empty() || !Block::blockMergeGoList.empty() || Block::IsNew1 || Block::IsNew2)
        return false;
    GameUser* user = GameUser::Instance();
    if (user->IsGameEnd || user->guideStep < 6) return false;
    Object* par = BlockParent();
    if (!par) return false;
    engine::World* w = par->world();
    for (auto& child : par->children()) {
        if (child->destroyPending()) continue;
        Block* b = Block::Of(child.get());
        if (!b || !b->IsTouch || w->IsTweening(child.get())) return false;
    }
    return true;
}

void MoveControl::ResumeBoard() {
    if (!NeedsBlock()) return;
    // Main returns at once on an empty board, and its spawn goes through an existing block, so the
    // first block has to come from here.
    if (!HasChildren(BlockParent())) {
        CreatBlock();
        return;
    }
    isMoveEnd = isMergeEnd = false;
    Main();
}

// ---------------------------------------------------------------- the board wipe after the tutorial

void MoveControl::GuideEnd() {
    // Blocks shrink one after another from the top row down and from left to right, each starting
    // 0.05 s after the one before.
    for (int row = 0; row < GetPosition::kRows; ++row)
        for (int lane = 0; lane < GetPosition::kLanes; ++lane)
            if (Object* go = GetPosition::AllGO[row][lane].Get()) {
                ReviveAni1(go, delayTime);
                delayTime += 0.05f;
            }
}

void MoveControl::ReviveAni1(Object* moveGo, float time) {
    engine::Ref<MoveControl> self(this);
    engine::Ref<Object> go(moveGo);
    world()->Scale(moveGo, {0, 0, 0}, 0.16).SetDelay(time).SetEase(engine::Ease::easeOutSine).OnComplete(self, [self, go] {
        if (self) self->OnReviveEnd1(go.Get());
    });
}

void MoveControl::OnReviveEnd1(Object* moveGo) {
    if (!moveGo) return;
    // Tested before EmptyCellOf, which would clear the cell. The block in row 7, lane 3 is the one
    // whose end starts the first real game, so the wipe counts on a block standing there.
    bool last = Block::Cell(7, 3) == moveGo;
    // The first real game begins with the values of a new one (the pair flag it also clears is
    // set again by the spawn below).
    if (last) GameMain::ResetGameValues();
    EmptyCellOf(moveGo);
    Pool(moveGo);
    moveGo->SetLocalPosition({0, 0, 0});
    // The wipe shrank the block to nothing, so its scale is restored for its next use from the
    // pool.
    moveGo->SetLocalScale({1, 1, 1});
    moveGo->SetLocalRotation(0);
    // Spawning comes last, after the values are reset, because it also draws the next preview from
    // the largest number.
    if (last) CreatBlock();
}
