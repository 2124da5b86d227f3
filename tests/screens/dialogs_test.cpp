// The milestone and rating dialogs through the real scene.
#include "bridge/TavrelAds.h"
#include "bridge/TavrelNative.h"
#include "screens/BigNumPanel.h"
#include "screens/EndPanel.h"
#include "screens/RatePanel.h"
#include "support/Boards.h"
#include "support/BootedApp.h"

namespace {

using com::tavrel::TavrelAds;
using com::tavrel::TavrelNative;
using host::Bridge;
using support::Cell;

// Each test gets to the dialog by a real merge on a saved board, then checks how it opens and how
// it hands play back.
class MilestoneTest : public support::BootedApp {
protected:
    BigNumPanel* dialog() { return ui()->bigNumPanel.Get(); }
    engine::Object* celebration() { return driver()->Texiao.Get(); }

    // Two equal blocks side by side merge as soon as play resumes into `made`, which the next
    // spawn's board scan finds.
    void MergeInto(const std::string& half, std::int64_t before) {
        // The stored best equals the half, so the merged block must beat it: 32 and 32 make 64
        // against a best of 32. With a best of 64 already stored, the same merge would be no new
        // milestone.
        BootSaved(6, {Cell(7, 0, half), Cell(7, 1, half)}, [before](GameUser& u) { u.curMaxNum = before; });
        Start();
        ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->bigNumPanel); }, 3.0));
        app->RunFor(0.3);
    }
};

TEST_F(MilestoneTest, SixtyFourOpensTheDialogWithItsPictureAndTheCelebration) {
    MergeInto("32", 32);
    EXPECT_EQ(user()->curMaxNum, 64);
    EXPECT_EQ(dialog()->BlockText->text, "64");
    // NumSprite is looked up by the block's number, while numSprite, used in the next test, is a
    // plain sequence whose last entry serves 16384.
    EXPECT_EQ(dialog()->BlockImage->sprite, GetPosition::MyselfInstance->NumSprite.at(64));
    ASSERT_NE(celebration(), nullptr);
    EXPECT_TRUE(celebration()->ActiveInHierarchy());
    EXPECT_FALSE(Playing());

    // The native ad was asked for over the placeholder: its centre's height and its size as
    // fractions of the canvas.
    auto shows = CallsOf(Bridge::Ads, TavrelAds::TA_SHOW_NATIVE);
    // Must stop the test here on a wrong count, since the next line indexes the first call.
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].msg, dialog()->NativePlacement());

    ASSERT_TRUE(app->Press("BigNumPanel.OnResume"));
    // One step is enough for the celebration to go, while the dialog itself may take up to two
    // seconds to close and let play resume.
    app->Step();
    EXPECT_FALSE(celebration()->activeSelf());
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->bigNumPanel) && Playing(); }, 2.0));
    EXPECT_EQ(CallsOf(Bridge::Ads, TavrelAds::TA_HIDE_NATIVE).size(), 1u);
}

TEST_F(MilestoneTest, SixteenThousandShowsTheLastPictureAndTheWholeNumber) {
    MergeInto("8192", 8192);
    EXPECT_EQ(dialog()->BlockText->text, "16384");
    EXPECT_EQ(dialog()->BlockImage->sprite, GetPosition::MyselfInstance->numSprite.back());
}

TEST_F(MilestoneTest, BackKeyHandsTheGameBackAndPutsTheCelebrationAway) {
    MergeInto("32", 32);
    app->PressBack();
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->bigNumPanel) && Playing(); }, 2.0));
    EXPECT_FALSE(celebration()->activeSelf());
    EXPECT_FALSE(Shown(ui()->meunPanel));
    EXPECT_FALSE(game()->isEnd);
}

TEST_F(MilestoneTest, PlacementMessageOfTheExample) {
    // A 600 x 500 placeholder at the canvas centre, 100 below it, on a 720 x 1440 canvas.
    BootSaved(6, {}, {}, 720, 1440);
    auto* rt = dialog()->nativeBg->object()->rectTransform();
    // With both anchors at one point, sizeDelta is the placeholder's size itself. With spread
    // anchors it would be added to the stretch of the parent, and the fractions below would
    // change.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->sizeDelta = {600, 500};
    rt->SetAnchoredPosition({0, -100});
    // The height is measured from the bottom edge: (720 - 100) / 1440 = 0.4305556. The rest are
    // 360 / 720 = 0.5, 600 / 720 = 0.8333333 and 500 / 1440 = 0.3472222.
    EXPECT_EQ(dialog()->NativePlacement(), R"({"x":0.5,"y":0.4305556,"w":0.8333333,"h":0.3472222})");
}

class RateTest : public support::BootedApp {
protected:
    RatePanel* dialog() { return ui()->ratePanel.Get(); }
    // Switches both panels on directly instead of playing to a result, with the result screen
    // first so that it lies open beneath the dialog.
    void ShowOverResult() {
        BootSaved(6);
        ui()->endPanel->object()->SetActive(true);
        dialog()->object()->SetActive(true);
        app->RunFor(0.4);
        // Drops the calls made while booting and opening, so that the tests count only what their
        // own input causes.
        app->recorder()->ClearCalls();
    }
    void TapStar(int i) {
        auto* b = dialog()->starList[i]->object()->GetComponent<engine::Button>();
        app->TapScreen(app->ControlCentre(b));
    }
    // Tells how many stars are yellow, not which ones.
    int Painted() {
        int n = 0;
        for (auto& s : dialog()->starList) n += s->sprite == dialog()->yellowStar ? 1 : 0;
        return n;
    }
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (auto& c : CallsOf(Bridge::Ads, TavrelAds::TA_ADD_UM_EVENT)) out.push_back(c.msg);
        return out;
    }
};

TEST_F(RateTest, ThirdStarThanksAndClosesWithoutTheStorePage) {
    ShowOverResult();
    // Star indexes start at 0 but event names at 1, so index 2 reports star3.
    TapStar(2);
    EXPECT_EQ(Painted(), 3);
    // The count alone would also pass with any three stars painted, so this pins them to the first
    // three.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog()->starList[i]->sprite, dialog()->yellowStar);
    EXPECT_EQ(Events(), std::vector<std::string>{"star3"});
    EXPECT_TRUE(dialog()->isEnd);
    EXPECT_EQ(dialog()->switchAnim->GetInteger("AnimState"), RatePanel::RATE_THANKS);
    // Busy while it thanks: a further star does nothing.
    TapStar(4);
    EXPECT_EQ(Painted(), 3);
    EXPECT_EQ(Events().size(), 1u);
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->ratePanel); }, 3.0));
    EXPECT_EQ(CallsOf(Bridge::Native, TavrelNative::TN_SHOWRATE).size(), 0u);
    EXPECT_TRUE(Shown(ui()->endPanel));
}

TEST_F(RateTest, FifthStarClosesThenAsksForTheStorePage) {
    ShowOverResult();
    TapStar(4);
    EXPECT_EQ(Painted(), 5);
    EXPECT_EQ(Events(), std::vector<std::string>{"star5"});
    EXPECT_EQ(CallsOf(Bridge::Native, TavrelNative::TN_SHOWRATE).size(), 0u);  // not before it has gone
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->ratePanel); }, 2.0));
    EXPECT_EQ(CallsOf(Bridge::Native, TavrelNative::TN_SHOWRATE).size(), 1u);
}

TEST_F(RateTest, BackKeyOverTheResultScreenDoesNothing) {
    ShowOverResult();
    app->PressBack();
    // Gives a delayed close or event time to show itself before the checks that nothing happened.
    app->RunFor(1.0);
    EXPECT_TRUE(Shown(ui()->ratePanel));
    EXPECT_FALSE(dialog()->isEnd);
    EXPECT_TRUE(Events().empty());
}

}  // namespace
