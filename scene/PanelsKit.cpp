/*
 * Draws the interface's pictures from formulas and assembles the rects, images, texts, buttons,
 * dialog frames and in/out clips that panels are built from. An icon is a distance function handed
 * to Paint, and its sprite sits in a function-local static, so it is drawn at the first call and
 * returned again after that. The makers build on one another: both button makers go through Rect,
 * AddImage and Bind, and ScaledPicture sizes itself with TileScale. RowStack goes on working after
 * the build: it measures its card once, then lays it out again on enabling and on updates.
 */
#include "scene/PanelsKit.h"

#include "presentation/FitLabel.h"
#include "engine/Pictures.h"
#include "scene/Shapes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace scene::kit {

using engine::Color;
using engine::Vec2;

// ---------------------------------------------------------------- icon painter

namespace {

// Shapes as signed distances in pixels (negative inside), combined by min (union) and
// max(a, -b) (cut). The painter samples 4 x 4 points per pixel.
using namespace scene::shapes;
// A convex polygon given counter-clockwise or clockwise; distance approximated by the edges'
// half-planes, exact enough for filled icons.
float Poly(P p, std::initializer_list<P> corners) {
    const P* v = corners.begin();
    const std::size_t n = corners.size();
    float area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const P& a = v[i];
        const P& b = v[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    // The sign of the doubled area tells which way the corners run, and s flips the edge distances
    // so that inside is negative for either order. For the square (0,0), (1,0), (1,1), (0,1) the
    // sum is 2, so s is 1 and a point at y = 0.5 lies -0.5 from the first edge.
    float s = area > 0 ? 1.0f : -1.0f;
    // Starts far below the distances met in an icon, so that the first edge replaces it. The
    // largest edge distance decides, because a point is inside only when it is behind all edges;
    // this is why the polygon has to be convex.
    float d = -1e9f;
    for (std::size_t i = 0; i < n; ++i) {
        const P& a = v[i];
        const P& b = v[(i + 1) % n];
        float ex = b.x - a.x, ey = b.y - a.y, l = Len(ex, ey);
        // Two equal neighbouring corners make an edge without a direction, and its zero length
        // would be divided by below.
        if (l <= 0) continue;
        float nd = s * ((p.x - a.x) * ey - (p.y - a.y) * ex) / l;
        d = std::max(d, nd);
    }
    return d;
}
// Part of a ring between two angles (degrees, 0 = right, counter-clockwise on screen).
float Arc(P p, P c, float r, float thick, float fromDeg, float toDeg) {
    float dx = p.x - c.x, dy = c.y - p.y;  // y up for the angle
    float ang = std::atan2(dy, dx) * 180.0f / 3.14159265f;
    auto norm = [](float a) {
        while (a < 0) a += 360;
        while (a >= 360) a -= 360;
        return a;
    };
    // Both angles are measured counter-clockwise from fromDeg, so a range may cross 0. The restart
    // arrow's 120 to 60 gives norm(-60) = 300, which leaves a gap of 60 degrees at the top. A full
    // turn wraps to a span of 0, so a closed ring cannot be asked for this way.
    float span = norm(toDeg - fromDeg), rel = norm(ang - fromDeg);
    // r is the middle of the band: r 26 with thick 10 covers the radii 21 to 31.
    float ringD = std::fabs(Len(dx, dy) - r) - thick / 2;
    if (rel <= span) return ringD;
    // Outside the angular range: the distance to the nearer round end.
    auto endAt = [&](float deg) {
        float rad = deg * 3.14159265f / 180.0f;
        // Subtracting the sine turns the upward angle back into the icon's downward y.
        P e{c.x + r * std::cos(rad), c.y - r * std::sin(rad)};
        return Len(p.x - e.x, p.y - e.y) - thick / 2;
    };
    return std::min(endAt(fromDeg), endAt(toDeg));
}
// Turns p about c, clockwise on screen for a positive angle because y runs down. The icons turn
// the sample point, not the shape, so the shape appears turned the other way: the hammer's 35
// tilts it counter-clockwise.
P Rot(P p, P c, float deg) {
    float r = deg * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    float x = p.x - c.x, y = p.y - c.y;
    return {c.x + x * cs - y * sn, c.y + x * sn + y * cs};
}

// The icon shapes are written in absolute coordinates of this square, with (48, 48) as its centre.
// A new value here does not scale them, so they have to be changed with it.
constexpr int kIcon = 96;

// Both sound icons use this, so the speaker stays put when one replaces the other. The cone starts
// at x = 28, inside the body, which reaches 24 + 9 = 33, so no seam shows between them.
float Speaker(P p) {
    float body = Box(p, {24, 48}, {9, 12}, 2);
    float cone = Poly(p, {{28, 36}, {48, 20}, {48, 76}, {28, 60}});
    return std::min(body, cone);
}

}  // namespace

engine::Sprite Pictures::RoundedCard() {
    static engine::Sprite s = engine::sprites::RoundedRect("ui_card", 96, 96, 30);
    return s;
}
engine::Sprite Pictures::Pill() {
    // A radius of 48 is half of the 96 pixel side, which is what makes the ends full half circles.
    static engine::Sprite s = engine::sprites::RoundedRect("ui_pill", 96, 96, 48);
    return s;
}
engine::Sprite Pictures::Disc() {
    // Scaled whole, never nine-sliced, so that it stays round at any size.
    static engine::Sprite s = [] {
        // Works on a copy of the circle's data, so that clearing the borders does not change the
        // sprite that Circle returned.
        auto d = std::make_shared<engine::SpriteData>(*engine::sprites::Circle("ui_disc", 128));
        for (float& b : d->border) b = 0;
        return engine::Sprite(d);
    }();
    return s;
}
engine::Sprite Pictures::Ring() {
    static engine::Sprite s = engine::sprites::Ring("ui_ring", 256, 22);
    return s;
}
engine::Sprite Pictures::Square() { return {}; }  // no picture: a plain rectangle of the colour
engine::Sprite Pictures::IconPause() {
    static engine::Sprite s = Paint("icon_pause", kIcon, [](P p) {
        return std::min(Box(p, {34, 48}, {8, 26}, 4), Box(p, {62, 48}, {8, 26}, 4));
    });
    return s;
}
engine::Sprite Pictures::IconPlay() {
    static engine::Sprite s = Paint("icon_play", kIcon, [](P p) { return Poly(p, {{32, 22}, {76, 48}, {32, 74}}); });
    return s;
}
engine::Sprite Pictures::IconRestart() {
    static engine::Sprite s = Paint("icon_restart", kIcon, [](P p) {
        // The arc runs from 120 degrees over the left, bottom and right to 60, where its end at
        // about (61, 27.5) lies under the arrowhead. Moving the arc means moving the head too.
        float arc = Arc(p, {48, 50}, 26, 10, 120, 60);
        float head = Poly(p, {{50, 8}, {70, 26}, {46, 36}});
        return std::min(arc, head);
    });
    return s;
}
engine::Sprite Pictures::IconHammer() {
    static engine::Sprite s = Paint("icon_hammer", kIcon, [](P p) {
        P q = Rot(p, {48, 48}, 35);
        float head = Box(q, {48, 26}, {26, 12}, 4);
        float handle = Capsule(q, {48, 36}, {48, 84}, 6);
        return std::min(head, handle);
    });
    return s;
}
engine::Sprite Pictures::IconSettings() {
    static engine::Sprite s = Paint("icon_settings", kIcon, [](P p) {
        float d = Circle(p, {48, 48}, 26);
        for (int i = 0; i < 8; ++i) {
            P q = Rot(p, {48, 48}, 45.0f * i);
            // A tooth spans y 6 to 26 while the disc's top is at 22, so it sinks 4 pixels into the
            // disc and stays joined to it. Eight turns of 45 degrees close the circle.
            d = std::min(d, Box(q, {48, 16}, {8, 10}, 2));
        }
        return std::max(d, -Circle(p, {48, 48}, 11));
    });
    return s;
}
engine::Sprite Pictures::IconSoundOn() {
    static engine::Sprite s = Paint("icon_sound_on", kIcon, [](P p) {
        float d = Speaker(p);
        // The two waves share a centre and an angle range, so they stay parallel. At their
        // rightmost they cover x 63 to 69 and 77 to 83.
        d = std::min(d, Arc(p, {50, 48}, 16, 6, -50, 50));
        d = std::min(d, Arc(p, {50, 48}, 30, 6, -50, 50));
        return d;
    });
    return s;
}
engine::Sprite Pictures::IconSoundOff() {
    static engine::Sprite s = Paint("icon_sound_off", kIcon, [](P p) {
        float d = Speaker(p);
        // The strokes cross at (71, 48), where the other icon has its waves, and begin right of
        // the cone's edge at x = 48.
        d = std::min(d, Capsule(p, {60, 36}, {82, 60}, 4.5f));
        d = std::min(d, Capsule(p, {82, 36}, {60, 60}, 4.5f));
        return d;
    });
    return s;
}
engine::Sprite Pictures::IconRank() {
    static engine::Sprite s = Paint("icon_rank", kIcon, [](P p) {
        // The three bars stand on one line: centre plus half-height is 80 each time (52 + 28, 62 +
        // 18, 68 + 12). A bar made taller needs its centre raised by the same amount.
        float d = Box(p, {48, 52}, {11, 28}, 3);
        d = std::min(d, Box(p, {22, 62}, {11, 18}, 3));
        d = std::min(d, Box(p, {74, 68}, {11, 12}, 3));
        return d;
    });
    return s;
}
engine::Sprite Pictures::IconShare() {
    static engine::Sprite s = Paint("icon_share", kIcon, [](P p) {
        float d = std::min({Circle(p, {70, 24}, 11), Circle(p, {26, 48}, 11), Circle(p, {70, 72}, 11)});
        d = std::min(d, Capsule(p, {26, 48}, {70, 24}, 4));
        d = std::min(d, Capsule(p, {26, 48}, {70, 72}, 4));
        return d;
    });
    return s;
}
engine::Sprite Pictures::IconHome() {
    static engine::Sprite s = Paint("icon_home", kIcon, [](P p) {
        float roof = Poly(p, {{48, 14}, {86, 48}, {10, 48}});
        float body = Box(p, {48, 62}, {26, 20}, 3);
        // The door reaches y = 84, past the wall's foot at 82, so the cut is open at the bottom
        // and leaves no thin line there.
        float door = Box(p, {48, 72}, {8, 12}, 2);
        return std::max(std::min(roof, body), -door);
    });
    return s;
}
engine::Sprite Pictures::IconHelp() {
    static engine::Sprite s = Paint("icon_help", kIcon, [](P p) {
        // The hook ends at -60 degrees, at about (56, 48), and the stroke below starts at that
        // point, so the two have to be moved together.
        float d = Arc(p, {48, 34}, 16, 10, -60, 180);
        d = std::min(d, Capsule(p, {56, 48}, {48, 58}, 5));
        d = std::min(d, Circle(p, {48, 76}, 6.5f));
        return d;
    });
    return s;
}
engine::Sprite Pictures::IconBell() {
    static engine::Sprite s = Paint("icon_bell", kIcon, [](P p) {
        float dome = std::min(Circle(p, {48, 42}, 22), Box(p, {48, 56}, {22, 12}, 2));
        float rim = Box(p, {48, 68}, {30, 5}, 4);
        float clapper = Circle(p, {48, 80}, 7);
        return std::min({dome, rim, clapper});
    });
    return s;
}
engine::Sprite Pictures::IconClose() {
    static engine::Sprite s = Paint("icon_close", kIcon, [](P p) {
        return std::min(Capsule(p, {26, 26}, {70, 70}, 7), Capsule(p, {70, 26}, {26, 70}, 7));
    });
    return s;
}
engine::Sprite Pictures::IconHand() {
    static engine::Sprite s = Paint("icon_hand", kIcon, [](P p) {
        float finger = Capsule(p, {40, 14}, {40, 50}, 9);
        float palm = Box(p, {52, 66}, {24, 20}, 10);
        return std::min(finger, palm);
    });
    return s;
}
engine::Sprite Pictures::IconArrow() {
    static engine::Sprite s = Paint("icon_arrow", kIcon, [](P p) {
        float shaft = Capsule(p, {12, 48}, {60, 48}, 8);
        float head = Poly(p, {{54, 22}, {88, 48}, {54, 74}});
        return std::min(shaft, head);
    });
    return s;
}

// ---------------------------------------------------------------- makers

engine::Object* Rect(engine::World& w, engine::Object* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                     Vec2 size) {
    engine::Object* o = w.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Set(anchor, pos, size);
    return o;
}

engine::Object* Stretch(engine::World& w, engine::Object* parent, const std::string& name, float left, float bottom,
                        float right, float top) {
    engine::Object* o = w.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Stretch(left, bottom, right, top);
    return o;
}

// `raycast` is off by default, so that an icon does not take the press meant for the button
// beneath it. Button faces, the dim and cards pass true.
engine::Image* AddImage(engine::Object* o, engine::Sprite sprite, Color color, bool raycast) {
    auto* im = o->AddComponent<engine::Image>();
    im->sprite = std::move(sprite);
    im->color = color;
    im->raycastTarget = raycast;
    return im;
}

float TileScale(const engine::Sprite& sprite, float size) {
    if (!sprite || sprite->width <= 0 || sprite->pixelsPerUnit <= 0) return 1;
    // The picture's own width in canvas units is its pixels times 100 over pixelsPerUnit. At 100
    // pixels per unit, 200 pixels are 200 units, so a `size` of 50 gives 0.25.
    return size / (sprite->width * 100.0f / sprite->pixelsPerUnit);
}

engine::Image* ScaledPicture(engine::World& w, engine::Object* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                             float size, engine::Sprite sprite) {
    const float k = TileScale(sprite, size);
    // Dividing back by k gives the picture's own width, which the rect keeps while the local scale
    // does the shrinking. A 200 x 100 picture at 100 pixels per unit and `size` 50 gets a 200 x
    // 100 rect drawn as 50 x 25. Without a sprite k is 1 and the rect is a square. `size` has to
    // be above zero.
    const float own = size / k;
    engine::Object* o = Rect(w, parent, name, anchor, pos, {own, own * (sprite && sprite->width > 0 ? static_cast<float>(sprite->height) / sprite->width : 1)});
    o->SetLocalScale({k, k, 1});
    return AddImage(o, std::move(sprite), Theme::Light);
}

engine::Text* Label(engine::World& w, engine::Object* parent, const std::string& name, const std::string& text,
                    Vec2 anchor, Vec2 pos, Vec2 size, int fontSize, Color color, bool bold, engine::TextAnchor align) {
    engine::Object* o = Rect(w, parent, name, anchor, pos, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = align;
    // Every label keeps to its rect, in every language and with every number: at the authored
    // size while its text fits, a step smaller where it does not.
    o->AddComponent<FitLabel>()->watch = true;
    return t;
}

// The name is overwritten but the action is added, so binding a button twice keeps both actions.
// An empty function is left out and only the name is set.
void Bind(engine::Button* b, const std::string& handler, std::function<void()> onClick) {
    b->handlerName = handler;
    if (onClick) b->onClick.Add(std::move(onClick));
}

ButtonParts WideButton(engine::World& w, engine::Object* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                       Vec2 size, Color face, const std::string& captionKey, const std::string& captionText,
                       engine::Sprite icon, const std::string& handler, std::function<void()> onClick) {
    ButtonParts b;
    b.root = Rect(w, parent, name, anchor, pos, size);
    b.image = AddImage(b.root, Pictures::Pill(), face, true);
    b.button = b.root->AddComponent<engine::Button>();
    Bind(b.button, handler, std::move(onClick));
    b.button->firstSelected = face == Theme::Primary;  // the keyboard's focus starts on the main action
    // The caption takes the button's length less its ends; with an icon, the part right of
    // the icon, so that a long caption never runs into it.
    float textLeft = 12, textRight = 12;
    if (icon) {
        float s = size.y * 0.56f;
        engine::Object* io = Rect(w, b.root, "Icon", {0, 0.5f}, {size.y * 0.62f, 0}, {s, s});
        b.icon = AddImage(io, std::move(icon), Theme::Light);
        // The icon's centre is 0.62 of the height from the left end, and the text starts 8 units
        // after its right edge. On a button 100 high the icon is 56 wide and ends at 90, so the
        // text starts at 98.
        textLeft = size.y * 0.62f + s / 2 + 8;
        textRight = 20;
    }
    if (!captionKey.empty() || !captionText.empty()) {
        // The size follows the height up to a limit of 40: a height of 84 gives 35, and 100 would
        // give 42 but gets 40.
        int font = static_cast<int>(std::min(40.0f, size.y * 0.42f));
        // Half the difference of the two margins shifts the label to the middle of the free part.
        // With an icon on a 360 x 100 button that is (98 - 20) / 2 = 39 to the right, and the
        // width is 360 - 118 = 242.
        b.caption = Label(w, b.root, captionKey.empty() ? "Caption" : captionKey, captionText, {0.5f, 0.5f},
                          {(textLeft - textRight) / 2, 0}, {size.x - textLeft - textRight, size.y}, font, Theme::Light);
    }
    return b;
}

ButtonParts RoundButton(engine::World& w, engine::Object* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                        float diameter, Color face, engine::Sprite icon, const std::string& handler,
                        std::function<void()> onClick) {
    ButtonParts b;
    b.root = Rect(w, parent, name, anchor, pos, {diameter, diameter});
    b.image = AddImage(b.root, Pictures::Disc(), face, true);
    b.button = b.root->AddComponent<engine::Button>();
    Bind(b.button, handler, std::move(onClick));
    if (icon) {
        // The icon keeps its share of the button when the button is resized.
        engine::Object* io = w.CreateObject("Icon", b.root);
        auto* rt = io->AddComponent<engine::RectTransform>();
        // The anchors span 56 percent of the button and sizeDelta adds nothing, so a diameter of
        // 100 gives an icon of 56.
        rt->anchorMin = {0.22f, 0.22f};
        rt->anchorMax = {0.78f, 0.78f};
        rt->sizeDelta = {0, 0};
        b.icon = AddImage(io, std::move(icon), Theme::Light);
    }
    return b;
}

// Points the copied references at the clone's own children; otherwise the clone would move the
// original's. The measured distances stay, so a clone taken while a row is hidden still knows the
// authored layout.
void RowStack::OnCloned(const engine::CloneMap& m) {
    for (auto& r : rows) r = m.Remap(r);
    for (auto& p : placed_) p.child = m.Remap(p.child);
}

// Computes the layout afresh from the authored distances, so running it on each update does not
// add up shifts. The distances are taken from the card's centre, so children need a vertically
// centred anchor. A child added after the first measuring is not moved.
void RowStack::Arrange() {
    auto* card = object()->rectTransform();
    if (!card) return;
    if (placed_.empty()) {
        // The authored layout, taken once.
        height_ = card->sizeDelta.y;
        for (auto& c : object()->children())
            if (auto* rt = c->rectTransform())
                placed_.push_back({engine::Ref<engine::Object>(c.get()), height_ / 2 - rt->anchoredPosition().y});
    }
    auto below = [&](const engine::Object* o) {
        for (const Placed& p : placed_)
            if (p.child.Get() == o) return p.below;
        return 0.0f;
    };
    // A hidden row gives up the room down to the next row.
    std::vector<std::pair<float, float>> gaps;  // where, how much
    // The last row is left out because no later row marks where its room ends. activeSelf looks at
    // the row's own switch, so a hidden panel does not count as hidden rows.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const engine::Object* row = rows[i].Get();
        if (!row || row->activeSelf()) continue;
        const float at = below(row);
        float next = at;
        // Steps over missing rows and rows at the same height until the distance changes. If it
        // never does, the gap is 0.
        for (std::size_t j = i + 1; j < rows.size() && next == at; ++j)
            if (const engine::Object* r = rows[j].Get()) next = below(r);
        gaps.push_back({at, next - at});
    }
    float shrink = 0;
    for (auto& g : gaps) shrink += g.second;
    const float height = height_ - shrink;
    if (card->sizeDelta.y != height) card->sizeDelta.y = height;
    for (const Placed& p : placed_) {
        engine::Object* o = p.child.Get();
        if (!o) continue;
        float up = 0;
        // The strict comparison leaves whatever stands at the hidden row's own height in place and
        // lifts only what is lower.
        for (auto& g : gaps)
            if (g.first < p.below) up += g.second;
        // Turns the distance from the top back into a position from the centre of the shortened
        // card. On a card of 600 with a gap of 100, a child 300 below the top and under the gap
        // goes to 250 - 200 = 50, while a title 70 below the top goes to 180 and keeps its
        // distance.
        const float y = height / 2 - (p.below - up);
        auto* rt = o->rectTransform();
        if (rt->anchoredPosition().y != y) rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
    }
}

engine::Object* PanelRoot(engine::World& w, engine::Object* parent, const std::string& name) {
    engine::Object* o = Stretch(w, parent, name);
    o->SetActive(false);
    return o;
}

engine::Object* DialogCard(engine::World& w, engine::Object* panel, Vec2 size, Vec2 pos) {
    // The dim reaches past the screen's edges so that the panel's pop never uncovers them.
    engine::Object* dim = Stretch(w, panel, "Dim", -160, -160, -160, -160);
    AddImage(dim, Pictures::Square(), Theme::Dim, true);
    engine::Object* card = Rect(w, panel, "Card", {0.5f, 0.5f}, pos, size);
    AddImage(card, Pictures::RoundedCard(), Theme::Card, true);
    return card;
}

engine::Animator* AddSwitchAnim(engine::Object* o, Clip kind) {
    auto* a = o->AddComponent<engine::Animator>();
    engine::AnimClip in, out;
    in.name = "In";
    out.name = "Out";
    in.length = kInLength;
    out.length = kOutLength;
    in.animAlpha = out.animAlpha = true;
    in.alphaFrom = 0;
    in.alphaTo = 1;
    out.alphaFrom = 1;
    out.alphaTo = 0;
    in.ease = engine::Ease::easeOutCubic;
    out.ease = engine::Ease::easeInCubic;
    if (kind == Clip::Pop) {
        in.animScale = out.animScale = true;
        in.scaleFrom = {0.86f, 0.86f, 1};
        in.scaleTo = {1, 1, 1};
        out.scaleFrom = {1, 1, 1};
        out.scaleTo = {0.9f, 0.9f, 1};
        // This ease overshoots, so the panel grows slightly past full size before it settles at 1.
        in.ease = engine::Ease::easeOutBack;
    } else if (kind == Clip::SlideUp) {
        in.animOffset = out.animOffset = true;
        in.offsetFrom = {0, -60};
        in.offsetTo = {0, 0};
        out.offsetFrom = {0, 0};
        out.offsetTo = {0, 40};
    }
    // The indices are the AnimState values, 0 for in and 1 for out. The clips are stored last
    // because the branches above still change them.
    a->states[0] = in;
    a->states[1] = out;
    return a;
}

}  // namespace scene::kit
