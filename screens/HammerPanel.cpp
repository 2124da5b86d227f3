/*
 * Handles the hammer dialog's presses and its label. Using the hammer and closing the dialog both
 * end in HandBack, which returns play to the in-game panel, while the back key goes through
 * ReturnToPrePanel instead. Each frame the label is rewritten from the board's cooldown state.
 */
#include "screens/HammerPanel.h"

#include "board/GetPosition.h"
#include "bridge/TavrelAds.h"
#include "engine/ClassWide.h"
#include "presentation/AudioSystem.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/UIManager.h"

QORB_CLASSWIDE(HammerPanel::IsUseHammer, false);

void HammerPanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    text = m.Remap(text);
}

void HammerPanel::OnEnable() {
    BasePanel::OnEnable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &HammerPanel::OnBackKeyEvent);
    if (auto* t = text.Get()) {
        // Read before the countdown can overwrite the label, because Update puts this text back
        // whenever no cooldown runs.
        oldText = t->text;
        if (auto* board = GetPosition::MyselfInstance; board && board->IsAdsTime) t->text = std::to_string(board->NgsTim);
    }
}

void HammerPanel::Update() {
    auto* t = text.Get();
    if (!t) return;
    auto* board = GetPosition::MyselfInstance;
    t->text = board && board->IsAdsTime ? std::to_string(board->NgsTim) : oldText;
}

void HammerPanel::OnDisable() {
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &HammerPanel::OnBackKeyEvent);
    BasePanel::OnDisable();
    com::tavrel::TavrelAds::invokeAds(com::tavrel::TavrelAds::TA_HIDE_NATIVE, "");
}

void HammerPanel::OnBackKeyEvent() { OnClose(); }

void HammerPanel::OnVideoHammer() {
    if (isEnd) return;
    // Set ahead of the cooldown check, so a refused press is also kept from acting on the board.
    GamePanel::IsCancel = true;
    AudioSystem::PlayOneShotEffect("click", false, 0.1f);
    auto* board = GetPosition::MyselfInstance;
    if (board && board->IsAdsTime) return;  // cooling down: the dialog stays open with the seconds left
    IsUseHammer = true;
    if (board) board->IsAdsTime = true;  // counts down from the current NgsTim
    HandBack();
}

void HammerPanel::OnResume() {
    if (isEnd) return;
    GamePanel::IsCancel = true;
    AudioSystem::PlayOneShotEffect("click", false, 0.1f);
    HandBack();
}

// While the in-game panel holds the game paused for this dialog, the close hands the game back;
// elsewhere it returns to the panel that last switched.
void HammerPanel::OnClose() { ReturnToPrePanel(); }

// The work is deferred through NextFunction, so the panel is held by a Ref and looked up again
// when the continuation runs; if it is gone, nothing happens. The dialog is hidden before OnResume
// starts the in-game panel's half-second wait.
void HammerPanel::HandBack() {
    engine::Ref<HammerPanel> self(this);
    NextFunction([self] {
        HammerPanel* p = self.Get();
        if (!p) return;
        p->object()->SetActive(false);
        if (auto* ui = UIManager::selfInstance)
            if (auto* game = ui->gamePanel.Get()) game->OnResume();
    });
}
