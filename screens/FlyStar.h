#pragma once
// A small pooled star: it pops in where it is placed, waits, then flies along a curve to the
// star counter's icon, where it hands its share of the reward to the counter and goes back to
// its pool. A burst of stars for a reward is made by CreateFlyStars; their shares add up to the
// reward.
#include <deque>
#include <string>

#include "engine/Engine.h"
#include "screens/Bezier.h"

class FlyStar : public engine::ComponentOf<FlyStar> {
public:
    // Resource path of the star template.
    static constexpr const char* kTemplatePath = "prefabs/FlyStar";

    // Inactive stars ready for reuse, oldest first.
    static std::deque<engine::Ref<FlyStar>> cacheFlyStars;
    // Where stars fly to and the object they fly in; the star counter sets both while it is
    // shown. Without a parent the stars go on the first canvas; without a target they fly to the
    // top of their parent.
    static engine::Ref<engine::RectTransform> flyTarget;
    static engine::Ref<engine::Object> flyParent;
    // Raised with a star's share when it reaches the end of its flight.
    using OnStarArrive = engine::Event<int>;
    static OnStarArrive onStarArrive;

    int cacheInt = 0;       // this star's share of the reward
    Bezier bezier;          // the flight path, in anchored positions of the star's parent
    float delay = 0;        // seconds left before the flight
    float bezierTime = 0;   // flight parameter, from 0; the flight ends at 1

    // A burst of stars for `allGold` stars within `area` (x, y, width, height in the anchored
    // frame of the stars' parent), each waiting 0.16 s to maxDelayTim + 0.16 s before it flies.
    static void CreateFlyStars(engine::Rect area, float maxDelayTim, int allGold);
    // One star at `bornPos`; null when there is no template.
    static FlyStar* CreateFlyStar(engine::Vec2 bornPos, float delayTim, int newCacheInt);
    // The pop-in: scale from 0 to 1 over 0.32 s.
    void ScaleBorn();
    // Hides the star and returns it to the pool (once).
    void Clear();
    void ToAddStar(float delayTim, int newCacheInt);

    // The share of every star that has not yet arrived.
    static int PendingStars();
protected:
    void Update() override;

private:
    // Plans the flight from the star's current place to the target, through two control points
    // drawn over the parent's area.
    void PlanFlight();
    // The target's pivot in the anchored frame of the star's parent.
    engine::Vec3 TargetPoint() const;
};
