// The recycling list on a real scroll view: pool size, slot reuse while scrolling (by a finger
// drag), RefreshView and the horizontal layout.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/Engine.h"
#include "screens/ListView.h"

using namespace engine;

namespace {
// A canvas with a scroll view of `view` units along its axis and an item template of `item`
// units, as the scene builds the daily list.
struct ListScene {
    World w;
    Object* view = nullptr;
    RectTransform* content = nullptr;
    Object* tmpl = nullptr;
    ScrollRect* sr = nullptr;
    ListView* list = nullptr;
    std::vector<std::pair<Object*, int>> filled;

    ListScene(bool vertical, float viewSize, float itemSize) {
        w.SetScreenSize(720, 1280);  // one canvas unit a pixel
        Object* c = w.CreateObject("Canvas");
        c->AddComponent<RectTransform>();
        c->AddComponent<Canvas>();
        view = w.CreateObject("List", c);
        Vec2 vs = vertical ? Vec2{600, viewSize} : Vec2{viewSize, 300};
        view->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0, 0}, vs);
        view->AddComponent<Image>();
        view->AddComponent<RectMask>();
        Object* co = w.CreateObject("Content", view);
        content = co->AddComponent<RectTransform>();
        if (vertical)
            content->Set({0.5f, 1}, {0, 0}, {600, 0}, {0.5f, 1});
        else
            content->Set({0, 0.5f}, {0, 0}, {0, 300}, {0, 0.5f});
        tmpl = w.CreateObject("Item", co);
        Vec2 is = vertical ? Vec2{600, itemSize} : Vec2{itemSize, 300};
        if (vertical)
            tmpl->AddComponent<RectTransform>()->Set({0.5f, 1}, {0, 0}, is, {0.5f, 1});
        else
            tmpl->AddComponent<RectTransform>()->Set({0, 0.5f}, {0, 0}, is, {0, 0.5f});
        tmpl->AddComponent<Image>();
        sr = view->AddComponent<ScrollRect>();
        sr->content = content;
        sr->vertical = vertical;
        sr->horizontal = !vertical;
        list = view->AddComponent<ListView>();
        list->child = tmpl;
    }
    void Init(int start, int n) {
        list->Init(start, n, [this](Object* o, int i) { filled.emplace_back(o, i); });
    }
    float AxisPos(std::size_t slot) const {
        auto p = list->childs[slot]->anchoredPosition();
        return sr->vertical ? p.y : p.x;
    }
    // A finger drag of `dy` pixels upwards over the list, a few frames long, then let go.
    void DragUp(float dy) {
        Vec2 at{360, 640};
        w.SetNextInput(PointerScript::Down(at));
        w.StepFixed();
        for (int i = 1; i <= 10; ++i) {
            Vec2 to{at.x, at.y + dy * i / 10};
            w.SetNextInput(PointerScript::Move({at.x, at.y + dy * (i - 1) / 10}, to));
            w.StepFixed();
        }
        w.SetNextInput(PointerScript::Held({at.x, at.y + dy}));
        w.StepFixed();
        w.SetNextInput(PointerScript::Up({at.x, at.y + dy}));
        w.StepFixed();
    }
};
}  // namespace

TEST(ListView, PoolFitsTheViewAndReusesSlotsWhileScrolling) {
    ListScene s(true, 500, 200);
    s.Init(0, 5);
    ASSERT_EQ(s.list->childs.size(), 4u) << "floor(500 / 200) + 2";
    EXPECT_FALSE(s.tmpl->activeSelf()) << "the template is hidden";
    EXPECT_FLOAT_EQ(s.content->Size().y, 1000);
    // At the top: items 0 to 2 in slots 0 to 2, filled once each; slot 3 parked.
    std::vector<std::pair<Object*, int>> first(s.filled.begin(), s.filled.end());
    ASSERT_EQ(first.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first[i].second, i);
        EXPECT_EQ(first[i].first, s.list->childs[i]->object());
        EXPECT_FLOAT_EQ(s.AxisPos(i), -200.0f * i);
        EXPECT_EQ(s.list->childs[i]->object()->name(), std::to_string(i));
    }
    EXPECT_FLOAT_EQ(s.AxisPos(3), ListView::kParked);

    // Drag the list up to its end: item 4 comes into view in slot 0 (4 mod 4).
    s.filled.clear();
    s.DragUp(600);
    for (int i = 0; i < 60; ++i) s.w.StepFixed();  // spring back to the end
    EXPECT_NEAR(s.content->anchoredPosition().y, 500, 1);
    std::map<int, Object*> byIndex;
    for (auto& [o, i] : s.filled) byIndex[i] = o;
    ASSERT_TRUE(byIndex.count(4));
    EXPECT_EQ(byIndex[4], s.list->childs[0]->object());
    EXPECT_FLOAT_EQ(s.AxisPos(0), -800);
    EXPECT_EQ(s.list->minAllShowIndex, 2);
    EXPECT_EQ(s.list->childs.size(), 4u) << "scrolling makes no new items";
    EXPECT_EQ(s.content->object()->ChildCount(), 5u) << "template and four items";
    for (auto& [o, i] : s.filled) EXPECT_LT(i, 5) << "no index past the data is shown";
}

TEST(ListView, RefreshViewRefillsEveryVisibleItem) {
    ListScene s(true, 500, 200);
    s.Init(0, 5);
    s.filled.clear();
    s.list->OnScrollValueChange(s.sr->normalizedPosition());
    EXPECT_TRUE(s.filled.empty()) << "an unchanged layout fills nothing";
    s.list->RefreshView(0);
    ASSERT_EQ(s.filled.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.filled[i].second, i);

    // Re-initialising keeps the earlier handler and adds the new one; Clear keeps both.
    int second = 0;
    s.list->Init(0, 5, [&second](Object*, int) { ++second; });
    s.filled.clear();
    s.list->RefreshView(-1);
    EXPECT_EQ(s.filled.size(), 3u);
    EXPECT_EQ(second, 6);
    EXPECT_EQ(s.list->childs.size(), 4u);
}

TEST(ListView, HorizontalListAndTheEdges) {
    ListScene s(false, 500, 200);
    s.Init(2, 5);
    EXPECT_FLOAT_EQ(s.content->anchoredPosition().x, -400) << "scrolled to item 2 by moving the content left";
    std::map<int, std::size_t> slotOf;
    for (auto& [o, i] : s.filled)
        for (std::size_t k = 0; k < s.list->childs.size(); ++k)
            if (s.list->childs[k]->object() == o) slotOf[i] = k;
    ASSERT_EQ(slotOf.size(), 3u) << "items 2, 3 and 4";
    for (auto& [i, k] : slotOf) {
        EXPECT_EQ(k, static_cast<std::size_t>(i % 4));
        EXPECT_FLOAT_EQ(s.AxisPos(k), 200.0f * i);
    }

    // A list shorter than its view starts at its first item, not before it.
    ListScene shortList(true, 900, 200);
    shortList.Init(0, 2);
    EXPECT_FLOAT_EQ(shortList.content->anchoredPosition().y, 0);
    EXPECT_EQ(shortList.filled.size(), 2u);

    // Without a handler items still move and take their index as name.
    ListScene bare(true, 500, 200);
    bare.list->Init(0, 5, ListView::OnItemShow::Fn{});
    EXPECT_EQ(bare.list->childs[1]->object()->name(), "1");

    // A template without height is refused with a message instead of a pool without end.
    ListScene flat(true, 500, 0);
    flat.Init(0, 5);
    EXPECT_TRUE(flat.list->childs.empty());
    EXPECT_EQ(flat.list->maxNum, 0);
}
