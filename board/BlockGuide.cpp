#include "board/BlockGuide.h"

#include <algorithm>
#include <vector>

#include "board/Block.h"
#include "board/BoardLinks.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "engine/ClassWide.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"

namespace {

// Where the hint objects were placed by the scene, so that a hint animation that had to be
// started again (a new game stops every tween) starts from there and not from where it stopped.
struct HintHome {
    engine::Ref<engine::Object> obj;
    engine::Vec3 position;
    engine::Vec3 scale;
};
// Class-wide: the homes live for the process, as the scene's hint objects do.
struct HintHomes {
    static std::vector<HintHome> all;
};
QORB_CLASSWIDE(HintHomes::all);

const HintHome& HomeOf(engine::Object* o) {
    std::vector<HintHome>& hintHomes = HintHomes::all;
    for (auto it = hintHomes.begin(); it != hintHomes.end();) {
        if (!it->obj) {
            it = hintHomes.erase(it);
            continue;
        }
        if (it->obj.Get() == o) return *it;
        ++it;
    }
    hintHomes.push_back({engine::Ref<engine::Object>(o), o->position(), o->localScale()});
    return hintHomes.back();
}

void SetShown(const engine::Ref<engine::Object>& o, bool on) {
    if (auto* p = o.Get(); p && p->activeSelf() != on) p->SetActive(on);
}

// The centre of a cell in the board frame, from the board's geometry (the cell markers may not
// have been read yet when the board is set up at start-up).
engine::Vec3 CellCentre(int row, int lane) { return {-3.25f + 1.3f * lane, 4.55f - 1.3f * row, 0}; }

// The point a hint moves to, in the frame its position is kept in: world units for a world
// object, canvas units for one under the canvas.
engine::Vec3 HintPoint(engine::Object* hint, engine::Vec3 world) {
    if (!hint->rectTransform()) return world;
    engine::World* w = hint->world();
    engine::Camera* cam = w ? w->mainCamera() : nullptr;
    engine::Canvas* cv = hint->rectTransform()->canvas();
    if (!cam || !cv) return world;
    engine::Vec3 screen = cam->WorldToScreenPoint(world);
    engine::Vec2 c = cv->ScreenToCanvas(screen.xy());
    return {c.x, c.y, 0};
}

// Starts a looping move of a hint to a world point unless one runs already.
void LoopMove(engine::Object* hint, engine::Vec3 target) {
    if (!hint || !hint->world() || hint->world()->IsTweening(hint)) return;
    const HintHome& home = HomeOf(hint);
    hint->SetPosition(home.position);
    hint->world()->Move(hint, HintPoint(hint, target), 1.2).SetEase(engine::Ease::linear).SetLoop(engine::LoopType::restart);
}

}  // namespace

// ------------------------------------------------------------------ state

bool BlockGuide::Running() { return GameUser::Instance()->guideStep < 6; }

void BlockGuide::Advance() {
    GameUser::Instance()->guideStep += 1;
    // Saved at once, to disk too: a player who leaves now, however the run ends, comes back to
    // this step.
    boardlinks::SaveUser();
    Storage::SaveConfig();
}

bool BlockGuide::GamePaused() {
    GameUser* u = GameUser::Instance();
    return u->IsGamePause || u->IsGameEnd;
}

// ------------------------------------------------------------------ the step

void BlockGuide::Guide(Block& b) {
    // Until the in-game panel is shown (the menu is up), the board sees the menu's touches too:
    // they must not play the tutorial, nor be kept for when it shows.
    if (!boardlinks::InGamePanelShown()) {
        ClearRequest(b);
        if (!Block::isGuide3) b.IsSpeedUp = false;
        return;
    }
    GameMain* gm = GameMain::main;
    if (gm)
        if (auto* m = gm->MaskGamePanel.Get()) SetShown(engine::Ref<engine::Object>(m->object()), true);
    const int step = GameUser::Instance()->guideStep;
    ShowMasks(step);
    // A paused game hides the step's hint: it does not move on behind the dialog, and comes back
    // when play resumes.
    ShowHints(GamePaused() ? kNoHint : step);
    auto& AllGO = GetPosition::AllGO;

    switch (step) {
        case 0:  // swipe left, from lane 3 to lane 2
            if (Block::IsLeft) {
                Block::IsLeft = false;
                int lane = b.MoveYIndex >= 0 ? b.MoveYIndex : std::max(b.curYIndex - 1, 0);
                MoveTo(b, b.curXIndex, lane);
                Advance();
            }
            ClearRequest(b);  // any other request is discarded
            b.IsSpeedUp = false;
            break;
        case 1:  // swipe right, held in lane 2 until then
            HoldAt(b, 0, 2);
            if (Block::IsRight) {
                Block::IsRight = false;
                int lane = b.MoveYIndex >= 0 ? b.MoveYIndex : std::min(b.curYIndex + 1, 5);
                MoveTo(b, 0, lane);
                Advance();
            }
            ClearRequest(b);
            b.IsSpeedUp = false;
            break;
        case 2:  // tap lane 2 (a swipe left from lane 3 asks for it too)
            if (b.MoveYIndex == 2) {
                MoveTo(b, 0, 2);
                Advance();
            }
            ClearRequest(b);
            b.IsSpeedUp = false;
            break;
        case 3:  // swipe down: the block falls fast to the bottom of lane 2
            if (!Block::isGuide3) HoldAt(b, 0, 2);
            if (b.IsSpeedUp && !b.IsTouch) {
                Block::isGuide3 = true;
                if (!GamePaused()) b.FallAndMerge();
            }
            ClearRequest(b);
            break;
        case 4:  // watch: the scripted block falls at the normal pace to row 4
            if (!b.IsTouch) {
                if (!Block::isGuide4) {
                    MoveTo(b, 0, 2);
                    b.IsWait = true;
                    b.waitTime = 0;
                    Block::isGuide4 = true;
                }
                NormalStep(b);
            }
            break;
        case 5: {  // swipe right onto the column's 2
            Block::isGuide4 = false;
            if (Block::IsRight) {
                Block::IsRight = false;
                engine::Object* mover = AllGO[kStopRow][2].Get();
                engine::Object* col = AllGO[kStopRow][kColumnLane].Get();
                if (mover && col && Block::LabelOf(mover) == Block::LabelOf(col)) TutorialInsert();
            }
            // A swipe left or a tap does nothing here, and a swipe down must not leave the
            // block deaf to the swipe this step waits for.
            ClearRequest(b);
            b.IsSpeedUp = false;
            break;
        }
        default:
            break;
    }
}

void BlockGuide::ShowMasks(int step) {
    GameMain* gm = GameMain::main;
    if (!gm) return;
    // The masks each step shows; every other mask is hidden, which is also what the steps
    // before it leave behind.
    bool left2 = step <= 5, right2 = step <= 1 || step >= 4, right3 = step == 2, rightBlock2 = step == 2,
         rightAll3 = step == 3;
    SetShown(gm->leftMask2Go, left2);
    SetShown(gm->rightMask2Go, right2);
    SetShown(gm->rightMask3Go, right3);
    SetShown(gm->rightMaskBlock2Go, rightBlock2);
    SetShown(gm->RightAllMask3Go, rightAll3);
}

void BlockGuide::ShowHints(int step) {
    auto gp = boardlinks::TutorialHints();
    if (!gp) return;
    SetShown(gp->Hand, step == 0);
    SetShown(gp->Arrow, step == 0);
    SetShown(gp->Hand1, step == 1);
    SetShown(gp->Arrow1, step == 1);
    SetShown(gp->Hand2, step == 2);
    SetShown(gp->Hand3, step == 3);
    SetShown(gp->Arrow3, step == 3);
    SetShown(gp->Hand4, step == 5);
    SetShown(gp->Arrow4, step == 5);
    switch (step) {
        case 0: HandLeft(gp->Hand.Get()); break;
        case 1: HandRight(gp->Hand1.Get()); break;
        case 2: HandClick(gp->Hand2.Get()); break;
        case 3: HandDown(gp->Hand3.Get()); break;
        case 5: HandInsert(gp->Hand4.Get()); break;
        default: break;
    }
}

void BlockGuide::HoldAt(Block& b, int row, int lane) {
    b.curXIndex = row;
    b.curYIndex = lane;
    engine::Vec2 c = GetPosition::AllTrans[row][lane];
    b.object()->SetLocalPosition({c.x, c.y, 0});
}

void BlockGuide::MoveTo(Block& b, int row, int lane) {
    lane = std::clamp(lane, 0, GetPosition::kLanes - 1);
    HoldAt(b, row, lane);
}

void BlockGuide::ClearRequest(Block& b) {
    b.MoveXIndex = -1;
    b.MoveYIndex = -1;
    Block::IsLeft = false;
    Block::IsRight = false;
}

void BlockGuide::NormalStep(Block& b) {
    // The gates of the normal step that apply here: the resolver is idle in the tutorial, the
    // start tap is not needed and no spawn slide runs.
    if (!boardlinks::InGamePanelShown() || GamePaused()) return;
    if (boardlinks::IsCancel()) {
        if (GameMain::main && GameMain::main->status == PLAYSTATUS::RUN) boardlinks::IsCancel() = false;
        return;
    }
    if (b.IsAddded) {
        Block::IsNew1 = Block::IsNew2 = false;
    } else if (!b.IsSpeedUp) {
        if (b.waitTime >= 0.3f) {
            b.IsWait = false;
            b.waitTime = 0;
        } else {
            if (b.curXIndex <= 6) b.PlayMethod();
            b.waitTime += engine::Time::deltaTime();
            if (b.IsWait) return;
        }
    }
    engine::Vec2 c = GetPosition::AllTrans[b.curXIndex][b.curYIndex];
    if (b.object()->localPosition().x != c.x) b.object()->SetLocalPosition({c.x, c.y, 0});
    if (!MoveControl::isMergeing || b.IsSpeedUp) b.FallAndMerge();
}

// ------------------------------------------------------------------ landing

bool BlockGuide::CheckCollision(Block& b) {
    auto& AllGO = GetPosition::AllGO;
    GameUser* u = GameUser::Instance();

    // End of step 4: the scripted block stops in row 4, beside the column's 2, whatever lies
    // below it, and waits there for the step-5 swipe.
    if (Block::isGuide4 && b.curXIndex == kStopRow) {
        Block::isGuide4 = false;
        u->isGuideInsert = true;
        Advance();
        b.curYIndex = 2;
        AllGO[kStopRow][2] = engine::Ref<engine::Object>(b.object());
        return true;
    }

    const int row = b.curXIndex, lane = b.curYIndex;
    if (row <= 6 && !AllGO[row + 1][lane]) {
        AllGO[row][lane].Reset();
        b.targetPos = GetPosition::AllTrans[row + 1][lane];
        return false;
    }

    // End of step 3: the block has reached the bottom of lane 2; the column grows in beside it.
    if (u->guideStep == 3) {
        Advance();
        b.IsTouch = true;
        if (auto gp = boardlinks::TutorialHints()) {
            SetShown(gp->Hand3, false);
            SetShown(gp->Arrow3, false);
        }
        if (GameMain::main) SetShown(GameMain::main->RightAllMask3Go, false);
        InsertGuide(b);
    }
    AllGO[row][lane] = engine::Ref<engine::Object>(b.object());
    return true;
}

// ------------------------------------------------------------------ the column of step 4

Block* BlockGuide::MakeBlock(int row, int lane, const char* label) {
    GameMain* gm = GameMain::main;
    if (!gm || !gm->BlockPer || !gm->BlockPar) return nullptr;
    engine::Object* go = engine::Instantiate(gm->BlockPer.Get(), gm->BlockPar.Get());
    go->SetLocalPosition(CellCentre(row, lane));
    go->SetActive(true);
    Block* blk = go->GetComponent<Block>();
    if (!blk) return nullptr;
    blk->curXIndex = row;
    blk->curYIndex = lane;
    if (label) {
        Block::SetLabel(go, label);
        if (GetPosition* board = GetPosition::MyselfInstance)
            if (auto* sr = go->GetComponent<engine::SpriteRenderer>())
                if (auto pic = board->SpriteFor(*Block::ParseNum(label))) sr->sprite = pic;
    }
    return blk;
}

void BlockGuide::InsertGuide(Block& landed) {
    auto& AllGO = GetPosition::AllGO;
    for (int row = 7; row >= kColumnTop; --row) {
        // From the bottom: 8, 2, 8, 2, 8 (the 2s keep the template's label).
        Block* c = MakeBlock(row, kColumnLane, row % 2 == 1 ? "8" : nullptr);
        if (!c) continue;
        c->IsTouch = true;
        c->IsAllComplete = true;
        AllGO[row][kColumnLane] = engine::Ref<engine::Object>(c->object());
        c->object()->SetLocalScale({0, 0, 0});
        landed.newList.push_back(engine::Ref<engine::Object>(c->object()));
    }
    std::vector<engine::Ref<engine::Object>> grow = landed.newList;
    for (auto& go : grow)
        if (go) ScaleToBig(landed, go.Get());
    Block::isGuide3 = false;
}

void BlockGuide::ScaleToBig(Block& owner, engine::Object* moveGo) {
    engine::Ref<Block> self(&owner);
    engine::Ref<engine::Object> target(moveGo);
    moveGo->world()
        ->Scale(moveGo, {1, 1, 1}, 0.16)
        .SetEase(engine::Ease::easeOutSine)
        .OnComplete(engine::AnyRef(self), [self, target] {
            if (Block* o = self.Get()) OnScaleToBigEnd(*o, target.Get());
        });
}

void BlockGuide::OnScaleToBigEnd(Block& owner, engine::Object* moveGo) {
    if (owner.newList.empty() || !moveGo || owner.newList.back().Get() != moveGo) return;
    // The scripted block of step 4: a 2 at the top of lane 2, the newest block and so the one
    // that takes the touches from now on.
    if (MakeBlock(0, 2, nullptr)) Block::isGuide4 = true;
}

// ------------------------------------------------------------------ the insert of step 5

void BlockGuide::TutorialInsert() {
    auto& AllGO = GetPosition::AllGO;
    engine::Object* mover = AllGO[kStopRow][2].Get();
    engine::Object* col = AllGO[kStopRow][kColumnLane].Get();
    if (auto gp = boardlinks::TutorialHints()) {
        SetShown(gp->Hand4, false);
        SetShown(gp->Arrow4, false);
    }
    GuideInsertAni(col);
    col->SetActive(false);
    if (Block* m = Block::Of(mover)) {
        m->curYIndex = kColumnLane;
        m->IsTouch = true;
        m->IsAllComplete = true;
        m->IsChangeDropSpeed = true;
    }
    AllGO[kStopRow][kColumnLane] = engine::Ref<engine::Object>(mover);
    AllGO[kStopRow][2].Reset();
    Advance();
}

void BlockGuide::GuideInsertAni(engine::Object* DesGo) {
    engine::Object* mover = GetPosition::AllGO[kStopRow][2].Get();
    if (!mover || !DesGo) return;
    engine::Ref<engine::Object> col(DesGo);
    mover->world()
        ->Move(mover, DesGo->position(), kInsertTime)
        .SetEase(engine::Ease::easeOutSine)
        .OnComplete(engine::AnyRef(col), [col] { OnGuideInsertEnd(col.Get()); });
}

void BlockGuide::OnGuideInsertEnd(engine::Object* Go) {
    boardlinks::IsTap() = true;  // the start tap counts as given
    if (engine::Object* made = GetPosition::AllGO[kStopRow][kColumnLane].Get()) Block::SetLabel(made, "4");
    GameUser::Instance()->isGuideInsert = false;
    GameMain* gm = GameMain::main;
    if (gm && Go) gm->AddGoToPool(Go);
    MoveControl::IsGuideEnd = true;  // the resolver wipes the board and starts the first game
    if (gm) {
        SetShown(gm->leftMask2Go, false);
        SetShown(gm->rightMask2Go, false);
        if (auto* m = gm->MaskGamePanel.Get()) m->object()->SetActive(false);
    }
}

// ------------------------------------------------------------------ restore

void BlockGuide::RestoreGuideBoard() {
    GameUser* u = GameUser::Instance();
    if (!Running()) return;
    Block::isGuide3 = false;
    Block::isGuide4 = false;
    auto& AllGO = GetPosition::AllGO;
    if (u->guideStep <= 3) {
        // The tutorial block waits at the top of lane 3.
        MakeBlock(0, 3, nullptr);
        return;
    }
    // Steps 4 and 5: the 2 that landed in step 3, and the column beside it.
    if (Block* landed = MakeBlock(7, 2, nullptr)) {
        landed->IsTouch = landed->IsAllComplete = landed->IsChangeDropSpeed = true;
        AllGO[7][2] = engine::Ref<engine::Object>(landed->object());
    }
    for (int row = 7; row >= kColumnTop; --row) {
        Block* c = MakeBlock(row, kColumnLane, row % 2 == 1 ? "8" : nullptr);
        if (!c) continue;
        c->IsTouch = c->IsAllComplete = true;
        AllGO[row][kColumnLane] = engine::Ref<engine::Object>(c->object());
    }
    // The scripted block last, so that it takes the touches.
    if (u->guideStep == 4) {
        if (MakeBlock(0, 2, nullptr)) Block::isGuide4 = true;
        return;
    }
    if (Block* s = MakeBlock(kStopRow, 2, nullptr)) {
        s->IsAllComplete = true;
        AllGO[kStopRow][2] = engine::Ref<engine::Object>(s->object());
        u->isGuideInsert = true;
    }
}

// ------------------------------------------------------------------ hint animations

float BlockGuide::ByAspect(float tall, float wide, float other) {
    engine::World* w = engine::World::Current();
    float sw = w ? static_cast<float>(w->screenWidth()) : 720, sh = w ? static_cast<float>(w->screenHeight()) : 1280;
    float aspect = sh > 0 ? sw / sh : 0;
    if (aspect < 0.56f) return tall;
    if (aspect > 0.7f) return wide;
    return other;
}

engine::Vec3 BlockGuide::HandLeftTarget() { return {-1, ByAspect(-2.5f, -1.6f, -2), 0}; }
engine::Vec3 BlockGuide::HandRightTarget() { return {1.1f, ByAspect(-2.5f, -1.6f, -2), 0}; }
engine::Vec3 BlockGuide::HandDownTarget() { return {-0.5f, ByAspect(-3.5f, -3.1f, -3.3f), 0}; }
engine::Vec3 BlockGuide::HandInsertTarget() { return {0.7f, ByAspect(-3.4f, -2.5f, -2.7f), 0}; }

void BlockGuide::HandLeft(engine::Object* hand) { LoopMove(hand, HandLeftTarget()); }
void BlockGuide::HandRight(engine::Object* hand1) { LoopMove(hand1, HandRightTarget()); }
void BlockGuide::HandDown(engine::Object* hand3) { LoopMove(hand3, HandDownTarget()); }
void BlockGuide::HandInsert(engine::Object* hand4) { LoopMove(hand4, HandInsertTarget()); }

void BlockGuide::HandClick(engine::Object* hand2) {
    if (!hand2 || !hand2->world() || hand2->world()->IsTweening(hand2)) return;
    hand2->SetLocalScale(HomeOf(hand2).scale);
    hand2->world()->Scale(hand2, {1.5f, 1.5f, 1}, 0.48).SetEase(engine::Ease::linear).SetLoop(engine::LoopType::pingPong);
}
