/*
 * Runs a countdown that ends at the result screen unless the player revives. Update drains the
 * ring and calls CloseToResult when it is empty. A revive shrinks blocks away one after another
 * through ReviveAni, OnReviveEnd returns them to the pool, and a delayed Resume spawns the next
 * block and restarts the game. delayTime ties these steps together, so the resume falls after the
 * last animation.
 */
#include "screens/RevivePanel.h"

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "bridge/TavrelAds.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"
#include "presentation/AudioSystem.h"
#include "screens/DialogFlow.h"
#include "screens/EndPanel.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"
#include "screens/UIManager.h"

void RevivePanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    CountDownImage = m.Remap(CountDownImage);
    CountDownBtn = m.Remap(CountDownBtn);
    JumpBtn = m.Remap(JumpBtn);
}

void RevivePanel::OnEnable() {
    BasePanel::OnEnable();
    if (auto* im = CountDownImage.Get()) im->object()->SetActive(true);
    if (auto* im = CountDownBtn.Get()) im->object()->SetActive(true);
    // The skip control starts hidden on each showing; Update reveals it at half the countdown.
    if (auto* t = JumpBtn.Get()) t->object()->SetActive(false);
    Storage::SaveConfig();
    if (auto* im = CountDownImage.Get()) im->fillAmount = 1;
}

void RevivePanel::OnDisable() {
    BasePanel::OnDisable();
    com::tavrel::TavrelAds::invokeAds(com::tavrel::TavrelAds::TA_HIDE_NATIVE, "");
}

void RevivePanel::CloseToResult() {
    NextFunction([this] {
        object()->SetActive(false);
        if (auto* ui = UIManager::selfInstance; ui && ui->endPanel) ui->endPanel->object()->SetActive(true);
    });
}

void RevivePanel::Update() {
    engine::Image* ring = CountDownImage.Get();
    if (!ring || !ring->object()->ActiveInHierarchy()) return;
    if (!(ring->fillAmount > 0)) {
        // Leaves the tick timer full, so the next countdown sounds its first tick at once.
        CountDownTime = 1;
        CloseToResult();
        return;
    }
    float dt = engine::Time::smoothDeltaTime();
    // At 0.2 per second a full ring lasts 5 seconds, and the half mark below is reached after
    // about 2.5.
    ring->fillAmount -= 0.2f * dt;
    // CountDownTime adds up frame times and restarts at each tick, giving about one sound per
    // second.
    if (CountDownTime >= 1.0f) {
        AudioSystem::PlayOneShotEffect("sfx_countdown", false, 0.1f);
        CountDownTime = 0;
    } else {
        CountDownTime += dt;
    }
    if (ring->fillAmount <= 0.5f)
        if (auto* t = JumpBtn.Get()) t->object()->SetActive(true);
}

void RevivePanel::OnVideoRevive() {
    if (isEnd) return;
    GamePanel::IsCancel = true;
    AudioSystem::PlayOneShotEffect("click", false, 0.1f);
    GameUser::Instance()->VideoReviveCount += 1;
    DoRevive();
}

namespace {
// The links of the latest spawn that still name a block on the board.
std::vector<engine::Object*> LiveLinks() {
    std::vector<engine::Object*> out;
    engine::Object* last = Block::LastChild();
    Block* b = last ? Block::Of(last) : nullptr;
    if (!b) return out;
    for (engine::Object* link : {b->newBlock1.Get(), b->newBlock2.Get()})
        if (link && !GameMain::IsPooled(link)) out.push_back(link);
    return out;
}
}  // namespace

void RevivePanel::DoRevive() {
    NextFunction([this] { object()->SetActive(false); });
    delayTime = 0.05f;
    const float topY = GetPosition::AllTrans[0][0].y;
    for (engine::Object* link : LiveLinks()) {
        // Only links level with or above the first grid row are taken here; the loop below deals
        // with blocks in the grid cells.
        if (link->localPosition().y >= topY) {
            ReviveAni(link, delayTime);
            delayTime += 0.05f;
        }
    }
    for (int row = 0; row < line && row < GetPosition::kRows; ++row)
        for (int lane = 0; lane < GetPosition::kLanes; ++lane) {
            engine::Object* go = GetPosition::AllGO[row][lane].Get();
            // Empty cells and blocks still above the first row are skipped and use up no delay.
            if (!go || go->localPosition().y > topY) continue;
            ReviveAni(go, delayTime);
            // The cell is freed before the animation ends, so the grid no longer holds the block;
            // ReviveAni keeps its own Ref to it.
            GetPosition::AllGO[row][lane].Reset();
            delayTime += 0.05f;
        }
    CancelInvoke(kResume);
    // With three blocks the scales start at 0.05, 0.10 and 0.15 s and the last ends at 0.31 s,
    // while delayTime has reached 0.20 and Resume runs at 0.40 s. With no blocks it runs at 0.25
    // s. Lengthening the 0.16 s scale beyond 0.25 s would let Resume overtake it.
    Invoke(kResume, delayTime + 0.2f, [this] { Resume(); });
}

void RevivePanel::ReviveAni(engine::Object* moveGo, float time) {
    if (!moveGo || !world()) return;
    engine::Ref<engine::Object> go(moveGo);
    engine::Ref<RevivePanel> self(this);
    // The Refs let the callback notice that the panel or the block has gone in the meantime.
    world()->Scale(moveGo, {0, 0, 0}, 0.16).SetDelay(time).SetEase(engine::Ease::easeOutSine).OnComplete(go, [self, go] {
        if (auto* p = self.Get()) p->OnReviveEnd(go.Get());
    });
}

void RevivePanel::OnReviveEnd(engine::Object* moveGo) {
    if (!moveGo) return;
    if (GameMain::main) GameMain::main->AddGoToPool(moveGo);
    moveGo->SetLocalPosition({0, 0, 0});
    // The animation left the scale at zero; without this reset a reused block would be invisible.
    moveGo->SetLocalScale({1, 1, 1});
    moveGo->SetLocalRotation(0);
    moveGo->SetActive(false);
}

void RevivePanel::Resume() {
    engine::Object* last = Block::LastChild();
    // The latest block spawns its successor; with no block left, MoveControl does it.
    if (Block* b = last ? Block::Of(last) : nullptr)
        b->CreatBlock();
    else if (MoveControl::myself)
        MoveControl::myself->CreatBlock();
    GameUser* user = GameUser::Instance();
    // The pause, end and merge flags are cleared before the in-game panel's OnResume runs, so it
    // sees a running game.
    user->IsGamePause = false;
    user->IsGameEnd = false;
    GameMain::IsDeathAniStarted = false;
    MoveControl::isMergeing = false;
    HammerPanel::IsUseHammer = false;
    // The dialog has normally finished hiding by now; a request it could not honour (still
    // switching) is handed to the in-game panel directly, so the game's resume always runs.
    if (isEnd) {
        if (auto* ui = UIManager::selfInstance; ui && ui->gamePanel) ui->gamePanel->OnResume();
        return;
    }
    NextFunction([] {
        if (auto* ui = UIManager::selfInstance; ui && ui->gamePanel) ui->gamePanel->OnResume();
    });
}

void RevivePanel::OnGiveUpRevive() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("click", false, 0.1f);
    CloseToResult();
}
