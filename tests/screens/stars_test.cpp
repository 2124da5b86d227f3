// The star counter and the flying stars, on the scene's own counter and star template: the
// bursts' sizes and shares, the flight into the counter's icon with the counter counting up as
// the stars arrive, the pool, and the counter's steps.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/ClassWide.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "scene/DailyScene.h"
#include "screens/FlyStar.h"
#include "screens/TopPanel.h"

using namespace engine;

namespace {
// Each test gets a fresh world holding just a canvas and the star counter. Burst stars live under
// the counter's object, so the helpers find them from there and measure their distance to its icon
// in world space.
struct StarScene : ::testing::Test {
    World w;
    Object* canvas = nullptr;
    TopPanel* counter = nullptr;

    void SetUp() override {
        // The star pool is class-wide and outlives a test's world, so it is reset on both sides.
        // TearDown runs before the member world is destroyed, and the exact pool sizes expected
        // below depend on starting from an empty pool.
        classwide::ResetAll();
        // A fixed seed makes the scattered positions and delays repeat from run to run.
        Random::InitState(7);
        w.SetScreenSize(720, 1280);
        canvas = w.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        counter = scene::BuildStarCounter(w, canvas);
        w.StepFixed();
    }
    void TearDown() override { classwide::ResetAll(); }

    std::vector<FlyStar*> ActiveStars() const {
        std::vector<FlyStar*> out;
        // Passing false skips inactive objects, which leaves out stars that have arrived and wait
        // in the pool.
        counter->object()->GetComponentsInChildren<FlyStar>(out, false);
        return out;
    }
    std::string Shown() const { return counter->labStaR->text; }
    float DistanceToIcon(FlyStar* s) const {
        Vec2 c = counter->topStar->WorldRect().Center();
        return Vec3::Distance(s->object()->rectTransform()->WorldPivot(), {c.x, c.y, 0});
    }
};
}  // namespace

TEST_F(StarScene, BurstSizesAndShares) {
    struct Case {
        int reward, stars, share, last;
    };
    // The reward is divided in whole numbers and one star also takes the remainder: 150 over 20
    // stars gives 19 of 7 (133) and one of 17. A reward of 7 makes seven stars of 1, and zero or
    // less makes none.
    for (Case c : {Case{150, 20, 7, 17}, Case{250, 30, 8, 18}, Case{500, 30, 16, 36}, Case{200, 20, 10, 10},
                   Case{7, 7, 1, 1}, Case{0, 0, 0, 0}, Case{-20, 0, 0, 0}}) {
        SCOPED_TRACE(c.reward);
        FlyStar::CreateFlyStars({-100, -100, 200, 200}, 0.24f, c.reward);
        auto stars = ActiveStars();
        ASSERT_EQ(static_cast<int>(stars.size()), c.stars);
        std::map<int, int> shares;
        int sum = 0;
        for (FlyStar* s : stars) {
            shares[s->cacheInt]++;
            sum += s->cacheInt;
            Vec2 p = s->object()->rectTransform()->anchoredPosition();
            EXPECT_TRUE(p.x >= -100 && p.x <= 100 && p.y >= -100 && p.y <= 100);
            EXPECT_TRUE(s->delay >= 0.16f && s->delay <= 0.4f);
        }
        if (c.stars > 0) {
            EXPECT_EQ(sum, c.reward);
            // With an even split such as 200 over 20, the shares fall under a single key, so the
            // count is the whole burst and not one less.
            if (c.share == c.last) {
                EXPECT_EQ(shares[c.share], c.stars);
            } else {
                EXPECT_EQ(shares[c.share], c.stars - 1);
                EXPECT_EQ(shares[c.last], 1);
            }
        }
        w.StepFixed(120);  // every star flies home
        EXPECT_TRUE(ActiveStars().empty());
    }
    // The largest burst has 30 stars and each burst lands before the next begins, so the pool
    // never needs more than 30.
    EXPECT_EQ(FlyStar::cacheFlyStars.size(), 30u) << "later bursts reuse the stars of earlier ones";
}

TEST_F(StarScene, StarsFlyIntoTheIconAndTheCounterCountsThemIn) {
    EXPECT_EQ(Shown(), "100");
    // The stored total is already 300 here, yet the counter must keep showing 100 until stars
    // arrive.
    GameUser::Instance()->keepStars += 200;  // as a claim does, before the stars fly
    FlyStar::CreateFlyStars({-100, -100, 200, 200}, 0.24f, 200);
    auto stars = ActiveStars();
    ASSERT_EQ(stars.size(), 20u);
    float startFar = 1e9f;
    for (FlyStar* s : stars) {
        EXPECT_EQ(s->object()->localScale().x, 0) << "pops in from nothing";
        startFar = std::min(startFar, DistanceToIcon(s));
    }
    EXPECT_GT(startFar, 300);

    w.StepFixed(20);  // 0.33 s: popped in, none has flown far
    for (FlyStar* s : stars) EXPECT_FLOAT_EQ(s->object()->localScale().x, 1);
    EXPECT_EQ(Shown(), "100");

    bool sawBetween = false;
    for (int f = 0; f < 90; ++f) {
        w.StepFixed();
        int shown = counter->nowStar;
        if (shown > 100 && shown < 300 && !ActiveStars().empty()) sawBetween = true;
    }
    EXPECT_TRUE(sawBetween) << "the counter rises while stars are still arriving";
    EXPECT_TRUE(ActiveStars().empty());
    EXPECT_EQ(Shown(), "300");
    EXPECT_EQ(FlyStar::cacheFlyStars.size(), 20u);
    // The pointers stay valid after landing because stars are pooled, not destroyed, and keep
    // their last position.
    for (FlyStar* s : stars) EXPECT_LT(DistanceToIcon(s), 1) << "each star ends on the icon";

    // A star cleared twice is queued once.
    FlyStar* one = FlyStar::CreateFlyStar({0, 0}, 1, 5);
    ASSERT_NE(one, nullptr);
    // The single star comes out of the pool, 20 to 19, and the second Clear must not push it past
    // 20 again.
    EXPECT_EQ(FlyStar::cacheFlyStars.size(), 19u);
    one->Clear();
    one->Clear();
    EXPECT_EQ(FlyStar::cacheFlyStars.size(), 20u);
}

TEST_F(StarScene, CounterShownAgainMidFlightCountsOnlyWhatIsStillToCome) {
    GameUser::Instance()->keepStars += 500;
    FlyStar::CreateFlyStars({-100, -100, 200, 200}, 0.24f, 500);
    w.StepFixed(60);  // some have arrived
    counter->object()->SetActive(false);
    w.StepFixed(10);  // arrivals while it is hidden are not counted by it
    counter->object()->SetActive(true);
    // The stored total is 600 from the start, so a counter that simply reloaded it on being shown
    // would count the stars still in flight twice.
    EXPECT_LT(counter->nowStar, 600);
    w.StepFixed(120);
    EXPECT_EQ(Shown(), "600") << "no star counted twice, none lost";
}

TEST_F(StarScene, CounterStepsTowardItsTarget) {
    counter->AddStars(500);
    std::vector<int> seen;
    for (int f = 0; f < 60 && counter->nowStar != 600; ++f) {
        // The gap is taken before the frame runs, as that is what decides between a partial step
        // and the closing jump.
        int before = counter->targetStar - counter->nowStar;
        w.StepFixed();
        seen.push_back(counter->nowStar);
        if (counter->nowStar == 600) {
            EXPECT_LT(before, 20) << "the last jump closes a gap below 20";
        }
    }
    ASSERT_GE(seen.size(), 4u);
    // Each frame covers a tenth of the remaining gap, rounded down: 500 gives 50 (150), 450 gives
    // 45 (195), 405 gives 40 (235).
    EXPECT_EQ(seen[0], 150);
    EXPECT_EQ(seen[1], 195);
    EXPECT_EQ(seen[2], 235);
    EXPECT_EQ(seen.back(), 600);
    EXPECT_EQ(Shown(), "600");
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);

    counter->AddStars(-590);  // it counts down the same way
    w.StepFixed(60);
    EXPECT_EQ(Shown(), "10");
    // The counter stands at 10, so this lands on exactly 1234567 and also checks the thousands
    // separators.
    counter->AddStars(1234567 - 10);
    w.StepFixed(200);
    EXPECT_EQ(Shown(), "1,234,567");
}
