/*
 * Ends a dialog over the game, either by resuming the in-game panel or by showing the menu, and
 * holds the shared click sound and best-score rule. A null dialog or an unset panel is skipped.
 */
#include "screens/DialogFlow.h"

#include "persistence/GameUser.h"
#include "presentation/AudioSystem.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/UIManager.h"

void DialogFlow::HandBack(BasePanel* dialog) {
    if (dialog) dialog->object()->SetActive(false);
    if (auto* ui = UIManager::selfInstance; ui && ui->gamePanel) ui->gamePanel->OnResume();
}

void DialogFlow::GoToMenu(BasePanel* dialog) {
    if (dialog) dialog->object()->SetActive(false);
    if (auto* ui = UIManager::selfInstance; ui && ui->meunPanel) ui->meunPanel->object()->SetActive(true);
}

void DialogFlow::KeepBestScore() {
    GameUser* user = GameUser::Instance();
    if (user->MyScorce >= user->bestRecord) user->bestRecord = user->MyScorce;
}

void DialogFlow::Click() { AudioSystem::PlayOneShotEffect("click", false, 0.1f); }
