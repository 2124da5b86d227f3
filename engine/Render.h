#pragma once
// The rendering model: sprites, world texts, the orthographic camera, and the draw list the
// backend turns into pixels. Everything here works without a backend, so layout, hit tests and
// conversions can be checked headless.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

// A picture: RGBA pixels, 8 bits a channel, row-major from the top row. Immutable once made.
struct SpriteData {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBBAA
    float pixelsPerUnit = 100;
    // Nine-slice border in pixels (left, bottom, right, top) for stretched UI images.
    float border[4] = {0, 0, 0, 0};
    // For a picture made by sprites::RoundedRect, the shape it was drawn from (in its own
    // pixels), so that a writer of shapes rather than pixels (the scalable icon) can draw it.
    struct RoundedShape {
        float radius = 0;
        Color fill, outline;
        float outlineWidth = 0;
    };
    std::optional<RoundedShape> roundedShape;
};
using Sprite = std::shared_ptr<const SpriteData>;

// Shared sprite makers for generated pictures.
namespace sprites {
// A filled rounded rectangle with a soft 1-pixel edge, white by default (tinted by colour).
Sprite RoundedRect(const std::string& name, int w, int h, int radius, Color fill = Color::White(), float ppu = 100,
                   Color outline = Color::Clear(), int outlineWidth = 0);
Sprite Circle(const std::string& name, int diameter, Color fill = Color::White(), float ppu = 100);
Sprite Ring(const std::string& name, int diameter, int thickness, Color fill = Color::White(), float ppu = 100);
std::uint32_t Pack(Color c);
Color Unpack(std::uint32_t p);
}  // namespace sprites

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    Sprite sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    // World size; when zero the sprite's pixel size / pixels per unit is used.
    Vec2 size{0, 0};
    Vec2 WorldSize() const;
};

// A text drawn in the world, such as a block's label or a score fly-up.
class TextMesh : public ComponentOf<TextMesh> {
public:
    std::string text;
    // A form to draw instead of `text` (the same characters set in lines, as a long number on a
    // tile), left by the code that sized the label; drawn only while `text` is still `drawnFor`.
    std::string drawn, drawnFor;
    const std::string& Drawn() const { return !drawnFor.empty() && drawnFor == text ? drawn : text; }
    float characterSize = 0.1f;  // world units per font point
    int fontSize = 40;
    Color color = Color::White();
    bool bold = true;
    int sortingOrder = 1;
    TextAnchor anchor = TextAnchor::MiddleCenter;
};

class Camera : public ComponentOf<Camera> {
public:
    float orthographicSize = 5;  // half the visible height in world units
    Color backgroundColor = Color::Rgb(0x202030);
    float aspect() const;
    // Screen pixels (origin bottom-left) to world, and back; z passes through.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Pixels per world unit on screen.
    float PixelsPerUnit() const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// One thing to draw, in screen pixels with the origin at the top-left (the backend's frame).
struct DrawItem {
    enum class Kind { Sprite, Text } kind = Kind::Sprite;
    Vec2 center;            // pixels
    Vec2 size;              // pixels, before rotation
    float rotation = 0;     // degrees, counter-clockwise on screen
    Color color = Color::White();
    Sprite sprite;          // empty: a plain rectangle of the colour
    std::string text;
    float fontPx = 0;
    bool bold = false;
    bool wrap = false;
    TextAnchor align = TextAnchor::MiddleCenter;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool clipped = false;
    Rect clip;              // pixels, top-left origin
    const Object* owner = nullptr;
};

struct DrawList {
    Color background = Color::Black();
    std::vector<DrawItem> items;
};

// World sprites and texts (sorted by order, then hierarchy), then the canvases over them.
void BuildDrawList(World& world, DrawList& out);

// Two items that draw the same pixels: every field that reaches the screen is equal (pictures
// by identity, as a picture never changes once made).
bool SameLook(const DrawItem& a, const DrawItem& b);
bool SameLook(const DrawList& a, const DrawList& b);

// The frame on screen, for a backend that draws and presents only when the picture would
// change: the draw list last presented, compared with each new one. Everything that moves,
// fades, counts or blinks changes the list, so an unchanged list is a frame that would look
// exactly like the one shown; a still screen then costs the frame step and this comparison.
class PresentedFrame {
public:
    // True when `list` would show something other than the frame on screen: nothing was
    // presented yet, the list differs, or the picture on screen was lost since.
    bool Differs(const DrawList& list) const { return !kept_ || lost_ || !SameLook(list, last_); }
    // `list` is on screen now. It is kept for the next comparison; `list` is left holding the
    // previous one, which the next BuildDrawList clears (the two lists trade their storage).
    void Presented(DrawList& list);
    // The picture on screen is gone or damaged (a window exposed, resized, a renderer reset):
    // the next list is presented whatever it holds.
    void Lost() { lost_ = true; }

private:
    DrawList last_;
    bool kept_ = false, lost_ = false;
};

// How big a sprite item's border pixels are drawn, for nine-slice stretching: canvas pixels for
// UI images, the camera's scale for world sprites of a set size; -1 when the item is drawn as a
// whole picture (no border, a fill, or drawn at the scale of its borders anyway).
float SliceScale(const DrawItem& it, const World& world);

}  // namespace engine
