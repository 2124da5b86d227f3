#include "screens/ReStartPanel.h"

#include "screens/DialogFlow.h"
#include "screens/GamePanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/UIManager.h"

void ReStartPanel::OnEnable() {
    BasePanel::OnEnable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &ReStartPanel::OnClose);
}

void ReStartPanel::OnDisable() {
    BasePanel::OnDisable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &ReStartPanel::OnClose);
}

void ReStartPanel::OnRestart() {
    // Always starts its switch, restarting an out-animation that is already playing.
    isEnd = false;
    engine::Time::SetTimeScale(1);
    // The game stays paused behind the menu; the next start from the menu must wait for the
    // player's tap, which is what resumes it.
    GamePanel::IsTap = false;
    NextFunction([this] { DialogFlow::GoToMenu(this); });
}

void ReStartPanel::OnResume() {
    engine::Debug::Log("恢复游戏");
    if (isEnd) return;
    NextFunction([this] { DialogFlow::HandBack(this); });
}

void ReStartPanel::OnClose() { ReturnToPrePanel(); }
