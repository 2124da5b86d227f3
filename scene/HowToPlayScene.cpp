#include "scene/HowToPlayScene.h"

#include <cmath>

#include "scene/DailyScene.h"
#include "screens/HowToPlayPanel.h"

using namespace engine;

namespace scene {

namespace {
constexpr Color kCard = Color::Rgb(0x262a45);
constexpr Color kGold = Color::Rgb(0xffc93c);
constexpr Color kLane = Color::Rgb(0x3d4370);
constexpr Color kBlock2 = Color::Rgb(0x58b4e8);
constexpr Color kBlock4 = Color::Rgb(0x6ad08a);
constexpr Color kDanger = Color::Rgb(0xe85a5a);
constexpr float kRow = 150;

// An arrow pointing right, white on clear; turned for the other directions.
Sprite ArrowSprite() {
    static Sprite arrow = [] {
        constexpr int d = 64;
        auto s = std::make_shared<SpriteData>();
        s->name = "arrow";
        s->width = s->height = d;
        s->pixels.resize(d * d);
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                float px = x + 0.5f, py = y + 0.5f - d / 2.0f;
                float a = 0;
                if (px >= 6 && px <= 40) a = std::clamp(7.5f - std::fabs(py), 0.0f, 1.0f);  // the shaft
                if (px >= 34 && px <= 60) {                                                // the head
                    float half = (60 - px) * 0.8f;
                    a = std::max(a, std::clamp(half - std::fabs(py) + 0.5f, 0.0f, 1.0f));
                }
                s->pixels[y * d + x] = sprites::Pack(Color::White().WithAlpha(a));
            }
        return Sprite(s);
    }();
    return arrow;
}

Object* Picture(World& w, Object* parent, const std::string& name, Vec2 pos, Vec2 size, Sprite sp, Color c,
                float rotation = 0) {
    Object* o = w.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, pos, size);
    auto* im = o->AddComponent<Image>();
    im->sprite = std::move(sp);
    im->color = c;
    im->raycastTarget = false;
    o->SetLocalRotation(rotation);
    return o;
}

// A little numbered block.
Object* Block(World& w, Object* parent, const std::string& num, Vec2 pos, Color c) {
    Object* b = Picture(w, parent, "block" + num, pos, {44, 44}, sprites::RoundedRect("howBlock", 44, 44, 10), c);
    Object* t = w.CreateObject("num", b);
    t->AddComponent<RectTransform>()->Stretch();
    auto* text = t->AddComponent<Text>();
    text->text = num;
    text->fontSize = 24;
    text->bold = true;
    return b;
}

// One line of the page: the picture box on the left, the rule's text on the right.
Object* Row(World& w, Object* card, int i, const std::string& key, const std::string& english) {
    Object* row = w.CreateObject("row" + std::to_string(i), card);
    row->AddComponent<RectTransform>()->Set({0.5f, 1}, {0, -150 - kRow * i}, {600, kRow - 10}, {0.5f, 1});
    Object* pic = Picture(w, row, "picture", {-210, 0}, {150, 130}, sprites::RoundedRect("howPic", 150, 130, 18),
                          Color::Rgb(0x1d1f33));
    Text* t = AddLabel(w, row, key, english, {0.5f, 0.5f}, {80, 0}, {420, kRow - 20}, 28);
    t->alignment = TextAnchor::MiddleLeft;
    return pic;
}
}  // namespace

HowToPlayPanel* BuildHowToPlay(World& w, Object* parent) {
    Object* root = w.CreateObject("HowToPlayPanel", parent);
    root->SetActive(false);
    root->AddComponent<RectTransform>()->Stretch();
    auto* dim = root->AddComponent<Image>();
    dim->color = Color(0, 0, 0, 0.62f);

    Object* card = w.CreateObject("Card", root);
    card->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0, 0}, {660, 1080});
    auto* cardIm = card->AddComponent<Image>();
    cardIm->sprite = sprites::RoundedRect("howCard", 660, 1080, 40);
    cardIm->color = kCard;
    Animator* anim = AddPanelAnimator(card);

    Text* title = AddLabel(w, card, "labHowToPlay", "How to Play", {0.5f, 1}, {0, -70}, {600, 70}, 46);
    title->bold = true;
    title->color = kGold;

    // Tap: a finger ring over one of three lanes.
    Object* tap = Row(w, card, 0, "labHowTap", "Tap a lane to move the block there");
    for (int l = 0; l < 3; ++l) Picture(w, tap, "lane", {-40.0f + 40 * l, 0}, {34, 110}, Sprite{}, kLane);
    Block(w, tap, "8", {-40, 30}, kBlock2);
    Picture(w, tap, "finger", {40, -25}, {50, 50}, sprites::Ring("howRing", 50, 6), kGold);

    // Swipe left or right.
    Object* swipe = Row(w, card, 1, "labHowSwipe", "Swipe left or right to steer");
    Block(w, swipe, "4", {0, 0}, kBlock2);
    Picture(w, swipe, "left", {-48, 0}, {40, 40}, ArrowSprite(), kGold, 180);
    Picture(w, swipe, "right", {48, 0}, {40, 40}, ArrowSprite(), kGold);

    // Swipe down.
    Object* drop = Row(w, card, 2, "labHowDrop", "Swipe down to drop fast");
    Block(w, drop, "2", {0, 32}, kBlock2);
    Picture(w, drop, "down", {0, -24}, {48, 48}, ArrowSprite(), kGold, -90);

    // Equal numbers merge into their double.
    Object* merge = Row(w, card, 3, "labHowMerge", "Equal numbers merge into double");
    Block(w, merge, "2", {-50, 24}, kBlock2);
    Block(w, merge, "2", {-50, -24}, kBlock2);
    Picture(w, merge, "into", {4, 0}, {36, 36}, ArrowSprite(), kGold);
    Block(w, merge, "4", {52, 0}, kBlock4);

    // A block left in the top row ends the game.
    Object* over = Row(w, card, 4, "labHowOver", "A block left in the top row ends the game");
    Picture(w, over, "topRow", {0, 38}, {126, 26}, Sprite{}, kDanger.WithAlpha(0.5f));
    for (int r = 0; r < 3; ++r) Block(w, over, std::to_string(2 << r), {-40.0f, 38.0f - 34 * r}, kBlock2)
        ->SetLocalScale({0.7f, 0.7f, 1});

    // The close control.
    Object* close = w.CreateObject("GotItBtn", card);
    close->AddComponent<RectTransform>()->Set({0.5f, 0}, {0, 90}, {340, 100});
    auto* closeIm = close->AddComponent<Image>();
    closeIm->sprite = sprites::RoundedRect("gotItBtn", 340, 100, 50);
    closeIm->color = kGold;
    Text* lab = AddLabel(w, close, "labGotIt", "Got it!", {0.5f, 0.5f}, {0, 0}, {320, 90}, 40);
    lab->bold = true;
    lab->color = Color::Rgb(0x4a2a00);
    auto* btn = close->AddComponent<Button>();

    auto* panel = root->AddComponent<HowToPlayPanel>();
    panel->switchAnim = anim;
    btn->handlerName = "HowToPlayPanel.OnGotIt";
    Ref<HowToPlayPanel> ref(panel);
    btn->onClick.Add([ref] {
        if (auto* p = ref.Get()) p->OnGotIt();
    });
    return panel;
}

}  // namespace scene
