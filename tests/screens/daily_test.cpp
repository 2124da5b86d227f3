// The daily reward list built by the scene: the day states, the claim with its burst of stars,
// and the day counter that moves once per calendar day.
#include <gtest/gtest.h>

#include <climits>

#include "engine/ClassWide.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "scene/DailyScene.h"
#include "screens/BkgPanel.h"
#include "screens/DailyItem.h"
#include "screens/DailyPanel.h"
#include "screens/FlyStar.h"
#include "screens/ListView.h"
#include "screens/UIManager.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
// A data folder of its own, a fresh record, and the daily list over a plain panel that stands
// where the menu would (the list returns to it).
struct DailyScene : ::testing::Test {
    support::TempDir dir{"daily"};
    std::unique_ptr<World> w;
    BasePanel* below = nullptr;
    DailyPanel* daily = nullptr;
    std::string date = "2026-03-01";

    void SetUp() override {
        classwide::ResetAll();
        Application::SetPersistentDataPath(dir.path());
        PlayerPrefs::Open(dir / "prefs.json");
        DailyPanel::today = [this] { return date; };
        w = std::make_unique<World>();
        w->SetScreenSize(720, 1280);
        Object* canvas = w->CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        Object* ui = w->CreateObject("UIManager");
        ui->AddComponent<UIManager>();
        Object* b = w->CreateObject("Below", canvas);
        b->AddComponent<RectTransform>()->Stretch();
        below = b->AddComponent<BkgPanel>();
        daily = scene::BuildDailyList(*w, canvas);
        w->StepFixed();
    }
    void TearDown() override {
        w.reset();
        classwide::ResetAll();
    }

    void Open() {
        daily->OpenFrom(below);
        w->StepFixed(30);
    }
    DailyItem* ItemFor(int index) const {
        for (auto& r : daily->listView->childs)
            if (r && r->object()->name() == std::to_string(index)) return r->object()->GetComponent<DailyItem>();
        return nullptr;
    }
    void Claim() {
        daily->OnClaim();
        w->StepFixed(60);
    }
    int ActiveStars() const {
        std::vector<FlyStar*> s;
        for (auto& r : w->roots()) r->GetComponentsInChildren<FlyStar>(s, false);
        return static_cast<int>(s.size());
    }
    static int StoredKeepStars() {
        GameUser::ResetInstance();
        EXPECT_TRUE(GameUser::ReadFromLocal());
        return GameUser::Instance()->keepStars;
    }
};
}  // namespace

TEST_F(DailyScene, DayStatesForCounterThreeAndAClaim) {
    GameUser::Instance()->keepPlayTims = 3;
    Open();
    EXPECT_EQ(daily->rewardDay, 2);
    struct Want {
        int anim;
        bool done;
        std::size_t bkg;
        const char* reward;
    };
    const Want want[5] = {{0, true, 0, "+100"}, {0, true, 0, "+150"}, {1, true, 0, "+200"}, {0, false, 1, "+250"},
                          {0, false, 2, "+500"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        DailyItem* it = ItemFor(i);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->animater->GetInteger("AnimState"), want[i].anim);
        EXPECT_EQ(it->imgDone->activeSelf(), want[i].done);
        EXPECT_EQ(it->imgWait->activeSelf(), !want[i].done);
        EXPECT_EQ(it->imgBottom->sprite, daily->itemBkgs[want[i].bkg]);
        EXPECT_EQ(it->labIndex->color, daily->itemTitleColors[want[i].bkg]);
        EXPECT_EQ(it->labIndex->text, "0" + std::to_string(i + 1));
        EXPECT_EQ(it->labDay->text, "DAY");
        EXPECT_EQ(it->labReward->text, want[i].reward);
        EXPECT_TRUE(it->rewardGo->activeSelf());
        EXPECT_FALSE(it->carGo->activeSelf());
    }
    EXPECT_TRUE(below->isEnd) << "the panel below waits while the list is open";

    daily->OnClaim();
    EXPECT_EQ(GameUser::Instance()->keepStars, 300);
    EXPECT_EQ(ActiveStars(), 20);
    std::vector<FlyStar*> stars;
    for (auto& r : w->roots()) r->GetComponentsInChildren<FlyStar>(stars, false);
    for (FlyStar* s : stars) EXPECT_EQ(s->cacheInt, 10);
    w->StepFixed(60);
    EXPECT_FALSE(daily->object()->activeSelf()) << "back to the panel it was opened from";
    EXPECT_FALSE(below->isEnd);
    EXPECT_EQ(StoredKeepStars(), 300) << "the claim is saved";
}

TEST_F(DailyScene, CounterSixStartsTheCycleAgainAndEachShowingClaimsOnce) {
    GameUser::Instance()->keepPlayTims = 6;
    Open();
    EXPECT_EQ(daily->rewardDay, 0);
    EXPECT_EQ(ItemFor(0)->animater->GetInteger("AnimState"), 1);
    EXPECT_TRUE(ItemFor(1)->imgWait->activeSelf());
    EXPECT_EQ(ItemFor(1)->imgBottom->sprite, daily->itemBkgs[1]);
    EXPECT_EQ(ItemFor(2)->imgBottom->sprite, daily->itemBkgs[2]);
    std::size_t pool = daily->listView->childs.size();

    daily->OnClaim();
    daily->OnClaim();  // the second press falls in the switch
    w->StepFixed(60);
    EXPECT_EQ(GameUser::Instance()->keepStars, 200);
    Open();
    EXPECT_EQ(daily->listView->childs.size(), pool) << "the items are made once";
    Claim();
    EXPECT_EQ(GameUser::Instance()->keepStars, 300) << "shown twice, claimed twice";
}

// Every showing marks the current day, not only the first (the items are made once and enabled
// again after the list has filled them).
TEST_F(DailyScene, EveryShowingMarksTheCurrentDay) {
    GameUser::Instance()->keepPlayTims = 4;
    for (int showing = 1; showing <= 3; ++showing) {
        SCOPED_TRACE(showing);
        Open();
        for (int i = 0; i < 5; ++i) {
            Animator* a = ItemFor(i)->animater.Get();
            EXPECT_EQ(a->GetInteger("AnimState"), i == 3 ? 1 : 0) << i;
            EXPECT_EQ(a->CurrentStateName(), i == 3 ? "Today" : "Idle") << i;
        }
        Claim();
        ASSERT_FALSE(daily->object()->activeSelf());
    }
}

TEST_F(DailyScene, ClaimWithoutADayDoesNothing) {
    for (int counter : {0, -2}) {
        SCOPED_TRACE(counter);
        GameUser::Instance()->keepPlayTims = counter;
        Open();
        EXPECT_LT(daily->rewardDay, 0);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(ItemFor(i)->imgWait->activeSelf()) << "every day is still to come";
        Claim();
        EXPECT_EQ(GameUser::Instance()->keepStars, 100);
        EXPECT_EQ(ActiveStars(), 0);
        EXPECT_TRUE(daily->object()->activeSelf());
        daily->object()->SetActive(false);
        below->isEnd = false;
    }
}

TEST_F(DailyScene, DayCounterMovesOncePerCalendarDay) {
    GameUser* u = GameUser::Instance();
    struct Step {
        const char* today;
        const char* stored;  // dateStr before, or null to keep what the last step left
        int before;
        bool counts;
        int after;
    };
    const Step steps[] = {
        {"2026-03-01", "", 0, true, 1},             // first start
        {"2026-03-01", nullptr, 1, false, 1},       // started again the same day
        {"2026-03-02", nullptr, 1, true, 2},        // the next day
        {"2026-03-09", nullptr, 2, true, 3},        // a week later: one more day, not seven
        {"2026-03-05", nullptr, 3, false, 3},       // the clock set back
        {"2026-03-10", "garbage", 3, true, 4},      // a stored date that is no date
        {"2026-03-11", "", -7, true, 1},            // a damaged counter starts again
        {"2026-03-12", "", INT_MAX, true, 3},       // no overflow: day 2 of the cycle, then day 3
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.today);
        date = s.today;
        if (s.stored) u->dateStr = s.stored;
        u->keepPlayTims = s.before;
        EXPECT_EQ(DailyPanel::CountPlayDay(), s.counts);
        EXPECT_EQ(u->keepPlayTims, s.after);
        if (s.counts) {
            EXPECT_EQ(u->dateStr, s.today);
        }
    }
    EXPECT_EQ(DailyPanel::RewardDayFor(INT_MAX), DailyPanel::RewardDayFor(2));

    // Counted by the star counter when the scene starts, and stored.
    GameUser::ResetInstance();
    date = "2026-04-01";
    Object* canvas = w->Find("Canvas");
    scene::BuildStarCounter(*w, canvas);
    w->StepFixed();
    EXPECT_EQ(GameUser::Instance()->keepPlayTims, 1);
    GameUser::ResetInstance();
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance()->keepPlayTims, 1);
    EXPECT_EQ(GameUser::Instance()->dateStr, "2026-04-01");
    scene::BuildStarCounter(*w, canvas);
    w->StepFixed();
    EXPECT_EQ(GameUser::Instance()->keepPlayTims, 1) << "a second start that day counts nothing";
}
