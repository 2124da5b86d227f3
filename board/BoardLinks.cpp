/*
 * Passes the board's reads and requests on to the screens, the ads bridge, the sound system and
 * the user record. Flags are returned as references to the panels' own statics, so a write by the
 * board changes what the screens read. Panels are looked up through UIManager on every call, and a
 * missing one leads to a fallback value or a skipped action.
 */
#include "board/BoardLinks.h"

#include "bridge/TavrelAds.h"
#include "bridge/TavrelAdsInstance.h"
#include "engine/ClassWide.h"
#include "engine/Engine.h"
#include "presentation/AudioSystem.h"
#include "screens/EndPanel.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"

namespace boardlinks {
namespace {
// The online parameters the board reads while no ads bridge is there.
struct StandIns {
    static AdData ads;
};
QORB_CLASSWIDE(StandIns::ads);

AdData& StandIn() { return StandIns::ads; }
}  // namespace

bool& IsTap() { return GamePanel::IsTap; }
bool& IsCancel() { return GamePanel::IsCancel; }

bool InGamePanelShown() {
    UIManager* ui = UIManager::selfInstance;
    GamePanel* panel = ui ? ui->gamePanel.Get() : nullptr;
    return !panel || panel->object()->ActiveInHierarchy();
}

std::optional<GuideHints> TutorialHints() {
    UIManager* ui = UIManager::selfInstance;
    GamePanel* gp = ui ? ui->gamePanel.Get() : nullptr;
    if (!gp) return std::nullopt;
    // Filled by position: all nine fields share one type, so a swapped pair would still compile
    // and show the wrong hint. Hand4 and Arrow4 serve step 5; step 4 has none.
    return GuideHints{gp->Hand, gp->Arrow, gp->Hand1, gp->Arrow1, gp->Hand2, gp->Hand3, gp->Arrow3, gp->Hand4, gp->Arrow4};
}

bool& IsUseHammer() { return HammerPanel::IsUseHammer; }

void ShowHammerCountdown(int seconds) {
    UIManager* ui = UIManager::selfInstance;
    HammerPanel* panel = ui ? ui->hammerPanel.Get() : nullptr;
    if (engine::Text* t = panel ? panel->text.Get() : nullptr) t->text = std::to_string(seconds);
}

float NewBlockY() {
    UIManager* ui = UIManager::selfInstance;
    return ui ? ui->newBlockY : 3.3f;
}

const AdData& Ads() {
    auto* ads = com::tavrel::TavrelAdsInstance::Instance();
    return ads ? ads->adData : StandIn();
}
AdData& StandInAds() { return StandIn(); }

void PlayEffect(const std::string& name) { AudioSystem::PlayOneShotEffect(name, false, 0.1f); }

void SaveUser() { GameUser::Save(); }

void ShowLossScreen(bool offerRevive) {
    using com::tavrel::TavrelAds;
    if (UIManager* ui = UIManager::selfInstance) {
        BasePanel* panel = offerRevive ? static_cast<BasePanel*>(ui->revivePanel.Get()) : static_cast<BasePanel*>(ui->endPanel.Get());
        if (panel) panel->object()->SetActive(true);
    }
    // Sent even when no panel could be shown.
    TavrelAds::invokeAds(TavrelAds::TA_ADD_UM_EVENT, offerRevive ? TavrelAds::EVENT_END_ONCE : TavrelAds::EVENT_END_SECOND);
}

}  // namespace boardlinks
