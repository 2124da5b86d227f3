/*
 * Sends a reward to the star counter as a burst of pooled stars that each carry part of the
 * amount. CreateFlyStars splits the amount, CreateFlyStar reuses a pooled star or instantiates the
 * template, and PlanFlight gives it a random curve. Update waits out the delay, moves the star
 * along its curve for one second, then puts it back in the pool and reports its share through
 * onStarArrive. The pool, target, parent and arrival event are shared by all stars.
 */
#include "screens/FlyStar.h"

#include <algorithm>

#include "engine/ClassWide.h"

using engine::Object;
using engine::Ref;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

QORB_CLASSWIDE(FlyStar::cacheFlyStars);
QORB_CLASSWIDE(FlyStar::flyTarget);
QORB_CLASSWIDE(FlyStar::flyParent);
QORB_CLASSWIDE(FlyStar::onStarArrive);

void FlyStar::CreateFlyStars(engine::Rect area, float maxDelayTim, int allGold) {
    // The share is rounded down and the last star takes what is left: 150 makes 20 stars, 19
    // carrying 7 and the last 17. Amounts from 1 to 10 get one star per unit, and zero or less
    // creates none.
    int n = allGold > 200 ? 30 : allGold > 100 ? 20 : allGold > 10 ? 10 : allGold;
    if (n <= 0) return;
    int share = allGold / n;
    for (int i = n; i > 0; --i) {
        float x = engine::Random::Range(area.x, area.x + area.w);
        float y = engine::Random::Range(area.y, area.y + area.h);
        float d = engine::Random::Range(0.16f, maxDelayTim + 0.16f);
        FlyStar* star = CreateFlyStar({x, y}, d, i == 1 ? allGold : share);
        if (star) star->ScaleBorn();
        allGold -= share;
    }
}

FlyStar* FlyStar::CreateFlyStar(Vec2 bornPos, float delayTim, int newCacheInt) {
    FlyStar* star = nullptr;
    while (!star && !cacheFlyStars.empty()) {
        star = cacheFlyStars.front().Get();  // a pooled star lost with its scene is skipped
        cacheFlyStars.pop_front();
    }
    engine::World* w = engine::World::Current();
    Object* parent = flyParent.Get();
    if (!parent && w)
        if (auto* cv = w->FindObjectOfType<engine::Canvas>()) parent = cv->object();
    if (!star) {
        Object* tmpl = engine::Templates::Load(kTemplatePath);
        if (!tmpl || !w) return nullptr;
        Object* go = w->Instantiate(tmpl, parent);
        star = go->GetComponent<FlyStar>();
        if (!star) {
            engine::Debug::Log("FlyStar: the star template has no FlyStar");
            w->Destroy(go);
            return nullptr;
        }
    } else if (parent && star->object()->parent() != parent) {
        // A pooled star keeps the parent of its last flight, so it is moved when the wanted parent
        // differs.
        star->object()->SetParent(parent);
    }
    Object* go = star->object();
    go->SetLocalScale({1, 1, 1});
    go->SetLocalRotation(0);
    if (auto* rt = go->rectTransform())
        rt->SetAnchoredPosition(bornPos);
    else
        go->SetLocalPosition({bornPos.x, bornPos.y, go->localPosition().z});
    go->SetActive(true);
    star->ToAddStar(delayTim, newCacheInt);
    // Has to follow the placing above, because the curve starts at the star's current local
    // position and is scaled by its parent's size.
    star->PlanFlight();
    return star;
}

void FlyStar::ToAddStar(float delayTim, int newCacheInt) {
    cacheInt = newCacheInt;
    bezierTime = 0;
    delay = delayTim;
}

void FlyStar::ScaleBorn() {
    engine::World* w = world();
    if (!w) return;
    // A reused star could still have a tween running from an earlier flight, which would compete
    // with the new one over the scale.
    w->CancelTweens(object());
    object()->SetLocalScale({0, 0, 0});
    w->Scale(object(), {1, 1, 1}, 0.32).SetDelay(0).SetEase(engine::Ease::easeInSine);
}

Vec3 FlyStar::TargetPoint() const {
    Object* go = object();
    Object* parent = go->parent();
    RectTransform* rt = go->rectTransform();
    Vec3 here = go->localPosition();
    RectTransform* target = flyTarget.Get();
    if (target && rt && target->object()->ActiveInHierarchy()) {
        // Where the star's own anchored position would be with its pivot on the target's centre.
        Vec3 saved = go->localPosition();
        // Moving the star's pivot onto the target and reading back its local position leaves the
        // conversion between the two hierarchies to the transform. The saved position is then
        // restored, so the star does not jump.
        Vec2 c = target->WorldRect().Center();
        rt->SetWorldPivot({c.x, c.y, 0});
        Vec3 p = go->localPosition();
        go->SetLocalPosition(saved);
        return {p.x, p.y, here.z};
    }
    // No counter: up and out over the top of the parent.
    float h = parent && parent->rectTransform() ? parent->rectTransform()->Size().y : 1280;
    // With the fallback height of 1280 this ends at y 740, 100 units beyond half the height.
    return {0, h * 0.5f + 100, here.z};
}

void FlyStar::PlanFlight() {
    Object* parent = object()->parent();
    Vec2 size = parent && parent->rectTransform() ? parent->rectTransform()->Size() : Vec2{720, 1280};
    float W = size.x, H = size.y, z = object()->localPosition().z;
    Vec3 c1{engine::Random::Range(-0.6f * W, 0.5f * W), engine::Random::Range(-0.5f * H, 0.3f * H), z};
    Vec3 c2{engine::Random::Range(-0.5f * W, 0.5f * W), engine::Random::Range(-0.5f * H, 0.3f * H), z};
    bezier.p0 = object()->localPosition();
    bezier.p3 = TargetPoint();
    // c1 and c2 are points in the parent's space, but Bezier expects handles relative to their end
    // points, so each end is subtracted.
    bezier.p1 = c1 - bezier.p0;
    bezier.p2 = c2 - bezier.p3;
}

void FlyStar::Update() {
    float dt = engine::Time::deltaTime();
    delay -= dt;
    if (delay > 0) return;
    bezierTime += dt;
    // The counter may have moved since the flight was planned: keep the end on its icon (the
    // arriving handle is relative to the end, so it moves along).
    if (flyTarget) bezier.p3 = TargetPoint();
    Vec3 p = bezier.GetPointAtTime(std::min(bezierTime, 1.0f));  // the last step lands on the end
    object()->SetLocalPosition(p);
    object()->SetSiblingIndex(0);
    if (bezierTime >= 1) {
        // The share is taken out and the star pooled before the event fires. A handler therefore
        // finds this star no longer counted by PendingStars and may already reuse it for a new
        // flight.
        int share = cacheInt;
        cacheInt = 0;
        Clear();
        onStarArrive.Invoke(share);
    }
}

void FlyStar::Clear() {
    object()->SetActive(false);
    Ref<FlyStar> me(this);
    // The search keeps a star from entering the pool twice, which would hand the same object to
    // two flights.
    if (std::find(cacheFlyStars.begin(), cacheFlyStars.end(), me) == cacheFlyStars.end()) cacheFlyStars.push_back(me);
}

// Adds up the shares still on their way by walking the scene's trees; a star that has landed adds
// nothing, because Update set its cacheInt to 0.
int FlyStar::PendingStars() {
    engine::World* w = engine::World::Current();
    if (!w) return 0;
    int sum = 0;
    std::vector<FlyStar*> all;
    for (auto& r : w->roots()) r->GetComponentsInChildren<FlyStar>(all, false);
    for (FlyStar* s : all) sum += s->cacheInt;
    return sum;
}
