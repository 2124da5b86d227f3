// The daily reward list with its item template, and the controls that put the list and the star
// counter on the main menu.
#include <cmath>

#include "scene/DailyScene.h"
#include "screens/DailyItem.h"
#include "screens/DailyPanel.h"
#include "screens/ListView.h"
#include "screens/TopPanel.h"

using namespace engine;

namespace scene {

namespace {
constexpr Color kDim = Color(0, 0, 0, 0.62f);
constexpr Color kCard = Color::Rgb(0x262a45);
constexpr Color kGold = Color::Rgb(0xffc93c);
constexpr Color kInk = Color::Rgb(0x4a2a00);
constexpr float kItemHeight = 130;
constexpr float kViewHeight = 650;

// A tick mark, white on clear.
Sprite TickSprite() {
    static Sprite tick = [] {
        constexpr int d = 48;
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
        return Sprite(s);
    }();
    return tick;
}

Image* AddImage(World& w, Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Sprite sp,
                Color c, bool raycast = false) {
    Object* o = w.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Set(anchor, pos, size);
    auto* im = o->AddComponent<Image>();
    im->sprite = std::move(sp);
    im->color = c;
    im->raycastTarget = raycast;
    return im;
}

// One day: background, day caption and number, the reached / coming marks and the reward.
Object* BuildItemTemplate(World& w, Object* parent) {
    Object* item = w.CreateObject("DailyItem", parent);
    item->SetActive(false);
    item->AddComponent<RectTransform>()->Set({0.5f, 1}, {0, 0}, {600, kItemHeight}, {0.5f, 1});
    auto* d = item->AddComponent<DailyItem>();

    Image* bottom = AddImage(w, item, "imgBottom", {0.5f, 0.5f}, {0, 0}, {584, kItemHeight - 14},
                             sprites::RoundedRect("dailyItem", 584, 116, 22), Color::White());
    Object* b = bottom->object();
    auto* anim = b->AddComponent<Animator>();
    AnimClip rest{"Idle", 0.01f};
    rest.animScale = true;
    AnimClip now{"Today", 0.45f};
    now.animScale = true;
    now.scaleFrom = {1.08f, 1.08f, 1};
    now.scaleTo = {1, 1, 1};
    now.ease = Ease::easeOutBack;
    anim->states = {{0, rest}, {1, now}};

    Text* day = AddLabel(w, b, "labDay", "DAY", {0, 0.5f}, {80, 20}, {130, 36}, 24);
    Text* index = AddLabel(w, b, "labIndex", "01", {0, 0.5f}, {80, -18}, {130, 48}, 40);
    index->bold = true;
    day->bold = true;

    Object* done = AddImage(w, b, "imgDone", {0, 0.5f}, {190, 0}, {56, 56}, sprites::Circle("doneDot", 56),
                            Color::Rgb(0x3fb96b))->object();
    AddImage(w, done, "tick", {0.5f, 0.5f}, {0, 0}, {40, 40}, TickSprite(), Color::White());
    Object* wait = AddImage(w, b, "imgWait", {0, 0.5f}, {190, 0}, {52, 52}, sprites::Ring("waitRing", 52, 6),
                            Color(1, 1, 1, 0.55f))->object();

    Object* reward = w.CreateObject("rewardGo", b);
    reward->AddComponent<RectTransform>()->Set({1, 0.5f}, {-150, 0}, {260, 90});
    AddImage(w, reward, "rewardStar", {0, 0.5f}, {40, 0}, {56, 56}, StarSprite(), kGold);
    Text* lab = AddLabel(w, reward, "labReward", "+100", {1, 0.5f}, {-80, 0}, {150, 60}, 38);
    lab->bold = true;
    lab->alignment = TextAnchor::MiddleRight;

    Object* car = w.CreateObject("carGo", b);
    car->AddComponent<RectTransform>()->Set({1, 0.5f}, {-150, 0}, {260, 90});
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

Animator* AddPanelAnimator(Object* panel) {
    auto* a = panel->AddComponent<Animator>();
    AnimClip in{"In", 0.25f};
    in.animScale = true;
    in.scaleFrom = {0.85f, 0.85f, 1};
    in.animAlpha = true;
    in.alphaFrom = 0;
    in.ease = Ease::easeOutBack;
    AnimClip out{"Out", 0.2f};
    out.animAlpha = true;
    out.alphaFrom = 1;
    out.alphaTo = 0;
    out.ease = Ease::easeInSine;
    a->states = {{0, in}, {1, out}};
    return a;
}

Text* AddLabel(World& w, Object* parent, const std::string& key, const std::string& english, Vec2 anchor, Vec2 pos,
               Vec2 size, int fontSize) {
    Object* o = w.CreateObject(key, parent);
    o->AddComponent<RectTransform>()->Set(anchor, pos, size);
    auto* t = o->AddComponent<Text>();
    t->text = english;
    t->fontSize = fontSize;
    return t;
}

DailyPanel* BuildDailyList(World& w, Object* parent) {
    BuildFlyStarTemplate(w);  // a claim sends stars
    Object* root = w.CreateObject("DailyPanel", parent);
    root->SetActive(false);
    root->AddComponent<RectTransform>()->Stretch();
    auto* dim = root->AddComponent<Image>();
    dim->color = kDim;  // takes the touches meant for the screen below

    Object* card = w.CreateObject("Card", root);
    card->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0, 0}, {660, 1020});
    auto* cardIm = card->AddComponent<Image>();
    cardIm->sprite = sprites::RoundedRect("dailyCard", 660, 1020, 40);
    cardIm->color = kCard;
    Animator* anim = AddPanelAnimator(card);

    Text* title = AddLabel(w, card, "labDaily", "Daily Reward", {0.5f, 1}, {0, -60}, {600, 60}, 44);
    title->bold = true;
    title->color = kGold;
    AddLabel(w, card, "labDailyAsk", "Come back every day for more stars!", {0.5f, 1}, {0, -120}, {600, 40}, 26);

    // The list of days over a scroll view.
    Object* view = w.CreateObject("List", card);
    view->AddComponent<RectTransform>()->Set({0.5f, 1}, {0, -160}, {600, kViewHeight}, {0.5f, 1});
    auto* viewIm = view->AddComponent<Image>();
    viewIm->color = Color::Clear();  // invisible, but it takes the drags
    view->AddComponent<RectMask>();
    Object* content = w.CreateObject("Content", view);
    auto* contentRt = content->AddComponent<RectTransform>();
    contentRt->Set({0.5f, 1}, {0, 0}, {600, 0}, {0.5f, 1});
    Object* item = BuildItemTemplate(w, content);
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = contentRt;
    sr->vertical = true;
    sr->horizontal = false;
    auto* list = view->AddComponent<ListView>();
    list->child = item;

    // The claim control.
    Object* claim = w.CreateObject("ClaimBtn", card);
    claim->AddComponent<RectTransform>()->Set({0.5f, 0}, {0, 110}, {340, 100});
    auto* claimIm = claim->AddComponent<Image>();
    claimIm->sprite = sprites::RoundedRect("claimBtn", 340, 100, 50);
    claimIm->color = kGold;
    Text* claimLab = AddLabel(w, claim, "labClaim", "Claim", {0.5f, 0.5f}, {0, 0}, {320, 90}, 40);
    claimLab->bold = true;
    claimLab->color = kInk;
    auto* btn = claim->AddComponent<Button>();

    auto* panel = root->AddComponent<DailyPanel>();
    panel->switchAnim = anim;
    panel->listView = list;
    panel->itemTitleColors = {kInk, Color::White(), Color::Rgb(0xc8cbe8)};
    panel->itemBkgs = {sprites::RoundedRect("dayReached", 584, 116, 22, Color::Rgb(0xffd86b)),
                       sprites::RoundedRect("dayComingA", 584, 116, 22, Color::Rgb(0x3d4370)),
                       sprites::RoundedRect("dayComingB", 584, 116, 22, Color::Rgb(0x32375c))};
    btn->handlerName = "DailyPanel.OnClaim";
    Ref<DailyPanel> ref(panel);
    btn->onClick.Add([ref] {
        if (auto* p = ref.Get()) p->OnClaim();
    });
    return panel;
}

DailyControls AddDailyToMenu(World& w, BasePanel* menu) {
    DailyControls out;
    if (!menu) return out;
    Object* m = menu->object();

    Object* go = w.CreateObject("DailyBtn", m);
    go->AddComponent<RectTransform>()->Set({0, 1}, {24, -24}, {250, 64}, {0, 1});
    auto* im = go->AddComponent<Image>();
    im->sprite = sprites::RoundedRect("dailyBtn", 250, 64, 32);
    im->color = Color::Rgb(0x1d1f33, 0.85f);
    AddImage(w, go, "dailyStar", {0, 0.5f}, {36, 0}, {44, 44}, StarSprite(), kGold);
    Text* lab = AddLabel(w, go, "labDaily", "Daily Reward", {0, 0.5f}, {150, 0}, {180, 56}, 24);
    lab->wrap = false;
    auto* btn = go->AddComponent<Button>();

    DailyPanel* daily = BuildDailyList(w, m);
    TopPanel* counter = BuildStarCounter(w, m);

    btn->handlerName = "DailyPanel.OpenFrom";
    Ref<DailyPanel> dref(daily);
    Ref<BasePanel> mref(menu);
    btn->onClick.Add([dref, mref] {
        if (auto* d = dref.Get()) d->OpenFrom(mref.Get());
    });
    out.dailyBtn = btn;
    out.daily = daily;
    out.counter = counter;
    return out;
}

}  // namespace scene
