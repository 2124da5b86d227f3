// The daily list, the star counter and the how-to-play screen in the whole game, driven from the
// menu through the real controls, headless.
#include <gtest/gtest.h>

#include "engine/ClassWide.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/DailyPanel.h"
#include "screens/FlyStar.h"
#include "screens/GamePanel.h"
#include "screens/HowToPlayPanel.h"
#include "screens/MenuPanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "support/BootedApp.h"

namespace {
struct MenuScene : support::BootedApp {
    std::string today = "2026-05-02";

    void SetUp() override {
        BootedApp::SetUp();
        DailyPanel::today = [this] { return today; };
    }
    void TearDown() override {
        BootedApp::TearDown();
        engine::classwide::ResetAll();  // the calendar above leaves with the test
    }
    void Boot(support::Record user, const std::string& language = "en") {
        BootedApp::Boot({.language = language, .seed = 99, .storedUser = support::PastTutorial(std::move(user))});
    }
    template <class T>
    T* Find() const {
        return app->world().FindObjectOfType<T>(true);
    }
    MenuPanel* menu() const { return UIManager::selfInstance->meunPanel.Get(); }
    std::string Counter() const { return Find<TopPanel>()->labStaR->text; }
};
}  // namespace

TEST_F(MenuScene, DailyRewardFromTheMenuPaysTheDayAndTheCounterCountsTheStarsIn) {
    Boot([](GameUser& u) {
        u.keepPlayTims = 2;
        u.dateStr = "2026-05-01";  // played yesterday
    });
    EXPECT_EQ(GameUser::Instance()->keepPlayTims, 3) << "today is counted when the game starts";
    EXPECT_TRUE(Shown(Find<TopPanel>())) << "the counter is on the menu";
    EXPECT_EQ(Counter(), "100");

    ASSERT_TRUE(app->Press("DailyPanel.OpenFrom"));
    app->RunFor(0.4);
    auto* daily = Find<DailyPanel>();
    ASSERT_TRUE(Shown(daily));
    EXPECT_EQ(daily->rewardDay, 2);
    EXPECT_FALSE(app->CanPress("MenuPanel.OnStartGame")) << "the list covers the menu";

    ASSERT_TRUE(app->Press("DailyPanel.OnClaim"));
    EXPECT_EQ(GameUser::Instance()->keepStars, 300);
    app->Press("DailyPanel.OnClaim");  // a second press while the list closes
    EXPECT_EQ(GameUser::Instance()->keepStars, 300) << "one claim per showing";
    bool countingUp = false;
    ASSERT_TRUE(app->RunUntil(
        [&] {
            int n = Find<TopPanel>()->nowStar;
            countingUp = countingUp || (n > 100 && n < 300);
            return Counter() == "300";
        },
        3.0));
    EXPECT_TRUE(countingUp);
    EXPECT_FALSE(Shown(daily));
    EXPECT_TRUE(Shown(menu()));
    EXPECT_FALSE(menu()->isEnd);
    EXPECT_TRUE(app->CanPress("MenuPanel.OnStartGame")) << "the menu works again";

    // The stars are kept, and a second start the same day counts no day.
    app->Relaunch();
    app->Step();
    EXPECT_EQ(GameUser::Instance()->keepStars, 300);
    EXPECT_EQ(GameUser::Instance()->keepPlayTims, 3);
    EXPECT_EQ(Counter(), "300");
}

// A stored day counter that counts no day next to a date (today's, or one ahead after the clock
// was set back) is put right when the record is read: today is day 1 and can be claimed. (The
// boot puts the calendar back to the real one, so "today" is the real date here.)
TEST_F(MenuScene, ADayCounterThatCountsNoDayIsRepairedAtStart) {
    today = DailyPanel::LocalDate();
    struct Stored {
        int counter;
        std::string date;
    };
    for (const Stored& st : {Stored{0, today}, Stored{-3, today}, Stored{0, "2999-01-01"}, Stored{-1, ""}}) {
        SCOPED_TRACE(std::to_string(st.counter) + " " + st.date);
        Boot([st](GameUser& u) {
            u.keepPlayTims = st.counter;
            u.dateStr = st.date;
        });
        EXPECT_EQ(GameUser::Instance()->keepPlayTims, 1);
        EXPECT_EQ(GameUser::Instance()->dateStr, today);
        ASSERT_TRUE(app->Press("DailyPanel.OpenFrom"));
        app->RunFor(0.4);
        auto* daily = Find<DailyPanel>();
        EXPECT_EQ(daily->rewardDay, 0);
        ASSERT_TRUE(app->Press("DailyPanel.OnClaim"));
        EXPECT_EQ(GameUser::Instance()->keepStars, 200);
        app->RunFor(0.6);
        EXPECT_FALSE(Shown(daily));
        EXPECT_TRUE(app->CanPress("MenuPanel.OnStartGame"));
    }
}

// The list closes without a claim by its close control or the back key, back to a working menu.
TEST_F(MenuScene, TheDailyListClosesByItsControlOrTheBackKey) {
    Boot([](GameUser& u) {
        u.keepPlayTims = 0;
        u.dateStr = "";
    });
    auto* daily = Find<DailyPanel>();
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close control");
        ASSERT_TRUE(app->Press("DailyPanel.OpenFrom"));
        app->RunFor(0.4);
        ASSERT_TRUE(Shown(daily));
        if (backKey) {
            app->PressBack();
        } else {
            ASSERT_TRUE(app->Press("DailyPanel.OnClose"));
        }
        app->RunFor(0.6);
        EXPECT_FALSE(Shown(daily));
        EXPECT_TRUE(Shown(menu()));
        EXPECT_FALSE(menu()->isEnd);
        EXPECT_TRUE(app->CanPress("MenuPanel.OnStartGame"));
        EXPECT_EQ(GameUser::Instance()->keepStars, 100) << "nothing claimed";
    }
}

TEST_F(MenuScene, HowToPlayFromTheMenuInThePlayersLanguageClosesBackToTheMenu) {
    Boot({}, "fr");
    ASSERT_TRUE(app->Press("MenuPanel.OnHowToPlay"));
    app->RunFor(0.4);
    auto* how = Find<HowToPlayPanel>();
    ASSERT_TRUE(Shown(how));
    EXPECT_TRUE(menu()->isEnd);
    for (const char* key : {"labHowTap", "labHowSwipe", "labHowDrop", "labHowMerge", "labHowOver", "labGotIt"}) {
        engine::Object* o = how->object()->FindDeep(key);
        ASSERT_NE(o, nullptr) << key;
        EXPECT_FALSE(o->GetComponent<engine::Text>()->text.empty());
    }
    EXPECT_EQ(how->object()->FindDeep("labGotIt")->GetComponent<engine::Text>()->text, "Compris\u00A0!");
    EXPECT_EQ(how->object()->FindDeep("labHowMerge")->GetComponent<engine::Text>()->text,
              "Deux nombres égaux fusionnent en leur double");

    // The back key closes it; a second one during the close does nothing more.
    engine::Animator* menuAnim = menu()->switchAnim.Get();
    app->PressBack();
    app->PressBack();
    app->RunFor(0.6);
    EXPECT_FALSE(Shown(how));
    EXPECT_TRUE(Shown(menu()));
    EXPECT_FALSE(menu()->isEnd) << "the menu's controls work again";
    EXPECT_EQ(menuAnim->GetInteger("AnimState"), 0);
    EXPECT_FALSE(menuAnim->playing()) << "the menu stayed and played no in-animation";
    EXPECT_TRUE(app->CanPress("MenuPanel.OnStartGame"));

    // Again, closed with its control.
    ASSERT_TRUE(app->Press("MenuPanel.OnHowToPlay"));
    app->RunFor(0.4);
    ASSERT_TRUE(app->Press("HowToPlayPanel.OnGotIt"));
    app->RunFor(0.6);
    EXPECT_FALSE(Shown(how));
    EXPECT_FALSE(menu()->isEnd);
}
