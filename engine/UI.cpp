/*
 * Lays out the canvas UI, turns each frame's input into calls on its controls and plays the clips
 * that scale, fade and slide them. Rects are worked out on demand by walking up the parents to the
 * canvas, so a changed anchor or size shows in the next call. Dispatch handles the pointer first:
 * it raycasts a press, remembers the click and drag takers it found, and sends them the later
 * moves and the release. DispatchKeys follows and presses buttons through the same OnPointerClick.
 * A ScrollRect follows the finger in OnDrag, while its Update measures the speed and later glides
 * or springs back.
 */
#include "engine/UI.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/World.h"

namespace engine {

namespace {
// Ancestors without a rect transform are skipped, so a plain object in between adds neither its
// position nor its scale to the layout.
RectTransform* ParentRect(const RectTransform* r) {
    for (Object* p = r->object()->parent(); p; p = p->parent())
        if (auto* pr = p->rectTransform()) return pr;
    return nullptr;
}
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 Lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

// ---------------------------------------------------------------- RectTransform

Vec2 RectTransform::anchoredPosition() const { return object()->localPosition().xy(); }

// The depth is kept, since WorldPivot adds z up along the chain.
void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec3 lp = object()->localPosition();
    object()->SetLocalPosition({p.x, p.y, lp.z});
}

Canvas* RectTransform::canvas() const { return object()->GetComponentInParent<Canvas>(); }

// With no parent rect the size is zero, so stretched anchors add nothing and Size comes down to
// sizeDelta.
Vec2 RectTransform::ParentSize() const {
    if (auto* pr = ParentRect(this)) return pr->Size();
    return {0, 0};
}

// A canvas takes its size from the screen, whatever its anchors say. Elsewhere sizeDelta is added
// to the span between the anchors: anchors 0 to 1 in a parent 720 wide with a sizeDelta of -40
// give 680.
Vec2 RectTransform::Size() const {
    if (auto* c = object()->GetComponent<Canvas>()) return c->Size();
    Vec2 ps = ParentSize();
    return Mul(anchorMax - anchorMin, ps) + sizeDelta;
}

Vec2 RectTransform::WorldScale() const {
    Vec3 s = object()->localScale();
    Vec2 own{s.x, s.y};
    // Canvas units start here: the canvas's own local scale is dropped and the walk up ends.
    if (object()->GetComponent<Canvas>()) return {1, 1};
    if (auto* pr = ParentRect(this)) return Mul(pr->WorldScale(), own);
    return own;
}

// Works down from the canvas, whose min corner is the origin. For a child anchored at x 0 with
// position 50, in a parent 720 wide whose pivot is its middle at 360, the offset is 50 - 360 =
// -310. At parent scale 1 the pivot lands at 50, at scale 0.5 at 360 - 155 = 205.
Vec3 RectTransform::WorldPivot() const {
    if (object()->GetComponent<Canvas>()) {
        Vec2 s = Size();
        return {s.x * pivot.x, s.y * pivot.y, 0};
    }
    auto* pr = ParentRect(this);
    if (!pr) return object()->localPosition();
    Vec2 ps = pr->Size();
    Vec2 ref = Mul(ps, Lerp2(anchorMin, anchorMax, pivot)) + anchoredPosition();
    // Measured from the parent's pivot, because the parent's scale works around that point.
    Vec2 off = ref - Mul(ps, pr->pivot);
    Vec3 pp = pr->WorldPivot();
    Vec2 w = Mul(pr->WorldScale(), off);
    return {pp.x + w.x, pp.y + w.y, pp.z + object()->localPosition().z};
}

// Solves WorldPivot for the anchored position, so the two must change together. The z passed in is
// ignored, and a canvas or a rect without a parent rect stays where it is.
void RectTransform::SetWorldPivot(Vec3 p) {
    auto* pr = ParentRect(this);
    if (!pr || object()->GetComponent<Canvas>()) return;
    Vec2 ps = pr->Size();
    Vec3 pp = pr->WorldPivot();
    Vec2 ws = pr->WorldScale();
    // A parent scale of 0 cannot be undone; the offset on that axis becomes 0, which puts the
    // pivot on the parent's.
    Vec2 off{ws.x == 0 ? 0 : (p.x - pp.x) / ws.x, ws.y == 0 ? 0 : (p.y - pp.y) / ws.y};
    Vec2 ap = off + Mul(ps, pr->pivot) - Mul(ps, Lerp2(anchorMin, anchorMax, pivot));
    object()->SetLocalPosition({ap.x, ap.y, object()->localPosition().z});
}

Rect RectTransform::WorldRect() const {
    Vec2 s = Mul(Size(), WorldScale());
    Vec3 p = WorldPivot();
    return {p.x - s.x * pivot.x, p.y - s.y * pivot.y, s.x, s.y};
}

// With both anchors on one point their span is zero, so sizeDelta is the whole size.
RectTransform& RectTransform::Set(Vec2 a, Vec2 pos, Vec2 size, Vec2 p) {
    anchorMin = anchorMax = a;
    pivot = p;
    sizeDelta = size;
    SetAnchoredPosition(pos);
    return *this;
}

// Margins become a size and a shift of the centre. With left 10 and right 30 in a parent 720 wide,
// the size is 680 and the position -10, so the edges fall at 10 and 690.
RectTransform& RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    SetAnchoredPosition({(left - right) / 2, (bottom - top) / 2});
    return *this;
}

// ---------------------------------------------------------------- Canvas

float Canvas::ScaleFactor() const {
    World* w = world();
    // Without a world or a usable design width, canvas units count as pixels. Otherwise a screen
    // 1080 wide at a design width of 720 gives 1.5.
    if (!w || referenceWidth <= 0) return 1;
    return static_cast<float>(w->screenWidth()) / referenceWidth;
}

Vec2 Canvas::Size() const {
    World* w = world();
    float s = ScaleFactor();
    // With no screen to measure, a 9 by 16 portrait shape stands in: 720 by 1280.
    if (!w || s <= 0) return {referenceWidth, referenceWidth * 16 / 9};
    return {referenceWidth, static_cast<float>(w->screenHeight()) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const { return p * ScaleFactor(); }
Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    // A screen of no width gives a factor of 0; the point is then handed back as it is instead of
    // being divided by it.
    float s = ScaleFactor();
    return s > 0 ? p / s : p;
}

// ---------------------------------------------------------------- Button

void Button::OnEnable() { shownAt_ = Time::frameCount() == 0 ? -1 : Time::realtimeSinceStartup(); }

// The small tolerance keeps rounding from refusing a press at just 0.3 seconds. A button enabled
// at 10.0 is settled from 10.3 on.
bool Button::Settled() const { return shownAt_ < 0 || Time::realtimeSinceStartup() - shownAt_ >= kSettleSeconds - 1e-6; }

void Button::OnPointerDown(const PointerEvent&) { pressed_ = true; }
void Button::OnPointerUp(const PointerEvent&) { pressed_ = false; }
// Asks the button's own flag alone. Whether it has settled, and whether the groups above it allow
// the press, is for the caller to check first, as Dispatch and DispatchKeys do.
void Button::OnPointerClick(const PointerEvent&) {
    if (interactable) onClick.Invoke();
}

// ---------------------------------------------------------------- ScrollRect

RectTransform* ScrollRect::View() const {
    if (auto* v = viewport.Get()) return v;
    return object()->rectTransform();
}

// Returns how far the content would overshoot at contentPos; taking the result away from
// contentPos brings it back to its bound.
Vec2 ScrollRect::Offset(Vec2 contentPos) const {
    auto* c = content.Get();
    auto* v = View();
    if (!c || !v) return {};
    Vec2 saved = c->anchoredPosition();
    // The content is moved there for the measurement and put back below. This goes past
    // SetContentPos on purpose, so that no onValueChanged is raised for a place that is only being
    // tried.
    const_cast<RectTransform*>(c)->SetAnchoredPosition(contentPos);
    Rect cr = c->WorldRect(), vr = v->WorldRect();
    const_cast<RectTransform*>(c)->SetAnchoredPosition(saved);
    Vec2 off;
    auto axis = [](float cmin, float cmax, float vmin, float vmax, bool topAligned) {
        float csize = cmax - cmin, vsize = vmax - vmin;
        // Content that fits has one resting place, against the view's top or its left edge. Larger
        // content must cover the view: with a view from 0 to 400, content from 50 to 1050 is off
        // by 50, and content from -700 to 300 by -100.
        if (csize <= vsize) return topAligned ? cmax - vmax : cmin - vmin;
        if (cmin > vmin) return cmin - vmin;
        if (cmax < vmax) return cmax - vmax;
        return 0.0f;
    };
    if (horizontal) off.x = axis(cr.x, cr.x + cr.w, vr.x, vr.x + vr.w, false);
    if (vertical) off.y = axis(cr.y, cr.y + cr.h, vr.y, vr.y + vr.h, true);
    // Offsets are in canvas units; convert to the content's parent units.
    Vec2 ws = c->object()->parent() && c->object()->parent()->rectTransform()
                  ? c->object()->parent()->rectTransform()->WorldScale()
                  : Vec2{1, 1};
    // A parent scale of 0 gives no offset on that axis rather than a division by zero.
    return {ws.x ? off.x / ws.x : 0, ws.y ? off.y / ws.y : 0};
}

// Moves made by dragging, gliding and SetNormalizedPosition pass through here. An axis that does
// not scroll keeps its place, and an unchanged position returns early, so Update can call this
// each frame without raising the event for content at rest.
void ScrollRect::SetContentPos(Vec2 p) {
    auto* c = content.Get();
    if (!c) return;
    Vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p == cur) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
}

// Gives the share of the hidden length that lies before the view's min edge. With a view from 0 to
// 400 and content from -600 to 400, that is 600 / 600 = 1, the top. Without content the answer is
// the left and the top.
Vec2 ScrollRect::normalizedPosition() const {
    auto* c = content.Get();
    auto* v = View();
    if (!c || !v) return {0, 1};
    Rect cr = c->WorldRect(), vr = v->WorldRect();
    auto n = [](float cmin, float csize, float vmin, float vsize) {
        // Content that fits has no range to divide by, so the answer is one end or the other.
        if (csize <= vsize) return vmin > cmin ? 1.0f : 0.0f;
        return (vmin - cmin) / (csize - vsize);
    };
    return {n(cr.x, cr.w, vr.x, vr.w), n(cr.y, cr.h, vr.y, vr.h)};
}

// The reverse of normalizedPosition: for 0.5 with a view from 0 to 400 and content 1000 high, the
// content's min edge goes to -0.5 * 600 = -300. An axis whose content fits is left alone.
void ScrollRect::SetNormalizedPosition(Vec2 np) {
    auto* c = content.Get();
    auto* v = View();
    if (!c || !v) return;
    Rect cr = c->WorldRect(), vr = v->WorldRect();
    Vec2 cur = c->anchoredPosition();
    Vec2 ws = c->WorldScale();
    Vec2 target = cur;
    if (horizontal && cr.w > vr.w) target.x = cur.x + ((vr.x - np.x * (cr.w - vr.w)) - cr.x) / (ws.x ? ws.x : 1);
    if (vertical && cr.h > vr.h) target.y = cur.y + ((vr.y - np.y * (cr.h - vr.h)) - cr.y) / (ws.y ? ws.y : 1);
    // Otherwise a glide still running would carry the content away from the place just set.
    velocity = {};
    SetContentPos(target);
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    auto* c = content.Get();
    if (!c) return;
    dragging_ = true;
    velocity = {};
    dragStartContent = c->anchoredPosition();
    dragStartPointer = e.pressPosition;  // the content follows the finger from where it went down
    // Makes the first speed sample in Update count only this drag's own movement.
    prevPos = dragStartContent;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    auto* c = content.Get();
    auto* cv = object()->GetComponentInParent<Canvas>();
    if (!c || !dragging_) return;
    float s = cv ? cv->ScaleFactor() : 1;
    // Taken from the drag's start rather than summed frame by frame, so the damping past the ends
    // does not pile up. Pointer positions are pixels: 30 of them at a factor of 1.5 are 20 units.
    Vec2 delta = (e.position - dragStartPointer) / (s > 0 ? s : 1);
    Vec2 pos = dragStartContent + delta;
    // Past the ends the content follows the finger at a diminishing rate.
    if (movementType == Movement::Elastic) {
        Vec2 off = Offset(pos);
        // The damped overshoot grows ever more slowly and stays below the view's size: 100 units
        // past the end of a view of 400 show as about 48.
        auto rubber = [](float overStretch, float viewSize) {
            return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1 : 1);
        };
        Rect vr = View()->WorldRect();
        // Takes the full overshoot out and puts its damped form back. The lower limit of 1 keeps a
        // collapsed view from being divided by.
        if (off.x != 0) pos.x = pos.x - off.x + rubber(off.x, std::max(1.0f, vr.w));
        if (off.y != 0) pos.y = pos.y - off.y + rubber(off.y, std::max(1.0f, vr.h));
    } else if (movementType == Movement::Clamped) {
        pos = pos - Offset(pos);
    }
    SetContentPos(pos);
}

void ScrollRect::OnEndDrag(const PointerEvent&) { dragging_ = false; }

// While a drag lasts this only measures the speed, since OnDrag places the content; after it, each
// axis springs back, glides or stands still. Unscaled time keeps lists moving when the game's time
// is slowed or stopped.
void ScrollRect::Update() {
    auto* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Vec2 pos = c->anchoredPosition();
    if (dragging_) {
        Vec2 v = (pos - prevPos) / dt;
        // Smooths the speed over several frames so that one jerky sample does not set the glide.
        // At 60 frames a second a sixth of the difference is taken each frame; from 0.1 seconds a
        // frame, all of it.
        velocity = velocity + (v - velocity) * std::min(1.0f, dt * 10);
        prevPos = pos;
        return;
    }
    Vec2 off = Offset(pos);
    Vec2 next = pos;
    for (int axis = 0; axis < 2; ++axis) {
        float& p = axis == 0 ? next.x : next.y;
        float& v = axis == 0 ? velocity.x : velocity.y;
        float o = axis == 0 ? off.x : off.y;
        // A glide may cross the bound within a frame; the next frame finds the offset here and
        // turns the glide into a spring.
        if (movementType == Movement::Elastic && o != 0) {
            // Spring back to the bound over about `elasticity` seconds.
            float k = 1 - std::exp(-dt / std::max(0.01f, elasticity) * 2.5f);
            // With elasticity 0.1 at 60 frames a second, k is about 0.34, so a third of the
            // overshoot goes each frame.
            float step = o * k;
            // The steps shrink with the distance and would not reach the bound by themselves, so
            // the last half unit is taken at once.
            if (std::fabs(o) < 0.5f) step = o;
            p -= step;
            v = 0;
        } else if (inertia) {
            // decelerationRate is the share of the speed left after one second, whatever the frame
            // rate: 1000 units a second become 135 at the default rate.
            v *= std::pow(decelerationRate, dt);
            // Ends the long tail of the glide, so the content comes to rest and the change events
            // stop.
            if (std::fabs(v) < 1) v = 0;
            p += v * dt;
        } else {
            v = 0;
        }
    }
    if (movementType == Movement::Clamped) next = next - Offset(next);
    prevPos = next;
    SetContentPos(next);
}

// ---------------------------------------------------------------- Animator

void Animator::Awake() {
    baseScale_ = object()->localScale();
    // Apply adds slides to this position, which is read once. A place given to the object later is
    // overwritten by the next clip with animOffset.
    basePos_ = object()->localPosition().xy();
    baseKnown_ = true;
}

void Animator::OnEnable() { Enter(keepStateOnDisable && valueSet_ ? value_ : defaultValue); }

void Animator::SetInteger(const std::string& param, int value) {
    if (param != "AnimState") return;
    valueSet_ = true;
    // Naming the running state again does not restart its clip, so a caller may set it each frame.
    // Once the clip has ended, the same value plays it anew.
    if (value == value_ && playing_) return;
    Enter(value);
}

int Animator::GetInteger(const std::string& param) const { return param == "AnimState" ? value_ : 0; }

float Animator::GetCurrentStateLength() const {
    auto it = states.find(value_);
    return it == states.end() ? 0 : it->second.length;
}

std::string Animator::CurrentStateName() const {
    auto it = states.find(value_);
    return it == states.end() ? std::string{} : it->second.name;
}

// The clip's first pose is applied at once, so the object does not wait in its old pose for the
// next Update. A value without a clip leaves the object as it stands, and nothing plays.
void Animator::Enter(int value) {
    value_ = value;
    time_ = 0;
    playing_ = states.count(value) != 0;
    if (playing_) Apply(0);
}

// Writes only the tracks the clip animates; scale, alpha or position left by an earlier clip
// otherwise stays.
void Animator::Apply(float t) {
    auto it = states.find(value_);
    if (it == states.end()) return;
    const AnimClip& c = it->second;
    // A clip without length goes straight to its end pose.
    float u = c.length > 0 ? std::clamp(t / c.length, 0.0f, 1.0f) : 1.0f;
    float e = Evaluate(c.ease, u);
    if (c.animScale) object()->SetLocalScale(Vec3::Lerp(c.scaleFrom, c.scaleTo, e));
    if (c.animAlpha) {
        auto* g = object()->GetComponent<CanvasGroup>();
        // A fade needs a group to carry its alpha, so one is added at first use.
        if (!g) g = object()->AddComponent<CanvasGroup>();
        g->alpha = mathf::Lerp(c.alphaFrom, c.alphaTo, e);
    }
    if (c.animOffset) {
        Vec2 o = c.offsetFrom + (c.offsetTo - c.offsetFrom) * e;
        Vec3 lp = object()->localPosition();
        object()->SetLocalPosition({basePos_.x + o.x, basePos_.y + o.y, lp.z});
    }
}

void Animator::Update() {
    if (!playing_) return;
    auto it = states.find(value_);
    // The map is public and may have lost the state since Enter.
    if (it == states.end()) {
        playing_ = false;
        return;
    }
    const AnimClip& c = it->second;
    time_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The remainder is carried into the next round: 0.35 in a clip of 0.3 goes on at 0.05. Without
    // the length check the loop below would never end for a clip of length 0.
    if (c.loop && c.length > 0) {
        while (time_ >= c.length) time_ -= c.length;
        Apply(time_);
        return;
    }
    if (time_ + 1e-6f >= c.length) {
        Apply(c.length);
        // Cleared before the event, so that a listener that starts another state is not stopped
        // again on return. The name is copied because a listener may also change the map that c
        // points into.
        playing_ = false;
        std::string name = c.name;
        onClipEnd.Invoke(name);
        return;
    }
    Apply(time_);
}

// ---------------------------------------------------------------- UISystem

std::vector<Canvas*> UISystem::Canvases() const {
    // The list holds plain pointers, so it relies on the epoch moving on whenever a canvas comes
    // or goes.
    if (canvasesEpoch_ != Object::StructureEpoch()) {
        canvases_.clear();
        for (auto& r : world_.roots()) r->GetComponentsInChildren<Canvas>(canvases_);
        canvasesEpoch_ = Object::StructureEpoch();
    }
    // The order is asked each time: it is a plain field.
    std::vector<Canvas*> out = canvases_;
    // Stable, so that canvases of equal order stay in hierarchy order and Raycast picks the same
    // one each time.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {
// Walks an object before its children and keeps the last match, so a child wins over its parent
// and a later sibling over an earlier one. The blocking flag and the clip are passed by value:
// what a group or mask sets holds for its subtree and not for its siblings.
struct HitWalk {
    Vec2 canvasPt;
    Object* best = nullptr;
    void Visit(Object* o, bool blocks, bool clipped, Rect clip) {
        if (!o->activeSelf()) return;
        // Only ever switched off, so a group further down cannot make its part hittable again.
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->blocksRaycasts) blocks = false;
        auto* rt = o->rectTransform();
        if (rt && o->GetComponent<RectMask>()) {
            Rect r = rt->WorldRect();
            // Nested masks leave their common part: 0 to 100 within 60 to 200 leaves 60 to 100.
            // The limit at 0 keeps masks that do not meet from giving a negative size.
            if (clipped) {
                float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
                float x1 = std::min(clip.x + clip.w, r.x + r.w), y1 = std::min(clip.y + clip.h, r.y + r.h);
                r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            clip = r;
            clipped = true;
        }
        if (blocks && rt) {
            for (auto& c : o->components()) {
                auto* gr = ComponentCast<Graphic>(c.get());
                if (!gr || !gr->enabled() || !gr->raycastTarget) continue;
                if (clipped && !clip.Contains(canvasPt)) continue;
                if (rt->WorldRect().Contains(canvasPt)) best = o;
            }
        }
        for (auto& ch : o->children()) Visit(ch.get(), blocks, clipped, clip);
    }
};

// Climbs from the hit object to the root, so a press on a button's picture finds the button. The
// predicate picks the kind of event: within a list, a click stops at the button while a drag goes
// on up to the ScrollRect.
template <class Pred>
Component* HandlerFor(Object* hit, Pred pred) {
    for (Object* o = hit; o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (!c->enabled() || c->destroyPendingOrGone()) continue;
            if (auto* h = ComponentCast<PointerHandler>(c.get()); h && pred(*h)) return c.get();
        }
    }
    return nullptr;
}

// One group with interactable off, at any height above, disables the control, whatever the groups
// below it say.
bool Interactable(Component* c) {
    if (auto* b = ComponentCast<Button>(c); b && !b->interactable) return false;
    for (Object* o = c->object(); o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    return true;
}
}  // namespace

Object* UISystem::Raycast(Vec2 screen) const {
    Object* best = nullptr;
    for (Canvas* cv : Canvases()) {
        if (!cv->object()->ActiveInHierarchy()) continue;
        HitWalk w{cv->ScreenToCanvas(screen)};
        // Canvases come sorted from back to front, so a hit in a later one replaces the earlier.
        w.Visit(cv->object(), true, false, {});
        if (w.best) best = w.best;
    }
    return best;
}

bool UISystem::Reachable(const Button* b) const {
    if (!b || !b->IsActiveAndEnabled() || !b->interactable || !Interactable(const_cast<Button*>(b))) return false;
    Object* hit = Raycast(Centre(b));
    // A panel or another button on top makes the search end elsewhere, so a covered control is not
    // reachable although it is enabled.
    return hit && HandlerFor(hit, [](PointerHandler& h) { return h.TakesClicks(); }) == b;
}

Vec2 UISystem::Centre(const Button* b) {
    auto* rt = b->object()->rectTransform();
    auto* cv = b->object()->GetComponentInParent<Canvas>();
    if (!rt || !cv) return {};
    return cv->CanvasToScreen(rt->WorldRect().Center());
}

namespace {
void CollectButtons(Object* o, std::vector<Button*>& out) {
    if (!o->activeSelf()) return;
    for (auto* b : o->GetComponents<Button>())
        if (b->enabled() && b->navigation == Button::Navigation::Automatic) out.push_back(b);
    for (auto& ch : o->children()) CollectButtons(ch.get(), out);
}
// Reading order: rows from the top (centres within a few pixels are one row), left to right.
bool ReadsBefore(Vec2 a, Vec2 b) {
    if (std::fabs(a.y - b.y) > 4) return a.y > b.y;
    return a.x < b.x;
}
bool IsNavigationKey(Key k) {
    return k == Key::Tab || k == Key::BackTab || k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down || k == Key::Enter ||
           k == Key::Space;
}
}  // namespace

// Each candidate costs a raycast through the canvases, and the list is not kept between calls.
std::vector<Button*> UISystem::KeyTargets() const {
    std::vector<Button*> all, out;
    for (Canvas* cv : Canvases())
        if (cv->object()->ActiveInHierarchy()) CollectButtons(cv->object(), all);
    for (Button* b : all)
        if (Reachable(b)) out.push_back(b);
    std::stable_sort(out.begin(), out.end(), [](Button* a, Button* b) { return ReadsBefore(Centre(a), Centre(b)); });
    return out;
}

bool UISystem::TakesKeys() const { return !KeyTargets().empty(); }

// The reference outlives the hiding of the focus, so the next navigation key brings it back on the
// same control if that can still be reached.
Button* UISystem::focused() const { return focusShown_ ? focused_.Get() : nullptr; }

namespace {
// The list must not be empty; DispatchKeys returns before this when it is.
Button* FirstOf(const std::vector<Button*>& targets) {
    for (Button* b : targets)
        if (b->firstSelected) return b;
    return targets.front();
}
// Where a key moves the focus from `from`: Tab to the next control in reading order (round to
// the first), BackTab to the one before (round to the last), an arrow to the nearest control
// that way (one beside the line counts as farther); at the screen's edge an arrow leaves the
// focus where it is, so that a press of Enter after holding Up is still on the top control.
Button* Toward(const std::vector<Button*>& targets, Button* from, Key k) {
    if (k == Key::Tab || k == Key::BackTab) {
        const std::size_t n = targets.size();
        const auto at = static_cast<std::size_t>(std::find(targets.begin(), targets.end(), from) - targets.begin());
        if (at == n) return targets.front();
        // Adding n - 1 steps back without going below zero in an unsigned type: from 0 of 3, (0 +
        // 2) % 3 is 2, the last.
        return targets[k == Key::Tab ? (at + 1) % n : (at + n - 1) % n];
    }
    Vec2 dir = k == Key::Left ? Vec2{-1, 0} : k == Key::Right ? Vec2{1, 0} : k == Key::Up ? Vec2{0, 1} : Vec2{0, -1};
    Vec2 c = UISystem::Centre(from);
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : targets) {
        if (b == from) continue;
        Vec2 d = UISystem::Centre(b) - c;
        float along = d.x * dir.x + d.y * dir.y;
        // Leaves out controls behind or level with the focus.
        if (along <= 1) continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Distance off the line counts double: a control 100 along and 40 across scores 180 and
        // loses to one 150 straight ahead. On a tie the earlier in reading order stays.
        float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    return best ? best : from;
}
}  // namespace

void UISystem::DispatchKeys() {
    const InputSnapshot& in = world_.input();
    bool pointerPress = in.mouseDown;
    for (const Touch& t : in.touches)
        if (t.phase == TouchPhase::Began) pointerPress = true;
    if (pointerPress && !in.strokeFromKeys) focusShown_ = false;
    bool navigation = std::any_of(in.keysDown.begin(), in.keysDown.end(), IsNavigationKey);
    // Spares the raycasts of KeyTargets in frames with neither a key nor a visible focus. A
    // visible focus needs them each frame, to move on when its control goes.
    if (!navigation && !focusShown_) return;
    std::vector<Button*> targets = KeyTargets();
    if (targets.empty()) {
        // Nothing to choose from: the keys are the game's (and a focus shown comes back on the
        // next screen with controls).
        focused_.Reset();
        return;
    }
    Button* f = focused_.Get();
    if (!f || std::find(targets.begin(), targets.end(), f) == targets.end()) f = FirstOf(targets);
    // A copy, since TakeKey below takes the keys out of the very snapshot being read.
    std::vector<Key> taken;
    std::copy_if(in.keysDown.begin(), in.keysDown.end(), std::back_inserter(taken), IsNavigationKey);
    for (Key k : taken) {
        if (k == Key::Enter || k == Key::Space) {
            focusShown_ = true;
            // A control that has only just appeared lets the key go by, as it does a pointer.
            if (f->Settled()) {
                Vec2 at = Centre(f);
                // Stored before the click, whose listeners may destroy the button.
                focused_ = Ref<Button>(f);
                // Only the click is sent, without a down or up, so pressed() does not change for a
                // key.
                f->OnPointerClick({at, at, {}});
                break;  // the press may change the screen; the frame's other keys are spent
            }
            continue;
        }
        // With the focus hidden, the first key only shows it; a second one in the same frame
        // already moves it.
        if (focusShown_) f = Toward(targets, f, k);
        focusShown_ = true;
    }
    if (!f->destroyPendingOrGone()) focused_ = Ref<Button>(f);
    // Keys that had no effect, such as Enter on an unsettled button, are taken too, so the game
    // does not act on them.
    for (Key k : taken) world_.TakeKey(k);
}

void UISystem::Dispatch() {
    const InputSnapshot& in = world_.input();
    bool began = false, ended = false, held = false;
    Vec2 pos;
    // Touches go before the mouse, and only the first touch is followed.
    if (!in.touches.empty()) {
        const Touch& t = in.touches.front();
        pos = t.position;
        began = t.phase == TouchPhase::Began;
        ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        held = !began && !ended;
    } else {
        pos = in.mousePosition;
        began = in.mouseDown;
        ended = in.mouseUp;
        held = in.mouseHeld && !began;
    }
    PointerEvent ev{pos, pressPos_, pos - lastPos_};
    if (began) {
        down_ = true;
        pressPos_ = pos;
        lastPos_ = pos;
        // The event built above still holds the previous press and position, so a new press starts
        // with both at its own point and no movement.
        ev = {pos, pos, {}};
        Object* hit = Raycast(pos);
        pressObject_ = Ref<Object>(hit);
        Component* press = hit ? HandlerFor(hit, [](PointerHandler& h) { return h.TakesClicks(); }) : nullptr;
        if (press && !Interactable(press)) press = nullptr;
        // A control that has only just appeared lets the press go by; it is still the UI's.
        bool unsettled = false;
        if (auto* b = press ? ComponentCast<Button>(press) : nullptr; b && !b->Settled()) {
            press = nullptr;
            unsettled = true;
        }
        // Looked up apart from the click taker, so a drag that starts on a button can still scroll
        // the list around it.
        Component* drag = hit ? HandlerFor(hit, [](PointerHandler& h) { return h.TakesDrags(); }) : nullptr;
        pressTarget_ = Ref<Component>(press);
        dragTarget_ = Ref<Component>(drag);
        dragging_ = false;
        clickEligible_ = press != nullptr;
        pressTaken_ = press != nullptr || drag != nullptr || unsettled;
        if (press) ComponentCast<PointerHandler>(press)->OnPointerDown(ev);
    }
    // The frame of the press is left out, so dragging starts on a later frame at the earliest. The
    // frame of the release counts, so its last movement is not lost.
    if (down_ && (held || ended) && !began) {
        // Past the threshold the press turns into a drag for good: the button gets its up event,
        // and coming back to it does not click. The first OnDrag follows in the same frame.
        if (!dragging_ && dragTarget_ && Vec2::Distance(pos, pressPos_) > dragThreshold) {
            dragging_ = true;
            clickEligible_ = false;
            if (auto* p = pressTarget_.Get()) ComponentCast<PointerHandler>(p)->OnPointerUp(ev);
            pressTarget_.Reset();
            ComponentCast<PointerHandler>(dragTarget_.Get())->OnBeginDrag(ev);
        }
        if (dragging_)
            if (auto* d = dragTarget_.Get()) ComponentCast<PointerHandler>(d)->OnDrag(ev);
    }
    // pressTaken_ is not cleared here; it holds until the next press, so the game can still see on
    // the release frame that the press was the UI's.
    if (ended && down_) {
        down_ = false;
        if (dragging_)
            if (auto* d = dragTarget_.Get()) ComponentCast<PointerHandler>(d)->OnEndDrag(ev);
        Component* press = pressTarget_.Get();
        if (press) ComponentCast<PointerHandler>(press)->OnPointerUp(ev);
        if (press && clickEligible_) {
            // A click needs the same control under the pointer at the release; sliding off it
            // first gives only the up event.
            Object* hit = Raycast(pos);
            Component* now = hit ? HandlerFor(hit, [](PointerHandler& h) { return h.TakesClicks(); }) : nullptr;
            if (now == press && press->IsActiveAndEnabled() && Interactable(press))
                ComponentCast<PointerHandler>(press)->OnPointerClick(ev);
        }
        pressTarget_.Reset();
        dragTarget_.Reset();
        dragging_ = false;
    }
    lastPos_ = pos;
    // Keys come last, so they meet the screen as the pointer's handlers have left it.
    DispatchKeys();
}

void UISystem::AppendFocus(float screenH, std::vector<DrawItem>& out) const {
    Button* b = focused();
    // The ring comes with the control's taking presses, so that it is not drawn over a dialog
    // still scaling in.
    if (!b || !b->object()->ActiveInHierarchy() || !b->Settled()) return;
    auto* rt = b->object()->rectTransform();
    auto* cv = b->object()->GetComponentInParent<Canvas>();
    if (!rt || !cv) return;
    const float s = cv->ScaleFactor();
    const Rect r = rt->WorldRect();
    // Both scale with the canvas, but the line stays at least 2 pixels thick. At a factor of 1.5 a
    // button of 200 by 80 units gets a ring of 324 by 144 pixels.
    const float margin = 8 * s, thickness = std::max(2.0f, 5 * s);
    const int w = static_cast<int>(std::lround(r.w * s + 2 * margin));
    const int h = static_cast<int>(std::lround(r.h * s + 2 * margin));
    if (w <= 0 || h <= 0) return;
    // One picture a size (the pictures' store keeps it), so a still focus is a still frame.
    Sprite ring = sprites::RoundedRect("FocusRing", w, h, std::min(w, h) / 2, Color::Clear(), 100, Color::White(),
                                       static_cast<int>(std::lround(thickness)));
    DrawItem it;
    // Canvas y points up and the frame's y down: on a screen 1920 high, a centre 150 pixels above
    // the bottom is drawn at 1770.
    it.center = {(r.x + r.w / 2) * s, screenH - (r.y + r.h / 2) * s};
    it.size = {static_cast<float>(w), static_cast<float>(h)};
    it.color = focusColor;
    it.sprite = ring;
    out.push_back(std::move(it));
}

}  // namespace engine
