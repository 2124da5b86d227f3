/*
 * Runs the result screen of a finished game. Enabling it writes the scores, starts the GrowTime
 * sequence and uploads the best score when signed in. That sequence keeps isEnd set while the
 * score counts up, so the home, restart and share controls do nothing until it is over, and then
 * it calls AdOrRate. Home and restart leave through NextFunction, while share starts a sequence of
 * its own.
 */
#include "screens/EndPanel.h"

#include <algorithm>

#include "board/GameMain.h"
#include "bridge/TavrelAdsInstance.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"
#include "presentation/AudioSystem.h"
#include "screens/DialogFlow.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/RankFlow.h"
#include "screens/RatePanel.h"
#include "screens/ShareFlow.h"
#include "screens/UIManager.h"

void EndPanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    bestText = m.Remap(bestText);
    MyScroeText = m.Remap(MyScroeText);
}

void EndPanel::OnEnable() {
    BasePanel::OnEnable();
    GameUser* user = GameUser::Instance();
    // The record may not include this game yet, so the higher value is shown: a best of 900 with a
    // score of 1200 displays 1200.
    if (auto* t = bestText.Get()) t->text = std::to_string(std::max(user->bestRecord, user->MyScorce));
    if (auto* t = MyScroeText.Get()) t->text = std::to_string(user->MyScorce);
    AudioSystem::PlayOneShotEffect("gamecomplete", false, 0.1f);
    StopSequence(kGrowTime);
    StartSequence(kGrowTime, GrowTime());
    if (InitScript::isLoginGameCenter) UploadScore();
}

void EndPanel::OnDisable() { isEnd = false; }

void EndPanel::UploadScore() { RankFlow::UploadBest(); }

std::int64_t EndPanel::CountUpValue(std::int64_t score, int i) {
    // Multiplying before dividing lets the last step land on the score itself: 1000 gives 33 at
    // step 1, 500 at step 15 and 1000 at step 30.
    double q = static_cast<double>(score * static_cast<std::int64_t>(i)) / 30.0;
    return static_cast<std::int64_t>(q);
}

engine::Sequence EndPanel::GrowTime() {
    isEnd = true;
    if (auto* t = MyScroeText.Get()) t->text = "0";
    co_await engine::Wait(0.1);
    // Takes 31 steps of one frame each, so the length of the count-up follows the frame rate.
    for (int i = 0; i <= 30; ++i) {
        if (auto* t = MyScroeText.Get()) t->text = std::to_string(CountUpValue(GameUser::Instance()->MyScorce, i));
        co_await engine::WaitEndOfFrame();
    }
    co_await engine::Wait(0.1);
    isEnd = false;
    AdOrRate();
}

void EndPanel::AdOrRate() {
    GameUser* user = GameUser::Instance();
    const AdData& ad = com::tavrel::TavrelAdsInstance::CurrentAdData();
    if (user->alreadyRate || !ad.isReview) return;
    // The old value is compared, so with reviewTim at 2 the first two calls only count and the
    // third goes on to the offer.
    std::int32_t n = cacheGameAdRet++;
    if (n < ad.reviewTim) return;
    // The offer counts as made only when there is a rating dialog to show.
    BasePanel* rate = nullptr;
    if (auto* ui = UIManager::selfInstance) rate = ui->ratePanel.Get();
    if (!rate) return;
    rate->object()->SetActive(true);
    user->alreadyRate = true;
    user->Save();
}

void EndPanel::OnBackHome() {
    if (isEnd) return;
    DialogFlow::Click();
    GamePanel::IsCancel = true;
    GamePanel::IsTap = false;
    NextFunction([this] { DialogFlow::GoToMenu(this); });
}

void EndPanel::OnRestart() {
    if (isEnd) return;
    DialogFlow::Click();
    // Comes before NewGame so that the rule reads the finished game's score.
    DialogFlow::KeepBestScore();
    if (GameMain::main) GameMain::main->NewGame();
    NextFunction([this] { DialogFlow::HandBack(this); });
}

void EndPanel::OnShare() {
    if (isEnd) return;
    DialogFlow::Click();
    // Sharing does not go through a switch, so the busy flag is set by hand to block further taps.
    isEnd = true;
    StopSequence(kShare);
    StartSequence(kShare, ShareFlow::Run(this));
}
