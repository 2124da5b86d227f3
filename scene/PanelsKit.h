#pragma once
// The building blocks every panel of the scene is made from, so that all screens share one look:
// the theme colours, the generated pictures (rounded cards and buttons, circles, the countdown
// ring, the icons), and makers for rects, images, texts, buttons, dimmed dialog frames and the
// in/out clips of the "AnimState" animator.
//
// Units are canvas units (720 wide). Positions are anchored positions relative to the anchor
// given; sizes are rect sizes.
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace scene::kit {

// Colours of the game.
struct Theme {
    static constexpr engine::Color Backdrop = engine::Color::Rgb(0x1E2438);   // behind the board
    static constexpr engine::Color MenuBg = engine::Color::Rgb(0x232B45);     // full-screen panels
    static constexpr engine::Color Card = engine::Color::Rgb(0xF7F2E8);       // dialog cards
    static constexpr engine::Color Ink = engine::Color::Rgb(0x3B3B58);        // text on cards
    static constexpr engine::Color InkSoft = engine::Color::Rgb(0x8A8AA6);    // captions on cards
    static constexpr engine::Color Light = engine::Color::Rgb(0xFFFFFF);      // text on buttons
    static constexpr engine::Color Primary = engine::Color::Rgb(0xFF8A3D);    // main action
    static constexpr engine::Color Secondary = engine::Color::Rgb(0x39C2B0);  // other actions
    static constexpr engine::Color Quiet = engine::Color::Rgb(0x5B6A9A);      // round icon buttons
    static constexpr engine::Color Danger = engine::Color::Rgb(0xF25C5C);     // leave / restart
    static constexpr engine::Color Gold = engine::Color::Rgb(0xFFC93C);       // best score, ring
    static constexpr engine::Color Dim = engine::Color(0, 0, 0, 0.62f);       // behind dialogs
};

// Generated pictures, made once per process (white unless named otherwise; tint by colour).
struct Pictures {
    static engine::Sprite RoundedCard();  // a rounded rectangle for cards and buttons (9-slice)
    static engine::Sprite Pill();         // fully rounded ends (9-slice)
    static engine::Sprite Disc();         // a circle
    static engine::Sprite Ring();         // the countdown ring
    static engine::Sprite Square();       // none: images and sprites draw a plain rectangle
    // Icons, white on transparent.
    static engine::Sprite IconPause();
    static engine::Sprite IconRestart();
    static engine::Sprite IconHammer();
    static engine::Sprite IconSettings();
    static engine::Sprite IconSoundOn();
    static engine::Sprite IconSoundOff();
    static engine::Sprite IconRank();
    static engine::Sprite IconShare();
    static engine::Sprite IconHome();
    static engine::Sprite IconHelp();
    static engine::Sprite IconBell();
    static engine::Sprite IconPlay();
    static engine::Sprite IconClose();
    static engine::Sprite IconHand();
    static engine::Sprite IconArrow();
};

// A canvas object with a rect: anchored at `anchor` (both anchors there), pivot at the centre.
engine::Object* Rect(engine::World& w, engine::Object* parent, const std::string& name, engine::Vec2 anchor,
                     engine::Vec2 pos, engine::Vec2 size);
// A canvas object stretched over its parent with margins (left, bottom, right, top).
engine::Object* Stretch(engine::World& w, engine::Object* parent, const std::string& name, float left = 0,
                        float bottom = 0, float right = 0, float top = 0);
engine::Image* AddImage(engine::Object* o, engine::Sprite sprite, engine::Color color, bool raycast = false);
// A picture drawn `size` units wide in its own proportions: its rect is the picture's own size
// in canvas units, scaled down or up, so that the picture's rounded corners shrink and grow
// with it (a rect of another size would keep them at their drawn size, as for cards). Things
// placed on it are in its unscaled units: a label on a tile of `size` needs its font size
// times TileScale.
engine::Image* ScaledPicture(engine::World& w, engine::Object* parent, const std::string& name, engine::Vec2 anchor,
                             engine::Vec2 pos, float size, engine::Sprite sprite);
// How much a ScaledPicture of `size` units is scaled.
float TileScale(const engine::Sprite& sprite, float size);
// A text object; name it after its label key when it shows a caption (it is then localised each
// time its panel is shown), and after anything else when it shows a number.
engine::Text* Label(engine::World& w, engine::Object* parent, const std::string& name, const std::string& text,
                    engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size, int fontSize, engine::Color color,
                    bool bold = true, engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

// Keeps a card's contents where they were authored, less the room of its rows that are hidden:
// what stood below a hidden row moves up into its place and the card grows shorter, so that a
// row shown only sometimes (the settings' Home) leaves no gap when it is not.
class RowStack : public engine::ComponentOf<RowStack> {
public:
    std::vector<engine::Ref<engine::Object>> rows;  // the rows that may hide, top to bottom

    RowStack() = default;
    RowStack(const RowStack&) = default;
    void OnCloned(const engine::CloneMap& m) override;

protected:
    void OnEnable() override { Arrange(); }
    void Update() override { Arrange(); }

private:
    void Arrange();
    struct Placed {
        engine::Ref<engine::Object> child;
        float below = 0;  // the authored distance of its centre below the card's top
    };
    std::vector<Placed> placed_;
    float height_ = 0;  // the card's authored height
};

struct ButtonParts {
    engine::Object* root = nullptr;
    engine::Button* button = nullptr;
    engine::Image* image = nullptr;  // the button's face
    engine::Image* icon = nullptr;   // null when the button has none
    engine::Text* caption = nullptr; // null when the button has none
};
// A rounded button with a caption (its object named `captionKey`, localised) and an optional
// icon on its left. `handler` is "Class.Handler"; `onClick` is what the press calls.
ButtonParts WideButton(engine::World& w, engine::Object* parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 pos, engine::Vec2 size, engine::Color face, const std::string& captionKey,
                       const std::string& captionText, engine::Sprite icon, const std::string& handler,
                       std::function<void()> onClick);
// A round icon button.
ButtonParts RoundButton(engine::World& w, engine::Object* parent, const std::string& name, engine::Vec2 anchor,
                        engine::Vec2 pos, float diameter, engine::Color face, engine::Sprite icon,
                        const std::string& handler, std::function<void()> onClick);
// Binds a button to its handler: sets `handlerName` and adds `onClick`.
void Bind(engine::Button* b, const std::string& handler, std::function<void()> onClick);

// A full-size panel object under `parent` (stretched), hidden until shown.
engine::Object* PanelRoot(engine::World& w, engine::Object* parent, const std::string& name);
// A dialog frame on a panel root: the dim over everything (it takes the touches, so nothing
// beneath can be pressed) and a centred card. Returns the card.
engine::Object* DialogCard(engine::World& w, engine::Object* panel, engine::Vec2 size, engine::Vec2 pos = {0, 0});

// The clips of a panel's animator: in (AnimState 0) and out (AnimState 1).
enum class Clip { Fade, Pop, SlideUp };
// Adds an animator with the in and out clip of `kind` to `o` and returns it.
engine::Animator* AddSwitchAnim(engine::Object* o, Clip kind);
// Clip lengths in seconds.
inline constexpr float kInLength = 0.24f;
inline constexpr float kOutLength = 0.18f;

}  // namespace scene::kit
