/*
 * Shows the how-to-play page and closes it back to the panel recorded when it opened, by the close
 * control or the back key.
 */
#include "screens/HowToPlayPanel.h"

#include "presentation/AudioSystem.h"
#include "screens/KeyBoardListener.h"
#include "screens/UIManager.h"

void HowToPlayPanel::OnEnable() {
    BasePanel::OnEnable();
    UIManager* ui = UIManager::selfInstance;
    opener_ = ui ? ui->prePanel : engine::Ref<BasePanel>();
    if (KeyBoardListener* k = ui ? ui->kbl.Get() : nullptr) {
        k->onBackKeyEvent.Add(this, &HowToPlayPanel::OnGotIt);
        subscribed_ = engine::Ref<KeyBoardListener>(k);
    }
}

void HowToPlayPanel::OnDisable() {
    BasePanel::OnDisable();
    if (KeyBoardListener* k = subscribed_.Get()) k->onBackKeyEvent.Remove(this, &HowToPlayPanel::OnGotIt);
    subscribed_.Reset();
}

void HowToPlayPanel::OnBackPanel() { isEnd = false; }

void HowToPlayPanel::OnGotIt() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("click", false, 0.1f);
    // prePanel is shared and may have changed since this page opened, so the remembered opener is
    // put back before ReturnToPrePanel.
    if (UIManager* ui = UIManager::selfInstance; ui && opener_) ui->prePanel = opener_;
    ReturnToPrePanel();
}
