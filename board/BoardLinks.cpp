#include "board/BoardLinks.h"

#include "engine/Engine.h"
#include "screens/UIManager.h"

#if __has_include("screens/GamePanel.h")
#include "screens/GamePanel.h"
#define QORB_HAS_GAMEPANEL 1
#endif
#if __has_include("screens/HammerPanel.h")
#include "screens/HammerPanel.h"
#define QORB_HAS_HAMMERPANEL 1
#endif

namespace boardlinks {
namespace {
struct StandIns {
    bool isTap = false;
    bool isCancel = false;
    bool isUseHammer = false;
    AdData ads;
};
StandIns& S() {
    static StandIns s;
    return s;
}
}  // namespace

bool& IsTap() {
#ifdef QORB_HAS_GAMEPANEL
    return GamePanel::IsTap;
#else
    return S().isTap;
#endif
}

bool& IsCancel() {
#ifdef QORB_HAS_GAMEPANEL
    return GamePanel::IsCancel;
#else
    return S().isCancel;
#endif
}

bool InGamePanelShown() {
#ifdef QORB_HAS_GAMEPANEL
    UIManager* ui = UIManager::selfInstance;
    if (!ui) return true;
    GamePanel* panel = ui->gamePanel.Get();
    return !panel || panel->object()->ActiveInHierarchy();
#else
    return true;
#endif
}

bool& IsUseHammer() {
#ifdef QORB_HAS_HAMMERPANEL
    return HammerPanel::IsUseHammer;
#else
    return S().isUseHammer;
#endif
}

void ShowHammerCountdown(int seconds) {
#ifdef QORB_HAS_HAMMERPANEL
    UIManager* ui = UIManager::selfInstance;
    if (!ui) return;
    if (HammerPanel* panel = ui->hammerPanel.Get())
        if (auto* t = panel->text.Get()) t->text = std::to_string(seconds);
#else
    (void)seconds;
#endif
}

float NewBlockY() {
    UIManager* ui = UIManager::selfInstance;
    return ui ? ui->newBlockY : 3.3f;
}

const AdData& Ads() { return S().ads; }
AdData& StandInAds() { return S().ads; }

void PlayEffect(const std::string& name) { engine::Audio::PlayOneShot(engine::AudioClip{name, true}, 0.1f); }

void SaveUser() {}

void ShowLossScreen(bool offerRevive) { (void)offerRevive; }

void ResetStandIns() { S() = StandIns{}; }

}  // namespace boardlinks
