/*
 * Turns the saved day counter into a place in the five-day cycle, paints the list around that day
 * and pays out its stars. CountPlayDay advances the counter at most once per date;
 * RepairDayCounter has to run before it, because it clears a stored date that would otherwise
 * block the count. OnEnable derives rewardDay from the counter, and both the item callback and
 * OnClaim rely on it. A claim updates the user record, launches the stars and saves before the
 * panel starts to close.
 */
#include "screens/DailyPanel.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>

#include "engine/ClassWide.h"
#include "persistence/GameUser.h"
#include "persistence/Localization.h"
#include "presentation/AudioSystem.h"
#include "screens/DailyItem.h"
#include "screens/FlyStar.h"
#include "screens/KeyBoardListener.h"
#include "screens/ListView.h"
#include "screens/UIManager.h"

QORB_CLASSWIDE(DailyPanel::today, DailyPanel::LocalDate);

DailyPanel::DailyPanel(const DailyPanel& o)
    : BasePanel(o), listView(o.listView), itemTitleColors(o.itemTitleColors), itemBkgs(o.itemBkgs) {}

void DailyPanel::OnCloned(const engine::CloneMap& m) {
    BasePanel::OnCloned(m);
    listView = m.Remap(listView);
}

// A counter of 1 gives day 0, 5 gives day 4 and 6 wraps round to day 0. Widening before the
// subtraction keeps the smallest int from overflowing.
int DailyPanel::RewardDayFor(int keepPlayTims) {
    // C++ keeps the dividend's sign, as the day rule wants: 0 gives −1.
    return static_cast<int>((static_cast<long long>(keepPlayTims) - 1) % maxIndex);
}

void DailyPanel::OnEnable() {
    BasePanel::OnEnable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Add(this, &DailyPanel::OnClose);
    // Must be set before the list is refreshed, since OnItemShow compares each index with it.
    rewardDay = RewardDayFor(GameUser::Instance()->keepPlayTims);
    ListView* list = listView.Get();
    if (!list) return;
    // A positive maxNum is taken to mean that the list is already set up, so later showings only
    // refresh it.
    if (list->maxNum <= 0) list->Init(0, maxIndex, this, &DailyPanel::OnItemShow);
    list->RefreshView(0);
}

void DailyPanel::OnDisable() {
    BasePanel::OnDisable();
    if (auto* ui = UIManager::selfInstance; ui && ui->kbl) ui->kbl->onBackKeyEvent.Remove(this, &DailyPanel::OnClose);
}

void DailyPanel::OnBackPanel() { isEnd = false; }

void DailyPanel::OpenFrom(BasePanel* from) {
    if (object()->activeSelf() || (from && from->isEnd)) return;
    AudioSystem::PlayOneShotEffect("click", false, 0.1f);
    if (from) {
        from->isEnd = true;
        if (UIManager* ui = UIManager::selfInstance) ui->prePanel = engine::Ref<BasePanel>(from);
    }
    object()->SetActive(true);
}

void DailyPanel::OnItemShow(engine::Object* item, int index) {
    DailyItem* d = item ? item->GetComponent<DailyItem>() : nullptr;
    if (!d || index < 0 || index >= maxIndex) return;
    if (auto* go = d->rewardGo.Get()) go->SetActive(true);
    if (auto* go = d->carGo.Get()) go->SetActive(false);
    if (auto* t = d->labReward.Get()) t->text = "+" + std::to_string(rewardStars[static_cast<std::size_t>(index)]);
    if (auto* t = d->labDay.Get()) t->text = Localization::getLocalString("txtDay", "DAY");
    if (auto* t = d->labIndex.Get()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d", index + 1);
        t->text = buf;
    }
    // Items are recycled, so both marks are cleared first; otherwise one left from another day
    // could show beside the new one.
    if (auto* go = d->imgDone.Get()) go->SetActive(false);
    if (auto* go = d->imgWait.Get()) go->SetActive(false);

    // k selects the colour and background. With rewardDay at 1, indexes 0 and 1 use entry 0, index
    // 2 uses 1, index 3 uses 2 and index 4 uses 1 again. With rewardDay at -1, every day counts as
    // a coming one.
    int k = 0;
    int anim = 0;
    engine::Object* mark = d->imgDone.Get();
    if (index == rewardDay) {
        anim = 1;
    } else if (index > rewardDay) {
        mark = d->imgWait.Get();
        k = (index - rewardDay - 1) % 2 + 1;
    }
    if (auto* a = d->animater.Get()) a->SetInteger("AnimState", anim);
    if (mark) mark->SetActive(true);
    auto ks = static_cast<std::size_t>(k);
    if (auto* bg = d->imgBottom.Get(); bg && ks < itemBkgs.size()) bg->sprite = itemBkgs[ks];
    if (ks < itemTitleColors.size()) {
        if (auto* t = d->labDay.Get()) t->color = itemTitleColors[ks];
        if (auto* t = d->labIndex.Get()) t->color = itemTitleColors[ks];
    }
}

void DailyPanel::OnClaim() {
    if (isEnd) return;
    // Without a day in the cycle there is nothing to claim.
    if (rewardDay < 0 || rewardDay >= maxIndex) return;
    AudioSystem::PlayOneShotEffect("click", false, 0.1f);
    int reward = rewardStars[static_cast<std::size_t>(rewardDay)];
    GameUser* user = GameUser::Instance();
    // Added in 64 bits so that a nearly full balance stops at INT32_MAX instead of overflowing.
    long long stars = static_cast<long long>(user->keepStars) + reward;
    user->keepStars = static_cast<std::int32_t>(stars > INT32_MAX ? INT32_MAX : stars);
    FlyStar::CreateFlyStars({-100, -100, 200, 200}, 0.24f, reward);
    // The whole reward is already in the record here, so the saved balance does not depend on the
    // stars finishing their flight.
    GameUser::Save();
    ReturnToPrePanel();
}

void DailyPanel::OnClose() {
    if (isEnd) return;
    AudioSystem::PlayOneShotEffect("click", false, 0.1f);
    ReturnToPrePanel();
}

std::string DailyPanel::LocalDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

namespace {
// "yyyy-MM-dd" with digits where digits belong; such dates order as their texts do.
bool IsDate(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    // isdigit is undefined for negative values, hence the cast to unsigned char for bytes above
    // 127.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != 4 && i != 7 && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}
}  // namespace

void DailyPanel::RepairDayCounter() {
    GameUser* user = GameUser::Instance();
    if (user->keepPlayTims > 0) return;
    // A new record, with a counter of 0 and no date, passes without a log entry.
    if (user->keepPlayTims < 0 || !user->dateStr.empty())
        engine::Debug::Log("user record: the day counter " + std::to_string(user->keepPlayTims) +
                           (user->dateStr.empty() ? std::string{} : " with the date " + user->dateStr) +
                           " counts no day; it starts again from 0");
    user->keepPlayTims = 0;
    user->dateStr.clear();
}

bool DailyPanel::CountPlayDay() {
    std::string now = today ? today() : LocalDate();
    if (!IsDate(now)) return false;
    GameUser* user = GameUser::Instance();
    // A clock set back to an earlier day counts nothing until that day is passed again; a date
    // that is not a date (an old or damaged record) is replaced.
    if (IsDate(user->dateStr) && user->dateStr >= now) return false;
    if (user->keepPlayTims < 0) user->keepPlayTims = 0;
    // One more day would overflow, so the counter drops back into the first cycle without losing
    // its place. 2147483647 stands for day index 1, so it becomes 2 here and 3 after the
    // increment, which gives index 2 as the next day should.
    if (user->keepPlayTims == INT32_MAX) user->keepPlayTims = RewardDayFor(INT32_MAX) + 1;  // same day of the cycle
    user->keepPlayTims += 1;
    user->dateStr = now;
    GameUser::Save();
    return true;
}
