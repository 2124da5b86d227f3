/*
 * Handles the pause dialog's choices, each ignored once isEnd is set, except for the reminder
 * request. Leaving the dialog goes through NextFunction, whose callback either hands back to the
 * game or goes to the menu through DialogFlow. The static GamePanel flags are set before that
 * switch, so the in-game panel finds them ready.
 */
#include "screens/PausePanel.h"

#include "board/GameMain.h"
#include "persistence/GameUser.h"
#include "presentation/AudioSystem.h"
#include "screens/DialogFlow.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"
#include "screens/KeyBoardListener.h"
#include "screens/NoticeFlow.h"
#include "screens/RankFlow.h"
#include "screens/UIManager.h"

void PausePanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    SoundBtn = m.Remap(SoundBtn);
}

void PausePanel::OnEnable() {
    BasePanel::OnEnable();
    // While the dialog is enabled, the back key acts as resume; OnDisable removes the same
    // handler.
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &PausePanel::OnResume);
}

void PausePanel::OnDisable() {
    BasePanel::OnDisable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &PausePanel::OnResume);
}

void PausePanel::OnResume() {
    if (isEnd) return;
    GamePanel::IsCancel = true;
    DialogFlow::Click();
    NextFunction([this] { DialogFlow::HandBack(this); });
}

void PausePanel::OnBackHome() {
    if (isEnd) return;
    DialogFlow::Click();
    GamePanel::IsCancel = true;
    GamePanel::IsTap = false;
    NextFunction([this] { DialogFlow::GoToMenu(this); });
}

void PausePanel::OnRestart() {
    if (isEnd) return;
    // Tweens of the old game are cancelled before NewGame, so none of them can act on the new
    // board.
    if (auto* w = world()) w->CancelAllTweens();
    DialogFlow::Click();
    // The score has to be kept before NewGame can replace it.
    DialogFlow::KeepBestScore();
    if (GameMain::main) GameMain::main->NewGame();
    HammerPanel::IsUseHammer = false;
    GameUser::Instance()->IsGamePause = false;
    GameUser::Instance()->IsGameEnd = false;
    NextFunction([this] { DialogFlow::HandBack(this); });
}

void PausePanel::OnSoundSwitch(bool) {
    GameMain* gm = GameMain::main;
    auto* img = SoundBtn.Get();
    // The picture on show decides the direction: the "on" sprite leads to a request for off,
    // anything else to a request for on.
    bool on = img && gm && img->sprite == gm->SoundOnSprinte;
    if (isEnd) return;
    DialogFlow::Click();
    AudioSystem::SwitchSound(!on);
    if (img && gm) img->sprite = AudioSystem::isSound ? gm->SoundOnSprinte : gm->SoundOffSprite;
}

void PausePanel::OnRank() {
    if (isEnd) return;
    DialogFlow::Click();
    RankFlow::ShowRank();
}

void PausePanel::RequestLocalNotice() {
    DialogFlow::Click();
    NoticeFlow::RequestLocalNotice(this);
}

void PausePanel::OnRequestLocalNotice(int type, std::string msg) { NoticeFlow::OnRequestLocalNotice(this, type, msg); }

void PausePanel::AddNotification() { NoticeFlow::AddNotification(); }
