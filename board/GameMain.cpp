#include "board/GameMain.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "board/Block.h"
#include "board/BlockGuide.h"
#include "board/BoardLinks.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "engine/ClassWide.h"
#include "persistence/GameUser.h"
#include "presentation/TextWidget.h"

using engine::Object;

QORB_CLASSWIDE(GameMain::main, nullptr);
QORB_CLASSWIDE(GameMain::BlockPool);
QORB_CLASSWIDE(GameMain::cacheTexts);
QORB_CLASSWIDE(GameMain::IsDeathAniStarted, false);

namespace {
// The score display holds the score in decimal; a score past 2^31 is read whole.
std::optional<std::int64_t> ParseScore(const engine::Text* t) {
    if (!t || t->text.empty()) return std::nullopt;
    std::int64_t v = 0;
    const char* b = t->text.data();
    const char* e = b + t->text.size();
    auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || end != e) return std::nullopt;
    return v;
}

void Show(engine::Text* t, std::int64_t v) {
    if (t) t->text = std::to_string(v);
}
}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameMain::OnEnable() {
    main = this;
    status = PLAYSTATUS::RUN;
}

void GameMain::OnDestroy() {
    if (main == this) main = nullptr;
}

void GameMain::Start() {
    RestoreBoard();
    boardRestored_ = true;
}

void GameMain::Update() {
    if (!onInvokeScaleUpdate.Empty()) onInvokeScaleUpdate.Invoke(engine::Time::smoothDeltaTime());
    if (!onInvokeUnscaleUpdate.Empty()) onInvokeUnscaleUpdate.Invoke(engine::Time::unscaledDeltaTime());
}

void GameMain::OnApplicationPause(bool paused) {
    if (paused) StorgeInfo();
}

void GameMain::OnApplicationQuit() { StorgeInfo(); }

void GameMain::GamePause() {
    status = PLAYSTATUS::PAUSE;
    StorgeInfo();
}

void GameMain::GameResume() { status = PLAYSTATUS::RUN; }
void GameMain::GameInit() { status = PLAYSTATUS::RUN; }

// ---------------------------------------------------------------- restore

Object* GameMain::MakeBlock() {
    Object* par = BlockPar.Get();
    const Object* tmpl = BlockPer.Get();
    if (!par || !tmpl) return nullptr;
    Object* go = world()->Instantiate(tmpl, par);
    go->SetActive(true);
    return go;
}

void GameMain::RestoreBoard() {
    GameUser* user = GameUser::Instance();
    if (user->bestRecord > 0) Show(bestScorce.Get(), user->bestRecord);
    // During the tutorial the board is the tutorial's: it is set up for the step the player
    // left (the tutorial block at the top of lane 3, or the board of steps 4 and 5), so that the
    // step can be completed whatever the saved board holds.
    if (BlockGuide::Running()) {
        BlockGuide::RestoreGuideBoard();
        return;
    }
    // A run that ended during the tutorial's last slide saved the tutorial's board after the
    // last step; the wipe that follows the slide never ran, so that board is not a game: the
    // first real game starts from an empty board.
    if (user->isGuideInsert) {
        user->isGuideInsert = false;
        user->LocalAllGOInfo.clear();
    }
    if (user->IsGameEnd) {
        NewGame();
        return;
    }
    if (user->MyScorce > 0) Show(MyScorceText.Get(), user->MyScorce);

    for (const BlockInfo& info : user->LocalAllGOInfo) {
        // The saved board is read back from storage: a cell off the board or a label that is
        // not a block's number is left out, and the rest of the board comes back.
        bool onBoard = info.x >= 0 && info.x < GetPosition::kRows && info.y >= 0 && info.y < GetPosition::kLanes;
        if (!onBoard || !Block::ParseNum(info.num)) {
            engine::Debug::Log("saved board: skipped the cell at row " + std::to_string(info.x) + ", lane " +
                               std::to_string(info.y) + " with label \"" + info.num + "\"");
            continue;
        }
        Object* go = MakeBlock();
        if (!go) return;
        Block* b = Block::Of(go);
        if (user->guideStep > 3) b->IsTouch = b->IsAddded = b->IsChangeDropSpeed = b->IsAllComplete = true;
        b->curXIndex = info.x;
        b->curYIndex = info.y;
        go->SetLocalPosition({info.localPosition.x, info.localPosition.y, 0});
        Block::SetLabel(go, info.num);
        if (auto* sr = go->GetComponent<engine::SpriteRenderer>()) sr->sprite = info.sprite;
        auto& cell = GetPosition::AllGO[info.x][info.y];
        if (!cell) cell = go;
    }
}

// ---------------------------------------------------------------- new game, store

void GameMain::NewGame() {
    engine::World* w = world();
    w->CancelAllTweens();
    if (GetPosition* gp = GetPosition::MyselfInstance) gp->RandonNextNum();

    if (Object* par = BlockPar.Get())
        for (auto& child : par->children()) w->Destroy(child.get());
    for (auto& row : GetPosition::AllGO)
        for (auto& cell : row) cell.Reset();
    if (Object* par = ScorePar.Get())
        for (auto& child : par->children()) w->Destroy(child.get());

    ResetGameValues();
    // The tweens stopped above would have ended a spawn slide, a landing merge or a drop pass;
    // what those would have cleared is cleared here, so the new game's first block is not held
    // by a slide that never ends, nor its first merge by a list of blocks that are gone.
    Block::IsNew1 = Block::IsNew2 = false;
    Block::blockMergeGoList.clear();
    MoveControl::blockMoveList.clear();
    MoveControl::blockMergeGoList.clear();

    Show(MyScorceText.Get(), GameUser::Instance()->MyScorce);

    // A new game during the tutorial (a restart from the pause dialog) sets up the board of the
    // step the player is in, since steps only go forward.
    BlockGuide::RestoreGuideBoard();
}

void GameMain::ResetGameValues() {
    IsDeathAniStarted = false;
    GameUser* user = GameUser::Instance();
    user->IsGameEnd = false;
    user->IsGamePause = false;
    user->VideoReviveCount = 0;
    user->MyScorce = 0;
    user->curMaxNum = 0;
    user->DropSpeedRate = 1.0f;
    boardlinks::IsUseHammer() = false;
    MoveControl::isMergeing = false;
    MoveControl::IsTwo = false;
}

void GameMain::StorgeInfo() {
    // The record was read when the scene was created; the board comes from it in this
    // component's first frame. A pause, a quit or a dialog that arrives before that (a window
    // shown and hidden while it is created, a quit in the first frame) leaves the record as it
    // was read, so the saved game stays as it is.
    if (!boardRestored_) {
        engine::Debug::Log("game: not stored, the saved board has not been restored yet");
        return;
    }
    GameUser* user = GameUser::Instance();
    std::optional<std::int64_t> shown = ParseScore(MyScorceText.Get());
    if (!user->IsGameEnd) {
        if (shown && *shown > 0) user->MyScorce = *shown;
        user->LocalAllGOInfo.clear();
        for (int row = 0; row < GetPosition::kRows; ++row)
            for (int lane = 0; lane < GetPosition::kLanes; ++lane) {
                Object* go = GetPosition::AllGO[row][lane].Get();
                if (!go) continue;
                BlockInfo info;
                engine::Vec3 p = go->localPosition();
                info.localPosition = {p.x, p.y};
                info.num = Block::LabelOf(go);
                if (auto* sr = go->GetComponent<engine::SpriteRenderer>()) info.sprite = sr->sprite;
                info.x = row;
                info.y = lane;
                user->LocalAllGOInfo.push_back(std::move(info));
            }
    }
    if (shown && *shown > user->bestRecord) user->bestRecord = *shown;
    boardlinks::SaveUser();
}

void GameMain::StoreAsPlayed() {
    // The record on the disk is the one StorgeInfo makes of this board, so that a restart after
    // a crash finds what a pause here would have left; in memory the best rises only where it
    // always has (at a dialog, on leaving, at the end of a game), so what the player sees of it
    // does not change.
    GameUser* user = GameUser::Instance();
    const std::int64_t best = user->bestRecord;
    StorgeInfo();
    user->bestRecord = best;
}

// ---------------------------------------------------------------- pool

Object* GameMain::GetGoFromPool() {
    // Blocks pooled in an earlier scene went with it.
    std::erase_if(BlockPool, [](const engine::Ref<Object>& r) { return !r; });
    Object* par = BlockPar.Get();
    if (BlockPool.empty()) {
        Object* go = par && BlockPer ? world()->Instantiate(BlockPer.Get(), par) : nullptr;
        if (go) go->SetActive(true);
        return go;
    }
    Object* go = BlockPool.front().Get();
    BlockPool.erase(BlockPool.begin());
    if (Block* old = Block::Of(go)) {
        old->SetEnabled(false);
        world()->Destroy(old);
    }
    go->AddComponent<Block>();
    go->SetParent(par);
    go->SetActive(true);
    return go;
}

void GameMain::AddGoToPool(Object* Go) {
    if (!Go) return;
    if (Block* b = Block::Of(Go)) {
        b->SetEnabled(false);
        world()->Destroy(b);
    }
    BlockPool.emplace_back(Go);
    Go->SetParent(BlockPoolPar.Get());
}

bool GameMain::IsPooled(const Object* go) {
    return go && std::any_of(BlockPool.begin(), BlockPool.end(), [go](const engine::Ref<Object>& r) { return r == go; });
}

// ---------------------------------------------------------------- text effects

TextWidget* GameMain::NewText(Object* useParent, engine::Vec2 bornPos, const std::string& str, engine::Color c, int fontSize) {
    TextWidget* effect = nullptr;
    while (!effect && !cacheTexts.empty()) {
        effect = cacheTexts.front().Get();  // effects of an earlier scene are gone
        cacheTexts.pop_front();
    }
    if (!effect) {
        const Object* tmpl = engine::Templates::Load(TextWidget::kTemplatePath);
        Object* go = tmpl ? world()->Instantiate(tmpl, useParent) : nullptr;
        effect = go ? go->GetComponent<TextWidget>() : nullptr;
        if (!effect) return nullptr;
    }
    Object* go = effect->object();
    go->SetName("text");
    go->SetParent(useParent);
    go->SetLocalScale({1, 1, 1});
    go->SetLocalRotation(0);
    go->SetPosition({bornPos.x, bornPos.y, 0});
    go->SetActive(true);
    effect->TextInit(str, c, fontSize);
    return effect;
}

void GameMain::RecycleText(TextWidget* text) {
    if (!text) return;
    engine::Ref<TextWidget> r(text);
    if (std::find(cacheTexts.begin(), cacheTexts.end(), r) == cacheTexts.end()) cacheTexts.push_back(r);
}
