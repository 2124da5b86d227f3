/*
 * Shows a long list with a small pool of rows that are reused as the content scrolls. Init builds
 * the pool from the template, sizes the content for the whole list and scrolls to the start item;
 * from then on each scroll change works out which indices are in view and moves rows onto them. A
 * row's object name holds the index it was last filled for, so onItemShow is raised only when a
 * row takes on another index.
 */
#include "screens/ListView.h"

#include <algorithm>
#include <cmath>

using engine::Object;
using engine::RectTransform;
using engine::Vec2;

bool ListView::IsVertical() const {
    auto* s = sr.Get();
    return !s || s->vertical;
}

void ListView::Init(int startIndex, int dataNum, OnItemShow::Fn handler, OnItemShow::Key key) {
    // Must run before sr is reassigned, since Clear unhooks the scroll handler through the old
    // reference.
    Clear();
    Object* tmpl = child.Get();
    if (tmpl) tmpl->SetActive(false);

    sr = engine::Ref<engine::ScrollRect>(object()->GetComponent<engine::ScrollRect>());
    auto* scroll = sr.Get();
    if (!scroll || !scroll->content || !tmpl || !tmpl->rectTransform() || !object()->rectTransform()) {
        engine::Debug::Log("ListView " + object()->name() + ": needs a scroll rect with content and an item template");
        return;
    }
    scroll->onValueChanged.Add(this, &ListView::OnScrollValueChange);
    if (handler) onItemShow.Add(key, std::move(handler));

    bool vertical = IsVertical();
    Vec2 itemSize = tmpl->rectTransform()->Size();
    Vec2 ownSize = object()->rectTransform()->Size();
    childSize = vertical ? itemSize.y : itemSize.x;
    viewSize = vertical ? ownSize.y : ownSize.x;
    // Written as negated comparisons so that NaN sizes are rejected too. The finite check keeps
    // the conversion to int below from overflowing on an infinite ratio.
    if (!(childSize > 0) || !(viewSize >= 0) || !std::isfinite(viewSize / childSize)) {
        engine::Debug::Log("ListView " + object()->name() + ": the item template has no size along the scroll axis");
        childSize = 0;
        return;
    }

    // Two more than the whole rows that fit, as a partly scrolled view cuts a row at both ends.
    // With a view of 500 and rows of 120, floor(4.17) + 2 = 6; at offset 110 the indices 0 to 5
    // are all in view.
    int count = static_cast<int>(std::floor(viewSize / childSize)) + 2;
    RectTransform* content = scroll->content.Get();
    RectTransform* tr = tmpl->rectTransform();
    for (int i = 0; i < count; ++i) {
        Object* go = world()->Instantiate(tmpl, content->object());
        go->SetActive(true);
        auto* rt = go->rectTransform();
        rt->anchorMin = tr->anchorMin;
        rt->anchorMax = tr->anchorMax;
        rt->pivot = tr->pivot;
        rt->sizeDelta = tr->sizeDelta;
        rt->SetAnchoredPosition(tr->anchoredPosition());
        go->SetPosition(tmpl->position());
        go->SetLocalScale(tmpl->localScale());
        childs.emplace_back(rt);
    }

    ResetNum(dataNum);
    ScrollTo(startIndex);
    // The scroll view reports the new content at once, so the first items show straight away.
    OnScrollValueChange(scroll->normalizedPosition());
}

// A negative count is taken as 0. This only resizes the content; rows are placed and filled by
// OnScrollValueChange. For example, with a total of 2000 in a parent of 500, content stretched
// over the parent gets a sizeDelta of 1500.
void ListView::ResetNum(int num) {
    maxNum = std::max(0, num);
    totalSize = static_cast<float>(maxNum) * childSize;
    auto* scroll = sr.Get();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    // The content's own size along the axis becomes totalSize, whatever its anchors.
    Vec2 ps = content->ParentSize();
    if (IsVertical())
        content->sizeDelta.y = totalSize - (content->anchorMax.y - content->anchorMin.y) * ps.y;
    else
        content->sizeDelta.x = totalSize - (content->anchorMax.x - content->anchorMin.x) * ps.x;
}

void ListView::ScrollTo(int index) {
    auto* scroll = sr.Get();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    // At most one item past the end, as the scroll view springs back from there; never before
    // the start, which a list shorter than its view would otherwise get.
    float p = std::min(static_cast<float>(index) * childSize, childSize + totalSize - viewSize);
    // With rows of 100, a total of 300 and a view of 500, the limit above is -100, which becomes 0
    // here.
    p = std::max(0.0f, p);
    Vec2 cur = content->anchoredPosition();
    if (IsVertical())
        content->SetAnchoredPosition({cur.x, p});
    else
        content->SetAnchoredPosition({-p, cur.y});
    scroll->StopMovement();
}

void ListView::OnScrollValueChange(Vec2 pos) {
    if (childs.empty() || !(childSize > 0)) return;
    bool vertical = IsVertical();
    // The vertical position is 1 at the top, hence the flip. With 20 rows of 100, a view of 500
    // and pos.y 0.75, the offset is 0.25 * 1500 = 375, so first is 3 and last is 8.
    float offset = (vertical ? 1 - pos.y : pos.x) * (totalSize - viewSize);
    int first = static_cast<int>(std::floor(offset / childSize));
    int last = static_cast<int>(std::floor((offset + viewSize) / childSize));
    minAllShowIndex = std::max(first, 0);
    maxAllShowIndex = last;

    // Every row is parked out of the way first, so those not placed again below don't linger at
    // old positions. Only the coordinate along the scroll axis changes.
    for (auto& r : childs) {
        RectTransform* rt = r.Get();
        if (!rt) continue;
        Vec2 p = rt->anchoredPosition();
        rt->SetAnchoredPosition(vertical ? Vec2{p.x, kParked} : Vec2{kParked, p.y});
    }
    int pool = static_cast<int>(childs.size());
    for (int i = std::max(first, 0); i <= last; ++i) {
        if (i >= maxNum) continue;
        // The indices in view never outnumber the pool, so no two share a row: with 7 rows, items
        // 3 to 8 use rows 3, 4, 5, 6, 0 and 1.
        RectTransform* rt = childs[static_cast<std::size_t>(i % pool)].Get();
        if (!rt) continue;
        Vec2 p = rt->anchoredPosition();
        float at = static_cast<float>(i) * childSize;
        rt->SetAnchoredPosition(vertical ? Vec2{p.x, -at} : Vec2{at, p.y});
        std::string name = std::to_string(i);
        if (rt->object()->name() != name) {
            rt->object()->SetName(name);
            onItemShow.Invoke(rt->object(), i);
        }
    }
}

// Resetting the names makes the layout pass fill the visible rows again even where their index is
// unchanged. An index of -1 keeps the current scroll position.
void ListView::RefreshView(int index) {
    for (auto& r : childs)
        if (RectTransform* rt = r.Get()) rt->object()->SetName("");
    if (index != -1) ScrollTo(index);
    if (auto* scroll = sr.Get()) OnScrollValueChange(scroll->normalizedPosition());
}

void ListView::Clear() {
    maxNum = 0;
    if (auto* scroll = sr.Get()) scroll->onValueChanged.Clear();
    for (auto& r : childs)
        if (RectTransform* rt = r.Get())
            if (auto* w = rt->object()->world()) w->Destroy(rt->object());
    childs.clear();
}
