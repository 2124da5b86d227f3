#include "board/Block.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "board/BlockGuide.h"
#include "board/BoardLinks.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "engine/ClassWide.h"
#include "persistence/GameUser.h"
#include "presentation/FitLabel.h"

using engine::Object;
using engine::Vec2;
using engine::Vec3;

QORB_CLASSWIDE(Block::IsLeft, false);
QORB_CLASSWIDE(Block::IsRight, false);
QORB_CLASSWIDE(Block::IsNew1, false);
QORB_CLASSWIDE(Block::IsNew2, false);
QORB_CLASSWIDE(Block::blockMergeGoList);
QORB_CLASSWIDE(Block::isGuide3, false);
QORB_CLASSWIDE(Block::isGuide4, false);

// ---------------------------------------------------------------- helpers

Block* Block::Of(const Object* go) {
    if (!go) return nullptr;
    for (auto& c : go->components())
        if (auto* b = engine::ComponentCast<Block>(c.get()); b && !b->destroyPendingOrGone()) return b;
    return nullptr;
}

namespace {
const std::string kNoLabel;

engine::TextMesh* LabelMesh(const Object* go) {
    if (!go || go->ChildCount() == 0) return nullptr;
    return go->GetChild(0)->GetComponent<engine::TextMesh>();
}

GameMain* Driver() { return GameMain::main; }

Object* BlockParent() {
    GameMain* gm = GameMain::main;
    return gm ? gm->BlockPar.Get() : nullptr;
}

// A drop pass of the resolver is under way: one of the blocks it moves is still dropping.
bool ResolverDropping() {
    for (auto& b : MoveControl::blockMoveList)
        if (Block* block = b.Get(); block && block->object()->world()->IsTweening(block->object())) return true;
    return false;
}

// A block of the grid is on its way somewhere: dropped by the resolver, merging into another or
// being inserted.
bool GridMoving() {
    for (auto& row : GetPosition::AllGO)
        for (auto& cell : row)
            if (Object* go = cell.Get(); go && go->world()->IsTweening(go)) return true;
    return false;
}

// Labels are a few characters; every block compares its own every frame, in place.
bool SameLabel(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

float Dt() { return engine::Time::deltaTime(); }
float SmoothDt() { return engine::Time::smoothDeltaTime(); }
}  // namespace

const std::string& Block::LabelOf(const Object* go) {
    auto* t = LabelMesh(go);
    return t ? t->text : kNoLabel;
}

void Block::SetLabel(Object* go, const std::string& text) {
    if (auto* t = LabelMesh(go)) FitLabel::SetText(t->object(), text);
}

std::optional<std::int32_t> Block::ParseNum(std::string_view label) {
    if (label.empty() || label.size() > 10 || label[0] < '1' || label[0] > '9') return std::nullopt;
    std::int32_t n = 0;
    auto [end, ec] = std::from_chars(label.data(), label.data() + label.size(), n);
    if (ec != std::errc() || end != label.data() + label.size()) return std::nullopt;
    return n;
}

std::int32_t Block::DoubleNum(std::int32_t n) {
    constexpr std::int32_t kTop = std::int32_t{1} << 30;
    if (n >= kTop) return kTop;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) << 1);
}

Object* Block::Cell(std::int32_t row, std::int32_t lane) {
    if (row < 0 || row >= GetPosition::kRows || lane < 0 || lane >= GetPosition::kLanes) return nullptr;
    return GetPosition::AllGO[row][lane].Get();
}

Object* Block::LastChild(std::size_t fromEnd) {
    Object* par = BlockParent();
    if (!par) return nullptr;
    const auto& kids = par->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if ((*it)->destroyPending()) continue;
        if (fromEnd == 0) return it->get();
        --fromEnd;
    }
    return nullptr;
}

bool Block::HasLivePartner() const {
    if (IsTouch || LastChild(0) != object()) return false;
    Block* partner = Of(LastChild(1));
    return partner && !partner->IsTouch;
}

engine::TextMesh* Block::Label() const {
    const std::uint64_t epoch = Object::StructureEpoch();
    if (cache_.labelSeen && cache_.labelEpoch == epoch) return cache_.labelSeen;
    if (!cache_.label) cache_.label = LabelMesh(object());
    cache_.labelSeen = cache_.label.Get();
    cache_.labelEpoch = epoch;
    return cache_.labelSeen;
}

// ---------------------------------------------------------------- lifecycle

void Block::Awake() {
    Object* par = object()->parent();
    touchBase = par ? par->GetComponent<TouchBase>() : nullptr;
    if (auto* tb = touchBase.Get()) tb->RegistTouchFunc(this, &Block::OnTouched);
}

void Block::OnDestroy() {
    if (auto* tb = touchBase.Get()) tb->UnregistTouchFunc(this, &Block::OnTouched);
}

void Block::Update() {
    if (destroyPendingOrGone()) return;
    GameUser* user = GameUser::Instance();
    GameMain* gm = Driver();

    // 1-2. Picture, then the touch of this frame.
    SetBlockBg();
    if (auto* tb = touchBase.Get()) tb->InvokeUpdate(SmoothDt());

    // 3. Hammer mode: the resting blocks wiggle, the tap's cell loses its block. A tap given
    //    while a merge runs or a block of the grid moves waits until the board is still: taking
    //    a block the resolver merges or drops would leave its step without an end (the merge's
    //    completion never comes and play would stand still for good), and taking one that is
    //    being inserted would take the block it goes into as well. Then the cell named loses
    //    the block that is in it, as for any tap in hammer mode.
    if (boardlinks::IsUseHammer()) {
        if (IsTouch) Shake(0.02f, static_cast<float>(curXIndex + 10));
        if (MoveXIndex >= 0 && MoveYIndex >= 0 && !MoveControl::isMergeing && !GridMoving()) {
            if (Object* hit = Cell(MoveXIndex, MoveYIndex)) {
                engine::Destroy(hit);
                GetPosition::AllGO[MoveXIndex][MoveYIndex].Reset();
                if (MoveControl::myself) MoveControl::myself->Main();
                boardlinks::IsUseHammer() = false;
                MoveXIndex = MoveYIndex = -1;
            }
        }
        return;
    }

    // 4. Out of hammer mode the highlight is off and the block upright.
    if (cache_.highlightOffEpoch != Object::StructureEpoch()) {
        if (object()->ChildCount() > 1) object()->GetChild(1)->SetActive(false);
        // Until the structure changes (turning it on again is such a change) it stays off.
        cache_.highlightOffEpoch = Object::StructureEpoch();
    }
    object()->SetLocalRotation(0);

    // 5. The tutorial drives the blocks while it runs.
    if (user->guideStep < 6) {
        BlockGuide::Guide(*this);
        return;
    }

    // 6. Nothing moves while the board is busy, the block is settled, play has not started, a
    //    new block slides in, the in-game panel is away, or the game is paused or over.
    //    The board is busy too while the resolver's blocks drop into a gap the hammer made:
    //    the falling block waits until they rest, so that it cannot land among blocks the
    //    resolver is about to merge.
    if (MoveControl::isMergeing || ResolverDropping() || IsTouch || !boardlinks::IsTap() || IsNew1 || IsNew2 ||
        !boardlinks::InGamePanelShown() || user->IsGamePause || user->IsGameEnd)
        return;

    // 7. The touch that pressed a dialog's button does not act on the board.
    if (boardlinks::IsCancel()) {
        if (gm && gm->status == PLAYSTATUS::RUN) boardlinks::IsCancel() = false;
        return;
    }

    // 8. Cadence: a pause of 0.3 s at every row, steerable.
    if (IsAddded) {
        IsNew1 = IsNew2 = false;
    } else if (!IsSpeedUp) {
        if (waitTime >= 0.3f) {
            IsWait = false;
            waitTime = 0;
        } else {
            if (curXIndex <= 6) PlayMethod();
            waitTime += Dt();
            if (IsWait) return;
        }
    }

    // 9. Keep the block on its lane's centre.
    SnapToCell(false);

    // 10. Fall, or land.
    if (!MoveControl::isMergeing || IsSpeedUp) FallAndMerge();

    // 11. A pair drops as one, led by the leader.
    Object* par = object()->parent();
    if (par && LastChild(0) == object()) {
        Object* prev = LastChild(1);
        Block* partner = Of(prev);
        if (partner && !partner->IsAddded && !partner->IsTouch && !IsTouch) {
            Vec3 mine = object()->localPosition();
            Vec3 theirs = prev->localPosition();
            if (theirs.y != mine.y) prev->SetLocalPosition({theirs.x, mine.y, theirs.z});
        }
    }
}

void Block::SnapToCell(bool onlyIfXEqual) {
    if (curXIndex < 0 || curXIndex >= GetPosition::kRows || curYIndex < 0 || curYIndex >= GetPosition::kLanes) return;
    Vec2 centre = GetPosition::AllTrans[curXIndex][curYIndex];
    Vec3 p = object()->localPosition();
    bool equal = p.x == centre.x;
    if (equal == onlyIfXEqual) object()->SetLocalPosition({centre.x, centre.y, p.z});
}

// ---------------------------------------------------------------- lanes and rows

std::int32_t Block::GetYIndex(Vec2 point) {
    for (int lane = 0; lane < GetPosition::kLanes; ++lane)
        if (std::fabs(point.x - GetPosition::AllTrans[0][lane].x) <= 0.7f) return lane;
    return 3;
}

std::int32_t Block::GetXIndex(Vec2 point) {
    for (int row = 0; row < GetPosition::kRows; ++row)
        if (std::fabs(point.y - GetPosition::AllTrans[row][0].y) <= 0.7f) return row;
    return 0;
}

// ---------------------------------------------------------------- touch

void Block::OnTouched(std::int32_t /*index*/, TouchBaseType touchType, Vec3 touchPos) {
    if (destroyPendingOrGone()) return;
    GameUser* user = GameUser::Instance();
    GameMain* gm = Driver();
    if (isGuide4 || IsTouch) return;
    if (!gm || gm->status != PLAYSTATUS::RUN) return;
    if (!boardlinks::IsTap() && user->guideStep > 5) return;
    if (user->IsGameEnd) return;
    engine::World* w = world();
    engine::Camera* cam = w ? w->mainCamera() : nullptr;
    if (!cam) return;
    Vec3 pos = cam->ScreenToWorldPoint(touchPos);
    if (touchType == TouchBaseType::TouchBegan)
        StartTouch(pos);
    else if (touchType == TouchBaseType::TouchFinished)
        EndTouch(pos);
}

namespace {
Vec2 ToBoard(const Object* block, Vec3 world) {
    const Object* par = block->parent();
    return par ? par->InverseTransformPoint(world).xy() : world.xy();
}
}  // namespace

void Block::StartTouch(Vec3 pos) { localPosMouseDown = ToBoard(object(), pos); }

void Block::EndTouch(Vec3 pos) {
    // A sped-up block takes no more steering, but in hammer mode it is the one block that
    // receives the hammer's tap (it waits there like any falling block): without the tap the
    // hammer would never be used and the game would stand still.
    if (IsSpeedUp && !boardlinks::IsUseHammer()) return;
    Vec2 p = ToBoard(object(), pos);
    Vec2 d = localPosMouseDown;
    Vec2 delta = p - d;
    bool same = delta.x * delta.x + delta.y * delta.y < 1e-10f;
    // In hammer mode a gesture names the cell whose block goes, by one rule whatever is
    // falling: a pair's leader keeps off lane 0 when it steers, but the hammer's tap on lane 0
    // must name lane 0, or a block there could never be removed and play would stand still.
    bool partner = !boardlinks::IsUseHammer() && HasLivePartner();

    if (p.x >= 3.9f && same) {
        MoveYIndex = 5;
        MoveXIndex = curXIndex;
        return;
    }
    if (p.x <= -3.9f && same) {
        MoveYIndex = partner ? 1 : 0;
        MoveXIndex = curXIndex;
        return;
    }
    if (Vec2::Distance(d, p) < 0.15f) {
        MoveYIndex = GetYIndex(p);
        MoveXIndex = GetXIndex(p);
        if (partner && MoveYIndex == 0) MoveYIndex = 1;
        return;
    }
    float angle = std::atan2(std::fabs(delta.y), delta.x) * engine::mathf::Rad2Deg;  // 0 .. 180
    if (angle >= 135.0f) {
        MoveYIndex = curYIndex >= 2 ? curYIndex - 1 : (partner ? 1 : 0);
        MoveXIndex = curXIndex;
        IsLeft = true;
        IsRight = false;
        return;
    }
    if (angle <= 45.0f) {
        MoveYIndex = std::min(curYIndex + 1, 5);
        MoveXIndex = curXIndex;
        IsLeft = false;
        IsRight = true;
        return;
    }
    if (p.y < d.y && !boardlinks::IsUseHammer() && GameUser::Instance()->guideStep >= 3) {
        IsSpeedUp = true;
        if (LastChild(0) == object()) {
            Block* prev = Of(LastChild(1));
            if (prev && !prev->IsAddded) prev->IsSpeedUp = true;
        }
    }
}

// ---------------------------------------------------------------- steering

void Block::PlayMethod() {
    if (MoveYIndex == curYIndex) {
        MoveXIndex = MoveYIndex = -1;
        IsLeft = IsRight = false;
        return;
    }
    if (MoveYIndex < 0 || MoveXIndex < 0) return;

    const std::int32_t x = curXIndex, y = curYIndex, m = MoveYIndex;
    const bool busy = MoveControl::isMergeing;
    auto sameLabel = [](const Object* a, const Object* b) { return a && b && LabelOf(a) == LabelOf(b); };
    Object* self = object();

    if (!HasLivePartner()) {
        if (m >= 0 && m < GetPosition::kLanes && !Cell(x, m)) {
            Vec3 p = self->localPosition();
            self->SetLocalPosition({GetPosition::AllTrans[x][m].x, p.y, p.z});
            curYIndex = m;
        } else if (Cell(x, m) && !busy && !Cell(x + 1, y) && IsLeft) {
            IsLeft = false;
            if (sameLabel(self, Cell(x, y - 1))) SingleInsert(Cell(x, y - 1), y - 1);
        } else if (Cell(x, m) && !busy && !Cell(x + 1, y) && IsRight) {
            IsRight = false;
            if (sameLabel(self, Cell(x, y + 1))) SingleInsert(Cell(x, y + 1), y + 1);
        }
    } else {
        Object* partnerGo = LastChild(1);
        Block* partner = Of(partnerGo);
        // The partner steps before the leader: in the frame in which the pair reaches the next
        // row the partner already counts from that row while the leader still counts from the
        // row above, so the cells looked at here would not be the partner's. The request waits
        // for the next frame, when both count from the same row.
        if (partner->curXIndex != x) return;
        auto moveBoth = [&](std::int32_t lane) {
            Vec3 p = self->localPosition();
            self->SetLocalPosition({GetPosition::AllTrans[x][lane].x, p.y, p.z});
            curYIndex = lane;
            Vec3 q = partnerGo->localPosition();
            partnerGo->SetLocalPosition({GetPosition::AllTrans[x][lane - 1].x, q.y, q.z});
            partner->curYIndex = lane - 1;
        };
        bool inBoard = m >= 1 && m < GetPosition::kLanes;
        if (m < y && inBoard && !Cell(x, m - 1) && !Cell(x, m)) {
            moveBoth(m);
        } else if (m < y && Cell(x, m - 1) && !busy && !Cell(x + 1, y - 1) && IsLeft) {
            IsLeft = false;
            // The partner slides into the cell two lanes left of the leader; that block must
            // hold the partner's number too (it is the compared cell whenever the request
            // came from this swipe).
            if (sameLabel(partnerGo, Cell(x, m - 1)) && sameLabel(partnerGo, Cell(x, y - 2)))
                PairInsertLeft(partner, Cell(x, y - 2));
        } else if (m > y && inBoard && !Cell(x, m) && !Cell(x, m - 1)) {
            moveBoth(m);
        } else if (m > y && Cell(x, m) && !busy && !Cell(x + 1, y) && IsRight) {
            IsRight = false;
            if (sameLabel(self, Cell(x, m)) && sameLabel(self, Cell(x, y + 1))) PairInsertRight(partner, Cell(x, y + 1));
        }
    }

    MoveXIndex = MoveYIndex = -1;
    IsLeft = IsRight = false;
}

// ---------------------------------------------------------------- falling

void Block::FallAndMerge() {
    if (!CheckCollision()) {
        IsAllComplete = false;
        BlockDrop();
        return;
    }

    // Landed: the block is in the grid now.
    GameUser* user = GameUser::Instance();
    if (user->guideStep == 5) {
        IsAllComplete = true;
        return;
    }
    IsTouch = true;
    boardlinks::PlayEffect("sfx_down");
    if (MoveControl::IsTwo) {
        IsChangeDropSpeed = true;
        IsAllComplete = true;
        PairHandover();
    }
    SnapToCell(true);
    if (!MoveControl::IsTwo) {
        bool merging = SingleMergeBlock();
        IsChangeDropSpeed = true;
        IsAllComplete = true;
        if (merging) {
            SnapToCell(true);
            return;
        }
    }
    if (user->guideStep > 5) GetMain();
}

bool Block::CheckCollision() {
    // The tutorial adds its own two landings (the end of steps 3 and 4).
    if (GameUser::Instance()->guideStep < 6) return BlockGuide::CheckCollision(*this);
    if (curXIndex <= 6 && !Cell(curXIndex + 1, curYIndex)) {
        if (Cell(curXIndex, curYIndex)) GetPosition::AllGO[curXIndex][curYIndex].Reset();
        targetPos = GetPosition::AllTrans[curXIndex + 1][curYIndex];
        return false;
    }
    GetPosition::AllGO[curXIndex][curYIndex] = object();
    return true;
}

void Block::BlockDrop() {
    Vec3 lp = object()->localPosition();
    myPos = {lp.x, lp.y};
    // A block already standing on its target still has to count from that row: the leader of a
    // pair carries its partner down with it, and when the partner is a frame behind (it skipped a
    // frame the leader did not) the leader can set it onto the target before the partner's own
    // step reached it. Returning there would leave the partner counting from the row above for
    // good, aiming at the cell it already stands on, and the game would stand still.
    if (myPos == targetPos && GetXIndex(targetPos) == curXIndex && GetYIndex(targetPos) == curYIndex) return;
    float rate = GameUser::Instance()->DropSpeedRate;
    if (IsChangeDropSpeed) {
        distanceMin = 0.15f;
        DropSpeed = -6.0f * SmoothDt() * rate;
    } else if (IsSpeedUp) {
        distanceMin = 0.9f;
        DropSpeed = -50.0f * SmoothDt();
    } else {
        distanceMin = 0.08f;
        DropSpeed = -1.5f * SmoothDt() * rate;
    }
    if (std::fabs(targetPos.y - myPos.y) <= distanceMin || targetPos.y > myPos.y) {
        myPos = targetPos;
        curYIndex = GetYIndex(targetPos);
        curXIndex = GetXIndex(targetPos);
        IsWait = true;
        waitTime = 0;
    } else {
        myPos.y += DropSpeed;
    }
    object()->SetLocalPosition({myPos.x, myPos.y, 0});
}

void Block::SetBlockBg() {
    engine::TextMesh* label = Label();
    if (!label) return;
    auto& c = cache_;
    if (!c.known || !SameLabel(label->text, c.shownLabel)) {
        c.known = true;
        c.shownLabel = label->text;
        blockNum = ParseNum(label->text).value_or(0);
        GetPosition* gp = GetPosition::MyselfInstance;
        c.sprite = gp ? gp->SpriteFor(blockNum) : nullptr;
    }
    if (!c.sprite) return;
    const std::uint64_t epoch = Object::StructureEpoch();
    if (!c.rendererSeen || c.rendererEpoch != epoch) {
        if (!c.renderer) c.renderer = object()->GetComponent<engine::SpriteRenderer>();
        c.rendererSeen = c.renderer.Get();
        c.rendererEpoch = epoch;
    }
    if (auto* sr = c.rendererSeen; sr && sr->sprite != c.sprite) sr->sprite = c.sprite;
}

void Block::Shake(float range, float t) {
    if (time < 2 * t) {
        time += engine::Time::timeScale();
        return;
    }
    if (object()->ChildCount() > 1) object()->GetChild(1)->SetActive(true);
    auto quatZ = [](float degrees) { return std::sin(degrees * engine::mathf::Deg2Rad / 2); };
    float z = quatZ(object()->localRotation());
    if (z < -range) back = true;
    if (!back) {
        object()->Rotate(-0.7f);
    } else {
        object()->Rotate(0.7f);
        if (quatZ(object()->localRotation()) > range) back = false;
    }
}

// ---------------------------------------------------------------- landing

void Block::PairHandover() {
    Object* self = object();
    if (LastChild(0) != self || IsChangeGo) return;
    Object* partnerGo = LastChild(1);
    Block* old = Of(partnerGo);
    if (!old || old->IsTouch) return;
    IsChangeGo = true;
    Vec3 keep = partnerGo->localPosition();
    old->SetEnabled(false);
    engine::World::Current()->Destroy(old);
    Block* fresh = partnerGo->AddComponent<Block>();
    fresh->curXIndex = old->curXIndex;
    fresh->curYIndex = old->curYIndex;
    fresh->targetPos = old->targetPos;
    fresh->newBlock1 = old->newBlock1;
    fresh->newBlock2 = old->newBlock2;
    fresh->IsTouch = old->IsTouch;
    fresh->IsChangeDropSpeed = old->IsChangeDropSpeed;
    if (IsSpeedUp) fresh->IsSpeedUp = true;
    partnerGo->SetLocalPosition(keep);
}

bool Block::SingleMergeBlock() {
    const std::int32_t x = curXIndex, y = curYIndex;
    const std::string& mine = LabelOf(object());
    auto equal = [&](Object* o) { return o && LabelOf(o) == mine; };
    lEqual = rEqual = bEqual = false;
    if (y > 0 && equal(Cell(x, y - 1))) lEqual = true;
    if (y < 5 && equal(Cell(x, y + 1))) rEqual = true;
    if (x <= 6 && equal(Cell(x + 1, y))) bEqual = true;
    std::size_t before = blockMergeGoList.size();
    if (lEqual) blockMergeGoList.emplace_back(Cell(x, y - 1));
    if (rEqual) blockMergeGoList.emplace_back(Cell(x, y + 1));
    if (bEqual) blockMergeGoList.emplace_back(Cell(x + 1, y));
    if (blockMergeGoList.size() == before) return false;
    blockMergeGoList.emplace_back(object());
    lEqual = rEqual = bEqual = false;
    MoveControl::isMergeing = true;

    MoveControl* resolver = MoveControl::myself;
    engine::Ref<MoveControl> receiver(resolver);
    Vec3 to = object()->position();
    for (std::size_t i = 0; i + 1 < blockMergeGoList.size(); ++i) {
        Object* entry = blockMergeGoList[i].Get();
        if (!entry) continue;
        engine::Ref<Object> e(entry);
        world()->Move(entry, to, 0.24).SetEase(engine::Ease::easeInSine).OnComplete(receiver, [receiver, e] {
            if (receiver) receiver->OnMergeEnd1(e.Get());
        });
    }
    return true;
}

void Block::GetMain() {
    Object* par = BlockParent();
    if (!par) return;
    for (auto& child : par->children()) {
        if (child->destroyPending()) continue;
        Block* b = Of(child.get());
        if (!b) continue;
        if (!b->IsAllComplete && !b->isInsertLeft && !b->isInsertRight) return;
        b->isInsertLeft = b->isInsertRight = false;
    }
    if (!boardlinks::IsTap()) return;
    MoveControl::isMoveEnd = MoveControl::isMergeEnd = MoveControl::isMergeing = false;
    if (MoveControl::myself) MoveControl::myself->Main();
}

// ---------------------------------------------------------------- insert

void Block::SingleInsert(Object* DesGo, std::int32_t lane) {
    const std::int32_t x = curXIndex;
    MoveControl::isMergeing = true;
    DesGo->SetActive(false);
    curYIndex = lane;
    IsAllComplete = IsTouch = IsChangeDropSpeed = true;
    GetPosition::AllGO[x][lane] = object();
    CentreGo = object();
    OneBlockInsertAni(DesGo);
}

void Block::PairInsertLeft(Block* partner, Object* DesGo) {
    // The partner (left block) slides into the equal block two lanes left of the leader; the
    // leader takes the partner's place and keeps falling.
    if (!partner || !DesGo) return;
    const std::int32_t x = curXIndex, y = curYIndex;
    Object* partnerGo = partner->object();
    Vec3 partnerPos = partnerGo->position();
    DesGo->SetActive(false);
    CentreGo = partnerGo;
    TwoBlockInsertAni(partnerGo, DesGo);
    TwoBlockInsertjustAni(object(), partnerPos);
    curYIndex = y - 1;
    isInsertLeft = true;
    GetPosition::AllGO[x][y - 2] = partnerGo;
    partner->curYIndex = y - 2;
    partner->IsAllComplete = partner->IsTouch = partner->IsChangeDropSpeed = true;
}

void Block::PairInsertRight(Block* partner, Object* DesGo) {
    // The leader slides into the equal block on its right; the partner takes the leader's
    // place and keeps falling.
    if (!partner || !DesGo) return;
    const std::int32_t x = curXIndex, y = curYIndex;
    Object* partnerGo = partner->object();
    Vec3 leaderPos = object()->position();
    DesGo->SetActive(false);
    CentreGo = object();
    TwoBlockInsertAni(object(), DesGo);
    TwoBlockInsertjustAni(partnerGo, leaderPos);
    curYIndex = y + 1;
    IsTouch = IsChangeDropSpeed = IsAllComplete = true;
    GetPosition::AllGO[x][y + 1] = object();
    partner->curYIndex = y;
    partner->isInsertRight = true;
}

void Block::OneBlockInsertAni(Object* DesGo) { TwoBlockInsertAni(object(), DesGo); }

void Block::TwoBlockInsertAni(Object* moveGo, Object* DesGo) {
    engine::Ref<Block> self(this);
    engine::Ref<Object> des(DesGo);
    world()->Move(moveGo, DesGo->position(), 0.16).SetEase(engine::Ease::easeInSine).OnComplete(self, [self, des] {
        if (self) self->OnBlockInsertEnd(des.Get());
    });
}

void Block::TwoBlockInsertjustAni(Object* moveGo, Vec3 to) {
    world()->Move(moveGo, to, 0.16).SetEase(engine::Ease::easeInSine);
}

void Block::OnBlockInsertEnd(Object* Go) {
    MergeEndScorce(CentreGo.Get());
    if (Go) {
        if (GameMain* gm = Driver()) gm->AddGoToPool(Go);
        Go->SetActive(false);
    }
    GetMain();
}

// ---------------------------------------------------------------- spawn

Object* Block::TakeFromSlot(Object* slot, std::int32_t lane) {
    GameMain* gm = Driver();
    Object* go = gm && slot ? gm->GetGoFromPool() : nullptr;
    if (!go) return nullptr;
    SetLabel(go, LabelOf(slot));
    auto* to = go->GetComponent<engine::SpriteRenderer>();
    auto* from = slot->GetComponent<engine::SpriteRenderer>();
    if (to && from) to->sprite = from->sprite;
    go->SetLocalPosition(slot->localPosition());
    if (Block* b = Of(go)) b->curYIndex = lane;
    return go;
}

void Block::SlideToSpawn(Object* go, float x, engine::AnyRef receiver, std::function<void()> done) {
    if (!go) return;
    go->world()->Move(go, {x, boardlinks::NewBlockY(), 0}, 0.12).SetEase(engine::Ease::easeInSine).OnComplete(receiver, std::move(done));
}

void Block::CreatBlock() {
    newBlock1.Reset();
    newBlock2.Reset();
    MoveControl::IsTwo = false;
    GetPosition* gp = GetPosition::MyselfInstance;
    if (!gp) return;
    Object* slot1 = gp->nextBlock1.Get();
    Object* slot2 = gp->nextBlock2.Get();
    if (slot1 && slot1->activeSelf()) {
        newBlock1 = TakeFromSlot(slot1, 2);
        NewBlock1Move();
        IsNew1 = true;
        if (Block* b = Of(newBlock1.Get())) b->newBlock1 = newBlock1;
    }
    if (slot2 && slot2->activeSelf()) {
        newBlock2 = TakeFromSlot(slot2, 3);
        NewBlock2Move();
        IsNew2 = true;
        if (Block* b = Of(newBlock2.Get())) b->newBlock2 = newBlock2;
    }
    if (newBlock1 && newBlock2) {
        MoveControl::IsTwo = true;
        for (Object* go : {newBlock1.Get(), newBlock2.Get()})
            if (Block* b = Of(go)) {
                b->newBlock1 = newBlock1;
                b->newBlock2 = newBlock2;
            }
    }
    gp->RandonNextNum();
    if (slot1) slot1->SetActive(false);
    if (slot2) slot2->SetActive(false);
}

// The arrival runs on the new block itself, whose own link names it (a single block's, and the
// pair's left block's newBlock1 and right block's newBlock2): the spawner may be gone by then,
// removed by a hammer tap during the slide, and the falling steps wait for the arrival.
void Block::NewBlock1Move() {
    engine::Ref<Block> arriving(Of(newBlock1.Get()));
    SlideToSpawn(newBlock1.Get(), -0.65f, arriving, [arriving] {
        if (arriving) arriving->OnNewBlock1MoveEnd();
    });
}

void Block::NewBlock2Move() {
    engine::Ref<Block> arriving(Of(newBlock2.Get()));
    SlideToSpawn(newBlock2.Get(), 0.65f, arriving, [arriving] {
        if (arriving) arriving->OnNewBlock2MoveEnd();
    });
}

void Block::OnNewBlock1MoveEnd() {
    if (Block* b = Of(newBlock1.Get())) b->curYIndex = 2;
    IsNew1 = false;
    if (GetPosition* gp = GetPosition::MyselfInstance) gp->ShowNextPreview();
}

void Block::OnNewBlock2MoveEnd() {
    if (Block* b = Of(newBlock2.Get())) b->curYIndex = 3;
    IsNew2 = false;
    if (GetPosition* gp = GetPosition::MyselfInstance) gp->ShowNextPreview();
}

// ---------------------------------------------------------------- scoring

void Block::MergeEndScorce(Object* receiving) {
    Object* fly = MoveControl::ScoreMerge(receiving);
    if (!fly) return;
    centroScoreGo = fly;
    engine::Ref<Block> self(this);
    MoveControl::ScoreAni(fly, [self](float per) {
        if (self) self->OnColorUpdate(per);
    });
}

void Block::OnColorUpdate(float per) {
    if (Object* fly = centroScoreGo.Get())
        if (auto* t = fly->GetComponent<engine::TextMesh>()) t->color = {1, 1, 1, per};
}
