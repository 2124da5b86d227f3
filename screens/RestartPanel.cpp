/*
 * Offers a new game or a return to the current one, both ending in DialogFlow::HandBack once the
 * switch is done; the back key closes the dialog instead.
 */
#include "screens/RestartPanel.h"

#include "board/GameMain.h"
#include "screens/DialogFlow.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/UIManager.h"

void RestartPanel::OnEnable() {
    BasePanel::OnEnable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &RestartPanel::OnClose);
}

void RestartPanel::OnDisable() {
    BasePanel::OnDisable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &RestartPanel::OnClose);
}

void RestartPanel::OnRestart() {
    if (isEnd) return;
    // Cancelling tweens and keeping the best score both come before NewGame, which replaces the
    // game they belong to.
    if (auto* w = world()) w->CancelAllTweens();
    DialogFlow::Click();
    DialogFlow::KeepBestScore();
    if (GameMain::main) GameMain::main->NewGame();
    NextFunction([this] { DialogFlow::HandBack(this); });
}

void RestartPanel::OnResume() {
    if (isEnd) return;
    GamePanel::IsCancel = true;
    DialogFlow::Click();
    NextFunction([this] { DialogFlow::HandBack(this); });
}

void RestartPanel::OnClose() { ReturnToPrePanel(); }
