// The daily reward list with its item template, and the controls that put the list and the star
// counter on the main menu.
#include <cmath>

#include "engine/Pictures.h"
#include "scene/DailyScene.h"
#include "scene/PanelsKit.h"
#include "screens/DailyItem.h"
#include "screens/DailyPanel.h"
#include "screens/ListView.h"
#include "screens/TopPanel.h"

using namespace engine;
using namespace scene::kit;

namespace scene {

namespace {
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kItemHeight = 104;
constexpr float kViewHeight = 5 * kItemHeight;  // all five days at once
constexpr Color kReachedInk = Color::Rgb(0x5A3A00);

// A tick mark, white on clear.
Sprite TickSprite() {
    static Sprite tick = [] {
        constexpr int d = 48;
        const std::string key = engine::pictures::Key("tick", d, d);
        if (Sprite ready = engine::pictures::Ready(key)) return ready;
        auto s = std::make_shared<SpriteData>();
        s->name = "tick";
        s->width = s->height = d;
        s->pixels.resize(d * d);
        auto seg = [](float px, float py, float ax, float ay, float bx, float by) {
            float vx = bx - ax, vy = by - ay;
            float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            return std::hypot(px - ax - t * vx, py - ay - t * vy);
        };
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float dist = std::min(seg(px, py, 9, 25, 20, 36), seg(px, py, 20, 36, 39, 13));
                float a = std::clamp(4.5f - dist, 0.0f, 1.0f);
                s->pixels[y * d + x] = sprites::Pack(Color::White().WithAlpha(a));
            }
        return engine::pictures::Made(key, s);
    }();
    return tick;
}

// One day: background, day caption and number, the reached / coming marks and the reward.
Object* BuildItemTemplate(World& w, Object* parent) {
    Object* item = w.CreateObject("DailyItem", parent);
    item->SetActive(false);
    item->AddComponent<RectTransform>()->Set({0.5f, 1}, {0, 0}, {480, kItemHeight}, {0.5f, 1});
    auto* d = item->AddComponent<DailyItem>();

    Object* b = kit::Rect(w, item, "imgBottom", kCentre, {0, 0}, {470, kItemHeight - 12});
    Image* bottom = AddImage(b, Pictures::RoundedCard(), Color::White());
    auto* anim = b->AddComponent<Animator>();
    AnimClip rest{"Idle", 0.01f};
    rest.animScale = true;
    // The current day beats gently.
    AnimClip now{"Today", 0.9f};
    now.animScale = true;
    now.scaleFrom = {1.05f, 1.05f, 1};
    now.scaleTo = {1, 1, 1};
    now.ease = Ease::easeOutCubic;
    now.loop = true;
    anim->states = {{0, rest}, {1, now}};
    // The list fills its items as it is shown, before the items are enabled again: the state it
    // set must hold.
    anim->keepStateOnDisable = true;

    Text* day = Label(w, b, "labDay", "DAY", {0, 0.5f}, {70, 22}, {120, 34}, 24, Theme::Ink);
    Text* index = Label(w, b, "labIndex", "01", {0, 0.5f}, {70, -16}, {120, 46}, 40, Theme::Ink);

    Object* done = kit::Rect(w, b, "imgDone", {0, 0.5f}, {170, 0}, {54, 54});
    AddImage(done, Pictures::Disc(), Theme::Secondary);
    AddImage(kit::Rect(w, done, "tick", kCentre, {0, 0}, {38, 38}), TickSprite(), Theme::Light);
    Object* wait = kit::Rect(w, b, "imgWait", {0, 0.5f}, {170, 0}, {50, 50});
    AddImage(wait, Pictures::Ring(), Theme::InkSoft);

    Object* reward = kit::Rect(w, b, "rewardGo", {1, 0.5f}, {-120, 0}, {220, 90});
    AddImage(kit::Rect(w, reward, "rewardStar", {0, 0.5f}, {34, 0}, {52, 52}), StarSprite(), Theme::Primary);
    Text* lab = Label(w, reward, "labReward", "+100", {1, 0.5f}, {-75, 0}, {140, 60}, 38, Theme::Ink, true,
                      TextAnchor::MiddleRight);

    Object* car = kit::Rect(w, b, "carGo", {1, 0.5f}, {-120, 0}, {220, 90});
    car->SetActive(false);

    d->animater = anim;
    d->imgBottom = bottom;
    d->labDay = day;
    d->labIndex = index;
    d->imgDone = done;
    d->imgWait = wait;
    d->labReward = lab;
    d->rewardGo = reward;
    d->carGo = car;
    Templates::Register(kDailyItemPath, item);
    return item;
}
}  // namespace

DailyPanel* BuildDailyList(World& w, Object* parent) {
    BuildFlyStarTemplate(w);  // a claim sends stars
    Object* root = PanelRoot(w, parent, "DailyPanel");
    auto* anim = AddSwitchAnim(root, Clip::Pop);
    // Below the star counter (the top 88 units of the screen, drawn over the list) and inside a
    // 3:4 screen (960 units tall).
    Object* card = DialogCard(w, root, {560, 840}, {0, -40});

    Label(w, card, "labDaily", "Daily Reward", {0.5f, 1}, {0, -60}, {520, 60}, 44, Theme::Ink);
    Label(w, card, "labDailyAsk", "Come back every day for more stars!", {0.5f, 1}, {0, -116}, {520, 40}, 24,
          Theme::InkSoft, false);

    // The list of days over a scroll view.
    Object* view = w.CreateObject("List", card);
    view->AddComponent<RectTransform>()->Set({0.5f, 1}, {0, -150}, {480, kViewHeight}, {0.5f, 1});
    view->AddComponent<Image>()->color = Color::Clear();  // not drawn, but it takes the drags
    view->AddComponent<RectMask>();
    Object* content = w.CreateObject("Content", view);
    auto* contentRt = content->AddComponent<RectTransform>();
    contentRt->Set({0.5f, 1}, {0, 0}, {480, 0}, {0.5f, 1});
    Object* item = BuildItemTemplate(w, content);
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = contentRt;
    sr->vertical = true;
    sr->horizontal = false;
    auto* list = view->AddComponent<ListView>();
    list->child = item;

    auto* panel = root->AddComponent<DailyPanel>();
    panel->switchAnim = anim;
    panel->listView = list;
    panel->itemTitleColors = {kReachedInk, Theme::Ink, Theme::Ink};
    panel->itemBkgs = {sprites::RoundedRect("dayReached", 120, 120, 28, Color::Rgb(0xFFD86B)),
                       sprites::RoundedRect("dayComingA", 120, 120, 28, Color::Rgb(0xE8E1D2)),
                       sprites::RoundedRect("dayComingB", 120, 120, 28, Color::Rgb(0xDCD4C2))};

    Ref<DailyPanel> ref(panel);
    // The close control sits on the card's corner, clear of the longest title (Italian) and, on a
    // 3:4 screen, of the star counter above the card.
    RoundButton(w, card, "CloseBtn", {1, 1}, {-14, -24}, 66, Theme::Quiet, Pictures::IconClose(), "DailyPanel.OnClose",
                [ref] {
                    if (auto* p = ref.Get()) p->OnClose();
                });
    WideButton(w, card, "ClaimBtn", {0.5f, 0}, {0, 90}, {340, 100}, Theme::Primary, "labClaim", "Claim", Sprite{},
               "DailyPanel.OnClaim", [ref] {
                   if (auto* p = ref.Get()) p->OnClaim();
               });
    return panel;
}

DailyControls AddDailyToMenu(World& w, BasePanel* menu) {
    DailyControls out;
    if (!menu) return out;
    Object* m = menu->object();

    DailyPanel* daily = BuildDailyList(w, m);
    Ref<DailyPanel> dref(daily);
    Ref<BasePanel> mref(menu);
    // Wide enough for most captions ("Bonus du jour") on one line.
    ButtonParts btn = WideButton(w, m, "DailyBtn", {0, 1}, {180, -56}, {320, 72}, Theme::Quiet, "labDaily",
                                 "Daily Reward", StarSprite(), "DailyPanel.OpenFrom", [dref, mref] {
                                     if (auto* d = dref.Get()) d->OpenFrom(mref.Get());
                                 });
    if (btn.icon) btn.icon->color = Theme::Gold;
    // A caption too long for one line (Italian) takes two.
    if (btn.caption) btn.caption->fontSize = 24;
    // The button goes under the list, which covers the menu while it is open.
    btn.root->SetSiblingIndex(daily->object()->SiblingIndex());
    TopPanel* counter = BuildStarCounter(w, m);

    out.dailyBtn = btn.button;
    out.daily = daily;
    out.counter = counter;
    return out;
}

}  // namespace scene
