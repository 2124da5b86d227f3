#pragma once
// A recycling list: shows a long list of equal-sized items in a scroll view while keeping only
// as many item objects as fit in the view plus two. It sits on the scroll view's object (with
// the engine's ScrollRect and its content) and copies the item template `child`. As the view
// scrolls, item objects move to the slots of the items that came into view, and the owner is
// asked through `onItemShow` to fill an item object with the data of its new index.
//
// Item i takes the slot from i × childSize along the scroll axis: item 0 at the top (vertical)
// or the left (horizontal). Each item object is named after the index it shows; an item is
// filled again only when that changes, or after RefreshView.
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

class ListView : public engine::ComponentOf<ListView> {
public:
    using OnItemShow = engine::Event<engine::Object*, int>;

    // Where a pooled item is parked while it shows nothing.
    static constexpr float kParked = 1048575;

    engine::Ref<engine::Object> child;  // the item template; hidden by Init and copied
    OnItemShow onItemShow;
    int maxNum = 0;  // number of data items; 0 = not initialised
    int minAllShowIndex = 0, maxAllShowIndex = 0;
    std::vector<engine::Ref<engine::RectTransform>> childs;
    engine::Ref<engine::ScrollRect> sr;
    float childSize = 0, viewSize = 0, totalSize = 0;

    // Builds the pool and shows the list scrolled to `startIndex`. The handler is added to
    // `onItemShow` (handlers of an earlier Init stay); an empty one adds nothing.
    void Init(int startIndex, int dataNum, OnItemShow::Fn handler, OnItemShow::Key key = {});
    template <class R>
    void Init(int startIndex, int dataNum, R* receiver, void (R::*method)(engine::Object*, int)) {
        Init(startIndex, dataNum, [receiver, method](engine::Object* o, int i) { (receiver->*method)(o, i); },
             OnItemShow::KeyOf(receiver, method));
    }
    void ResetNum(int num);
    // Fills every visible item again; scrolls to `index` first unless it is -1.
    void RefreshView(int index);
    // Lays the items out for the scroll rectangle's normalized position.
    void OnScrollValueChange(engine::Vec2 pos);
    // Forgets the data and destroys the pool; the onItemShow handlers stay.
    void Clear();

    bool IsVertical() const;

    ListView() = default;
    // A copy starts uninitialised, with no pool and no handlers.
    ListView(const ListView& o) : ComponentOf<ListView>(o), child(o.child) {}
    void OnCloned(const engine::CloneMap& m) override { child = m.Remap(child); }

protected:
    void OnDestroy() override { Clear(); }

private:
    void ScrollTo(int index);
};
