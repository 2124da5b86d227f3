// The star counter and the flying star.
#include <cmath>

#include "engine/Pictures.h"
#include "scene/DailyScene.h"
#include "screens/FlyStar.h"
#include "screens/TopPanel.h"

using namespace engine;

namespace scene {

namespace {
constexpr Color kGold = Color::Rgb(0xffc93c);
constexpr Color kBar = Color::Rgb(0x1d1f33, 0.85f);

// The star is the closed polygon of its ten corners, and the even-odd rule decides whether (x, y)
// lies inside it.
bool InStar(float x, float y) {
    // Point-in-polygon for a five-pointed star centred at the origin, outer radius 1.
    constexpr int n = 10;
    float px[n], py[n];
    for (int i = 0; i < n; ++i) {
        // Even corners are the tips at radius 1, odd ones the notches at 0.42, 36 degrees apart.
        // Starting at a quarter turn puts corner 0 at (0, 1), so one tip points straight up.
        float r = i % 2 == 0 ? 1.0f : 0.42f;
        float a = mathf::Pi / 2 + i * mathf::Pi / 5;
        px[i] = r * std::cos(a);
        py[i] = r * std::sin(a);
    }
    bool in = false;
    // Each edge from corner j to corner i that crosses the row of y to the right of x flips the
    // answer. An edge whose ends lie on the same side of y is skipped first, so the division never
    // meets a level edge with a zero height.
    for (int i = 0, j = n - 1; i < n; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
    return in;
}
}  // namespace

Sprite StarSprite() {
    // Drawn on the first call only; later calls share the same picture.
    static Sprite star = [] {
        constexpr int d = 64, ss = 4;
        const std::string key = engine::pictures::Key("star", d, d);
        if (Sprite ready = engine::pictures::Ready(key)) return ready;
        auto s = std::make_shared<SpriteData>();
        s->name = "star";
        s->width = s->height = d;
        s->pixels.resize(d * d);
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                // Each pixel takes 4 x 4 samples, and the share that falls inside becomes its
                // alpha: 8 hits of 16 give 0.5. The colour stays white at the edges too, so a tint
                // leaves no dark rim.
                int hits = 0;
                for (int sy = 0; sy < ss; ++sy)
                    for (int sx = 0; sx < ss; ++sx) {
                        float u = ((x + (sx + 0.5f) / ss) / d) * 2 - 1;
                        float v = 1 - ((y + (sy + 0.5f) / ss) / d) * 2;  // rows run from the top
                        // The factor 1.05 leaves a margin around the tips. The added 0.05 moves
                        // the star down a little, because its top tip reaches 1 but its lower tips
                        // only about -0.81.
                        hits += InStar(u * 1.05f, v * 1.05f + 0.05f);
                    }
                s->pixels[y * d + x] = sprites::Pack(Color::White().WithAlpha(static_cast<float>(hits) / (ss * ss)));
            }
        return engine::pictures::Made(key, s);
    }();
    return star;
}

Object* TemplateRoot(World& w) {
    if (Object* r = w.Find("Templates")) return r;
    Object* r = w.CreateObject("Templates");
    // Inactive, so the templates kept under it stay out of the running scene.
    r->SetActive(false);
    r->dontDestroyOnLoad = true;
    return r;
}

Object* BuildFlyStarTemplate(World& w) {
    // The registry is looked up by path alone, so it can still hold a template of another world.
    // Only one made in this world is reused; otherwise a new one is built and registered in its
    // place.
    if (Object* t = Templates::Has(FlyStar::kTemplatePath) ? Templates::Load(FlyStar::kTemplatePath) : nullptr;
        t && t->world() == &w)
        return t;
    Object* go = w.CreateObject("FlyStar", TemplateRoot(w));
    go->SetActive(false);
    go->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0, 0}, {44, 44});
    auto* im = go->AddComponent<Image>();
    im->sprite = StarSprite();
    im->color = kGold;
    im->raycastTarget = false;
    go->AddComponent<FlyStar>();
    Templates::Register(FlyStar::kTemplatePath, go);
    return go;
}

TopPanel* BuildStarCounter(World& w, Object* parent) {
    // Made first, so the template is registered by the time the counter is active.
    BuildFlyStarTemplate(w);
    Object* root = w.CreateObject("TopPanel", parent);
    root->SetActive(false);  // wired up before it first shows
    root->AddComponent<RectTransform>()->Stretch();

    // The bar behind the counter; arriving stars pass behind it into the icon.
    Object* bar = w.CreateObject("StarBar", root);
    // Hung by its top right corner, the bar spans x from -234 to -24 off the parent's right edge.
    // The number and the icon below are placed to fit inside that span.
    bar->AddComponent<RectTransform>()->Set({1, 1}, {-24, -24}, {210, 64}, {1, 1});
    auto* barIm = bar->AddComponent<Image>();
    barIm->sprite = sprites::RoundedRect("starBar", 210, 64, 32, Color::White());
    barIm->color = kBar;
    barIm->raycastTarget = false;

    Object* num = w.CreateObject("labStaR", root);
    num->AddComponent<RectTransform>()->Set({1, 1}, {-44, -24}, {130, 64}, {1, 1});
    auto* text = num->AddComponent<Text>();
    text->fontSize = 34;
    text->bold = true;
    text->alignment = TextAnchor::MiddleRight;
    text->wrap = false;

    // The icon comes last here; the counter moves it right over the bar when it starts.
    Object* icon = w.CreateObject("topStar", root);
    auto* iconRt = icon->AddComponent<RectTransform>();
    // The pivot is the middle of the top edge, so -200 is the icon's centre and it covers -228 to
    // -172, near the bar's left end.
    iconRt->Set({1, 1}, {-200, -24}, {56, 56}, {0.5f, 1});
    auto* iconIm = icon->AddComponent<Image>();
    iconIm->sprite = StarSprite();
    iconIm->color = kGold;
    iconIm->raycastTarget = false;

    auto* panel = root->AddComponent<TopPanel>();
    panel->topStar = iconRt;
    panel->labStaR = text;
    root->SetActive(true);
    return panel;
}

}  // namespace scene
