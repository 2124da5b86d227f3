/*
 * Turns a star tap into a reported rating and one of two endings: the thank-you animation or the
 * store's rating request. Callbacks hold a Ref and check it, so they do nothing to a panel that
 * has gone.
 */
#include "screens/RatePanel.h"

#include <string>

#include "bridge/TavrelAds.h"
#include "bridge/TavrelNative.h"

void RatePanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    for (auto& s : starList) s = m.Remap(s);
}

void RatePanel::OnClose() {
    if (isEnd) return;
    engine::Ref<RatePanel> self(this);
    NextFunction([self] {
        if (auto* p = self.Get()) p->object()->SetActive(false);
    });
}

void RatePanel::OnStar(engine::Image* img) {
    if (isEnd) return;
    int n = -1;
    for (std::size_t i = 0; i < starList.size(); ++i)
        if (img && starList[i].Get() == img) {
            n = static_cast<int>(i);
            break;
        }
    // Stars up to the chosen one light up; they are never cleared.
    for (int i = 0; i <= n && i < static_cast<int>(starList.size()); ++i)
        if (auto* s = starList[i].Get()) s->sprite = yellowStar;
    // n counts from zero: the third star gives n = 2, reports 3 and plays the thanks; the fifth
    // gives n = 4, reports 5 and goes on to the store.
    com::tavrel::TavrelAds::invokeAds(com::tavrel::TavrelAds::TA_ADD_UM_EVENT, com::tavrel::TavrelAds::StarEvent(n + 1));
    if (n <= 3) {
        isEnd = true;
        PlaySwitchAnim(RATE_THANKS);
        return;
    }
    engine::Ref<RatePanel> self(this);
    NextFunction([self] {
        if (auto* p = self.Get()) p->object()->SetActive(false);
        com::tavrel::TavrelNative::invokeNative(com::tavrel::TavrelNative::TN_SHOWRATE, "");
    });
}

void RatePanel::AfterRate() {
    // OnStar set isEnd to block taps during the animation; it is cleared here so that the closing
    // switch can start.
    isEnd = false;
    engine::Ref<RatePanel> self(this);
    NextFunction([self] {
        if (auto* p = self.Get()) p->object()->SetActive(false);
    });
}
