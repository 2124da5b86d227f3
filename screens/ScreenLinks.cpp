#include "screens/ScreenLinks.h"

#include "screens/DialogFlow.h"
#include "screens/MenuPanel.h"
#include "screens/ReStartPanel.h"
#include "screens/UIManager.h"

engine::Object* ScreenLinks::HowToPlay(engine::World* w) {
    auto* ui = UIManager::selfInstance;
    if (ui && ui->canvas) return ui->canvas->object()->FindDeep(kHowToPlayName);
    if (!w) return nullptr;
    for (auto& r : w->roots())
        if (auto* o = r->name() == kHowToPlayName ? r.get() : r->FindDeep(kHowToPlayName)) return o;
    return nullptr;
}

engine::Object* ScreenLinks::QuitDialog(engine::World* w) {
    if (!w) return nullptr;
    auto* p = w->FindObjectOfType<ReStartPanel>(true);
    return p ? p->object() : nullptr;
}

void ScreenLinks::OpenHowToPlayFromMenu() {
    auto* ui = UIManager::selfInstance;
    MenuPanel* menu = ui ? ui->meunPanel.Get() : nullptr;
    if (!menu || menu->isEnd) return;
    engine::Object* screen = HowToPlay(menu->world());
    if (!screen) return;
    DialogFlow::Click();
    menu->OnHowToPlay();
    screen->SetActive(true);
}
