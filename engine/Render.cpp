/*
 * Paints the rounded and ring pictures the game draws with, converts between screen pixels and
 * world units for the camera, and flattens the scene into one ordered list of draw items.
 * BuildDrawList walks the world objects first, sorts them, then appends each canvas in tree order,
 * so the interface comes after the world whatever its sorting orders. Cameras and rectangles
 * measure y upwards while draw items measure it downwards from the top, so each collector flips it
 * with the screen height. SliceScale and SameLook read finished items, and PresentedFrame keeps
 * the last list for comparison.
 */
#include "engine/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/Particles.h"
#include "engine/Pictures.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

// ---------------------------------------------------------------- sprites

namespace sprites {
// Puts red in the highest byte and alpha in the lowest. Channels outside 0 to 1 are clamped first,
// so none can spill into its neighbour; 0.5 becomes 127.5, then 128.
std::uint32_t Pack(Color c) {
    // Rounded half away from zero, as lround does, without its call: a float plus one half is
    // exact in double, and the values are not negative.
    auto ch = [](float v) { return static_cast<std::uint32_t>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255) + 0.5); };
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
}
// Undoes Pack's byte order. Packing the result again gives the same number, as rounding absorbs
// the error of the division by 255.
Color Unpack(std::uint32_t p) {
    return {((p >> 24) & 255) / 255.0f, ((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f};
}

namespace {
// Coverage of a pixel by a rounded rectangle, with a one-pixel soft edge.
float RoundedCoverage(float px, float py, float w, float h, float r) {
    // The nearest point of the rectangle spanned by the four corner centres. Along a straight side
    // only one coordinate differs, so the same distance test serves sides and corners. Needs r to
    // be at most half of w and h, or the clamp has no valid range.
    float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
    float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
    // With r = 8 in a 32 by 32 picture, pixel centre (0.5, 16) has d = 7.5 and is fully covered,
    // while (2.5, 2.5) in the corner has d of about 7.78 and gets about 0.72.
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}
}  // namespace

Sprite RoundedRect(const std::string& name, int w, int h, int radius, Color fill, float ppu, Color outline,
                   int outlineWidth) {
    char detail[96];
    // All that shapes the pixels besides name and size must be in the key, because a picture found
    // under it is returned without painting. A new parameter left out here would bring back the
    // wrong picture. Colours enter as packed bytes, so fills that pack alike share one picture.
    std::snprintf(detail, sizeof detail, "r%d|%08x|%g|%08x|%d", radius, Pack(fill), ppu, Pack(outline), outlineWidth);
    const std::string key = pictures::Key(name, w, h, detail);
    if (Sprite ready = pictures::Ready(key)) return ready;
    auto s = std::make_shared<SpriteData>();
    s->name = name;
    s->width = w;
    s->height = h;
    s->pixelsPerUnit = ppu;
    s->pixels.resize(static_cast<std::size_t>(w) * h);
    // A radius past half the shorter side is cut down to it: 999 on a 64 by 32 picture becomes 16,
    // a pill.
    float r = static_cast<float>(std::min({radius, w / 2, h / 2}));
    float ri = std::max(0.0f, r - outlineWidth);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float outer = RoundedCoverage(px, py, static_cast<float>(w), static_cast<float>(h), std::max(r, 0.5f));
            Color c = fill;
            if (outlineWidth > 0) {
                // The fill's rectangle has its own origin, so the pixel is shifted by the outline
                // width. With w = 32 and an outline of 2, the inner width is 28 and px = 2.5
                // becomes 0.5.
                float inner = RoundedCoverage(px - outlineWidth, py - outlineWidth, static_cast<float>(w - 2 * outlineWidth),
                                              static_cast<float>(h - 2 * outlineWidth), std::max(ri, 0.5f));
                // Blends from outline to fill by inner coverage: 0 gives the outline colour, 1 the
                // fill.
                c = {outline.r + (fill.r - outline.r) * inner, outline.g + (fill.g - outline.g) * inner,
                     outline.b + (fill.b - outline.b) * inner, outline.a + (fill.a - outline.a) * inner};
            }
            // Only alpha takes the outer coverage; the colour stays at full strength, so soft edge
            // pixels do not darken.
            c.a *= outer;
            s->pixels[static_cast<std::size_t>(y) * w + x] = Pack(c);
        }
    // The borders take the radius after the cut above, not the one asked for. SliceScale treats a
    // sprite as sliceable only when a border is above zero, so a radius of 0 gives a plain
    // stretched picture.
    s->border[0] = s->border[1] = s->border[2] = s->border[3] = r;
    s->roundedShape = SpriteData::RoundedShape{r, fill, outline, static_cast<float>(std::max(outlineWidth, 0))};
    return pictures::Made(key, s);
}

// The radius is halved as an integer, so an odd diameter of 33 gets radius 16 and a flat run of
// one pixel in the middle of each side.
Sprite Circle(const std::string& name, int d, Color fill, float ppu) { return RoundedRect(name, d, d, d / 2, fill, ppu); }

// Works like RoundedRect, with the same rule for the key, but sets neither borders nor a rounded
// shape.
Sprite Ring(const std::string& name, int d, int thickness, Color fill, float ppu) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "t%d|%08x|%g", thickness, Pack(fill), ppu);
    const std::string key = pictures::Key(name, d, d, detail);
    if (Sprite ready = pictures::Ready(key)) return ready;
    auto s = std::make_shared<SpriteData>();
    s->name = name;
    s->width = s->height = d;
    s->pixelsPerUnit = ppu;
    s->pixels.resize(static_cast<std::size_t>(d) * d);
    float c = d / 2.0f, ro = d / 2.0f, ri = ro - thickness;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            float dist = std::hypot(x + 0.5f - c, y + 0.5f - c);
            // The product of an outer and an inner soft edge. With d = 64 and thickness 8 the
            // radii are 32 and 24: alpha is full between distances 24.5 and 31.5, and half at 24
            // and 32.
            float a = std::clamp(ro - dist + 0.5f, 0.0f, 1.0f) * std::clamp(dist - ri + 0.5f, 0.0f, 1.0f);
            s->pixels[static_cast<std::size_t>(y) * d + x] = Pack(fill.WithAlpha(fill.a * a));
        }
    return pictures::Made(key, s);
}
}  // namespace sprites

// ---------------------------------------------------------------- components

Vec2 SpriteRenderer::WorldSize() const {
    // One axis other than zero is enough for the explicit size to win, and the other is then
    // returned as it is, even if zero.
    if (size.x != 0 || size.y != 0) return size;
    if (!sprite || sprite->pixelsPerUnit <= 0) return {1, 1};
    return {sprite->width / sprite->pixelsPerUnit, sprite->height / sprite->pixelsPerUnit};
}

// The first camera to wake becomes the main one; later ones do not displace it.
void Camera::Awake() {
    if (world() && !world()->mainCamera()) world()->SetMainCamera(this);
}
// Clears the world's pointer only if it is this camera, so that it does not dangle and destroying
// a secondary camera leaves the main one in place.
void Camera::OnDestroy() {
    if (world() && world()->mainCamera() == this) world()->SetMainCamera(nullptr);
}

float Camera::aspect() const {
    World* w = world();
    if (!w || w->screenHeight() <= 0) return 9.0f / 16;
    return static_cast<float>(w->screenWidth()) / static_cast<float>(w->screenHeight());
}

// orthographicSize is half the visible height in world units: a 1920 pixel high screen with size 5
// gives 192 pixels per unit.
float Camera::PixelsPerUnit() const {
    World* w = world();
    if (!w || orthographicSize <= 0) return 1;
    return static_cast<float>(w->screenHeight()) / (2 * orthographicSize);
}

// Maps the screen centre to the camera's position. On a 1080 by 1920 screen with size 5, s.x =
// 1080 gives sx = 0.5 and a point 2.8125 units right of the camera. The z passed in comes back
// unchanged, and the camera's rotation plays no part.
Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    World* w = world();
    Vec3 c = object()->position();
    if (!w || w->screenWidth() <= 0 || w->screenHeight() <= 0) return c;
    float sx = s.x / static_cast<float>(w->screenWidth()) - 0.5f;
    float sy = s.y / static_cast<float>(w->screenHeight()) - 0.5f;
    return {c.x + sx * 2 * orthographicSize * aspect(), c.y + sy * 2 * orthographicSize, s.z};
}

// The inverse of ScreenToWorldPoint for x and y. One scale serves both axes, since the aspect
// ratio cancels out: 2.8125 units at 192 pixels each is 540, half of 1080. The y returned still
// grows upwards.
Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
    World* w = world();
    Vec3 c = object()->position();
    if (!w || orthographicSize <= 0) return {};
    float ppu = PixelsPerUnit();
    return {w->screenWidth() / 2.0f + (p.x - c.x) * ppu, w->screenHeight() / 2.0f + (p.y - c.y) * ppu, p.z};
}

// ---------------------------------------------------------------- draw list

namespace {
struct WorldEntry {
    int order;
    std::size_t seq;
    DrawItem item;
};

// Visits a parent before its children. An inactive object or a canvas ends the walk for its whole
// subtree, whereas a disabled component skips only itself. Canvases are left to CollectUI; going
// into them here would list their particle systems twice.
void CollectWorld(Object* o, const Camera& cam, float screenH, std::vector<WorldEntry>& out, std::size_t& seq) {
    if (!o->activeSelf() || o->GetComponent<Canvas>()) return;
    float ppu = cam.PixelsPerUnit();
    for (auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (auto* sr = ComponentCast<SpriteRenderer>(c.get())) {
            Vec3 p = cam.WorldToScreenPoint(o->position());
            Vec3 ls = o->lossyScale();
            Vec2 ws = sr->WorldSize();
            DrawItem it;
            it.kind = DrawItem::Kind::Sprite;
            it.center = {p.x, screenH - p.y};
            it.size = {std::fabs(ws.x * ls.x) * ppu, std::fabs(ws.y * ls.y) * ppu};
            it.rotation = o->worldRotation();
            it.color = sr->color;
            it.sprite = sr->sprite;
            it.owner = o;
            out.push_back({sr->sortingOrder, seq++, std::move(it)});
        } else if (auto* tm = ComponentCast<TextMesh>(c.get())) {
            if (tm->text.empty()) continue;
            Vec3 p = cam.WorldToScreenPoint(o->position());
            Vec3 ls = o->lossyScale();
            DrawItem it;
            it.kind = DrawItem::Kind::Text;
            it.center = {p.x, screenH - p.y};
            // For example, fontSize 10, characterSize 0.1 and scale 1 at 192 pixels per unit give
            // 192 pixels. Only the vertical scale counts.
            it.fontPx = tm->fontSize * tm->characterSize * std::fabs(ls.y) * ppu;
            it.size = {0, 0};
            it.rotation = o->worldRotation();
            it.color = tm->color;
            it.text = tm->Drawn();
            it.bold = tm->bold;
            it.align = tm->anchor;
            it.owner = o;
            out.push_back({tm->sortingOrder, seq++, std::move(it)});
        } else if (auto* ps = ComponentCast<ParticleSystem>(c.get())) {
            std::vector<DrawItem> items;
            AppendWorldParticles(*ps, cam, screenH, items);
            // Particles of one system share its sorting order and are added in a row, so the
            // stable sort keeps them together.
            for (auto& it : items) out.push_back({ps->sortingOrder, seq++, std::move(it)});
        }
    }
    for (auto& ch : o->children()) CollectWorld(ch.get(), cam, screenH, out, seq);
}

// Alpha and clip are passed by value, so what a group or mask changes reaches its own subtree but
// not its siblings. Items go straight into the list in tree order, with no sorting.
void CollectUI(Object* o, const Canvas& cv, float screenH, float alpha, bool clipped, Rect clip, DrawList& out) {
    if (!o->activeSelf()) return;
    // Nested groups multiply, 0.5 inside 0.5 giving 0.25, and a subtree that ends up practically
    // invisible is skipped whole.
    if (auto* g = o->GetComponent<CanvasGroup>()) alpha *= g->alpha;
    if (alpha <= 0.001f) return;
    auto* rt = o->rectTransform();
    float s = cv.ScaleFactor();
    if (rt && o->GetComponent<RectMask>()) {
        Rect r = rt->WorldRect();
        // The rectangle's y is its bottom edge, so the top edge is what gets flipped. With screenH
        // 1920, s = 2, y = 100 and h = 50, the clip starts at 1620 and is 100 high.
        Rect px{r.x * s, screenH - (r.y + r.h) * s, r.w * s, r.h * s};
        // A mask inside a mask can only narrow the clip. Where the two do not overlap the size
        // becomes zero, not negative, and clipping stays on.
        if (clipped) {
            float x0 = std::max(clip.x, px.x), y0 = std::max(clip.y, px.y);
            float x1 = std::min(clip.x + clip.w, px.x + px.w), y1 = std::min(clip.y + clip.h, px.y + px.h);
            px = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        clip = px;
        clipped = true;
    }
    if (rt) {
        bool pressed = false;
        if (auto* b = o->GetComponentInParent<Button>(); b && b->pressed()) pressed = true;
        Rect r = rt->WorldRect();
        Vec2 centre{(r.x + r.w / 2) * s, screenH - (r.y + r.h / 2) * s};
        Vec2 size{std::fabs(r.w) * s, std::fabs(r.h) * s};
        // The centre is kept, so each item under a pressed button shrinks around its own middle.
        if (pressed) size = size * 0.95f;
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* im = ComponentCast<Image>(c.get())) {
                DrawItem it;
                it.kind = DrawItem::Kind::Sprite;
                it.center = centre;
                it.size = size;
                it.rotation = o->worldRotation();
                it.color = im->color;
                it.color.a *= alpha;
                if (pressed) it.color = {it.color.r * 0.85f, it.color.g * 0.85f, it.color.b * 0.85f, it.color.a};
                it.sprite = im->sprite;
                it.fill = im->fillMethod;
                it.fillAmount = im->fillAmount;
                it.fillClockwise = im->fillClockwise;
                it.clipped = clipped;
                it.clip = clip;
                it.owner = o;
                if (it.color.a > 0.001f) out.items.push_back(std::move(it));
            } else if (auto* tx = ComponentCast<Text>(c.get())) {
                if (tx->text.empty()) continue;
                DrawItem it;
                it.kind = DrawItem::Kind::Text;
                it.center = centre;
                it.size = size;
                it.rotation = o->worldRotation();
                it.color = tx->color;
                it.color.a *= alpha;
                it.text = tx->Drawn();
                it.fontPx = tx->fontSize * s * std::fabs(rt->WorldScale().y) * (pressed ? 0.95f : 1.0f);
                it.bold = tx->bold;
                it.wrap = tx->wrap;
                it.align = tx->alignment;
                it.clipped = clipped;
                it.clip = clip;
                it.owner = o;
                out.items.push_back(std::move(it));
            }
        }
    }
    // Stands outside the rectangle branch, so objects without one still show particles. They
    // follow the object's own image and text and precede its children.
    for (auto& c : o->components())
        if (auto* ps = ComponentCast<ParticleSystem>(c.get()); ps && ps->enabled())
            AppendCanvasParticles(*ps, cv, screenH, alpha, clipped, clip, out.items);
    for (auto& ch : o->children()) CollectUI(ch.get(), cv, screenH, alpha, clipped, clip, out);
}
}  // namespace

// Returns how many screen pixels one sprite pixel takes in the corners when the sprite must be
// drawn in slices, or -1 when plain stretching will do.
float SliceScale(const DrawItem& it, const World& world) {
    if (it.kind != DrawItem::Kind::Sprite || !it.sprite) return -1;
    const SpriteData& sd = *it.sprite;
    bool hasBorder = sd.border[0] > 0 || sd.border[1] > 0 || sd.border[2] > 0 || sd.border[3] > 0;
    if (!hasBorder || !it.owner || it.fill != FillMethod::None || sd.pixelsPerUnit <= 0) return -1;
    float corner = -1;
    if (RectTransform* rt = it.owner->rectTransform()) {
        // With canvas scale 2 and world scale 1, a sprite of 100 pixels per unit gives 2, one of
        // 200 gives 1.
        if (Canvas* cv = rt->canvas()) corner = cv->ScaleFactor() * std::fabs(rt->WorldScale().x) * 100 / sd.pixelsPerUnit;
    } else if (auto* sr = it.owner->GetComponent<SpriteRenderer>(); sr && (sr->size.x != 0 || sr->size.y != 0)) {
        if (Camera* cam = world.mainCamera()) corner = cam->PixelsPerUnit() * std::fabs(it.owner->lossyScale().x) / sd.pixelsPerUnit;
    }
    if (corner <= 0 || sd.width <= 0 || sd.height <= 0) return -1;
    float sx = it.size.x / static_cast<float>(sd.width), sy = it.size.y / static_cast<float>(sd.height);
    // Within two percent on both axes, stretching gives the same corners. With corner = 2, a 64 by
    // 64 sprite drawn at 128 by 128 is not sliced; at 300 by 128, sx is about 4.69 and it is.
    bool sliced = std::fabs(corner - sx) > 0.02f * sx || std::fabs(corner - sy) > 0.02f * sy;
    return sliced ? corner : -1;
}

// Compares exactly, with no tolerance. The clip counts only when clipping is on, and past the
// shared fields only those of the item's kind. A field added to DrawItem that changes the picture
// must be added here too, or its changes go unnoticed.
bool SameLook(const DrawItem& a, const DrawItem& b) {
    if (a.kind != b.kind || a.center != b.center || a.size != b.size || a.rotation != b.rotation || a.color != b.color ||
        a.owner != b.owner || a.clipped != b.clipped || (a.clipped && a.clip != b.clip))
        return false;
    if (a.kind == DrawItem::Kind::Text)
        return a.fontPx == b.fontPx && a.bold == b.bold && a.wrap == b.wrap && a.align == b.align && a.text == b.text;
    return a.sprite == b.sprite && a.fill == b.fill && a.fillAmount == b.fillAmount && a.fillClockwise == b.fillClockwise;
}

bool SameLook(const DrawList& a, const DrawList& b) {
    if (a.background != b.background || a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (!SameLook(a.items[i], b.items[i])) return false;
    return true;
}

// Swaps instead of copying, so the caller's list comes back holding the previously kept frame and
// must be rebuilt before it is used again.
void PresentedFrame::Presented(DrawList& list) {
    std::swap(last_, list);
    kept_ = true;
    lost_ = false;
}

void BuildDrawList(World& world, DrawList& out) {
    out.items.clear();
    float screenH = static_cast<float>(world.screenHeight());
    if (Camera* cam = world.mainCamera(); cam && cam->IsActiveAndEnabled()) {
        out.background = cam->backgroundColor;
        std::vector<WorldEntry> entries;
        std::size_t seq = 0;
        for (auto& r : world.roots()) CollectWorld(r.get(), *cam, screenH, entries, seq);
        // Must be stable: items of equal order keep the order of the walk, parents before
        // children.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const WorldEntry& a, const WorldEntry& b) { return a.order < b.order; });
        for (auto& e : entries) out.items.push_back(std::move(e.item));
    }
    for (Canvas* cv : world.ui().Canvases()) {
        // CollectUI looks only at an object's own active flag, so an inactive ancestor of the
        // canvas has to be caught here.
        if (!cv->object()->ActiveInHierarchy()) continue;
        CollectUI(cv->object(), *cv, screenH, 1, false, {}, out);
    }
    // Added last, so that the focus items come after all canvases.
    world.ui().AppendFocus(screenH, out.items);
}

}  // namespace engine
