/*
 * Opens the how-to-play screen from the menu, first checking that both panels exist and the menu
 * is not busy, so a refused press changes nothing.
 */
#include "screens/ScreenLinks.h"

#include "screens/DialogFlow.h"
#include "screens/HowToPlayPanel.h"
#include "screens/MenuPanel.h"
#include "screens/UIManager.h"

void ScreenLinks::OpenHowToPlayFromMenu() {
    auto* ui = UIManager::selfInstance;
    MenuPanel* menu = ui ? ui->meunPanel.Get() : nullptr;
    HowToPlayPanel* screen = ui ? ui->howToPlayPanel.Get() : nullptr;
    if (!menu || menu->isEnd || !screen) return;
    DialogFlow::Click();
    menu->OnHowToPlay();
    screen->object()->SetActive(true);
}
