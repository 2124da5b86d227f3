#include "scene/HowToPlayScene.h"

#include <cmath>

#include "scene/BoardPictures.h"
#include "scene/DailyScene.h"
#include "scene/PanelsKit.h"
#include "screens/HowToPlayPanel.h"

using namespace engine;
using namespace scene::kit;

namespace scene {

namespace {
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kRow = 128;
constexpr Color kPicture = Color::Rgb(0x2C3554);
constexpr Color kLane = Color::Rgb(0x3D4870);

Object* Picture(World& w, Object* parent, const std::string& name, Vec2 pos, Vec2 size, Sprite sp, Color c,
                float rotation = 0) {
    Object* o = kit::Rect(w, parent, name, kCentre, pos, size);
    AddImage(o, std::move(sp), c);
    o->SetLocalRotation(rotation);
    return o;
}

// A little numbered block, drawn with the board's own picture of its number (2, 4 or 8).
Object* Block(World& w, Object* parent, const std::string& num, Vec2 pos, float size = 40) {
    const std::size_t index = num == "8" ? 2 : num == "4" ? 1 : 0;
    const Sprite& tile = BlockPictures()[index];
    const float k = TileScale(tile, size);
    Object* b = ScaledPicture(w, parent, "block" + num, kCentre, pos, size, tile)->object();
    Label(w, b, "num" + num, num, kCentre, {0, 0}, {size / k, size / k}, static_cast<int>(std::lround(size * 0.55f / k)),
          Theme::Light);
    return b;
}

// One line of the page: the picture on the left, the rule on the right (named after its key).
Object* Row(World& w, Object* card, int i, const std::string& key, const std::string& english) {
    Object* row = kit::Rect(w, card, "Row" + std::to_string(i), {0.5f, 1}, {0, -170 - kRow * i}, {500, kRow - 12});
    Object* pic = Picture(w, row, "Picture", {-180, 0}, {130, kRow - 16}, Pictures::RoundedCard(), kPicture);
    Label(w, row, key, english, kCentre, {70, 0}, {340, kRow - 16}, 26, Theme::Ink, false, TextAnchor::MiddleLeft);
    return pic;
}
}  // namespace

HowToPlayPanel* BuildHowToPlay(World& w, Object* parent) {
    Object* root = PanelRoot(w, parent, "HowToPlayPanel");
    auto* anim = AddSwitchAnim(root, Clip::Pop);
    auto* panel = root->AddComponent<HowToPlayPanel>();  // the root stays hidden until shown
    panel->switchAnim = anim;
    // 900 units tall, so that the page fits a 3:4 screen (960 units) with a margin.
    Object* card = DialogCard(w, root, {580, 900});
    Label(w, card, "labHowToPlay", "How to Play", {0.5f, 1}, {0, -64}, {520, 64}, 46, Theme::Ink);

    // Tap: a finger over one of three lanes.
    Object* tap = Row(w, card, 0, "labHowTap", "Tap a lane to move the block there");
    for (int l = 0; l < 3; ++l)
        Picture(w, tap, "Lane" + std::to_string(l), {-36.0f + 36 * l, 0}, {30, 100}, Pictures::Square(), kLane);
    Block(w, tap, "8", {-36, 28}, 30);
    Picture(w, tap, "Finger", {40, -22}, {46, 46}, Pictures::IconHand(), Theme::Light);

    // Swipe left or right.
    Object* swipe = Row(w, card, 1, "labHowSwipe", "Swipe left or right to steer");
    Block(w, swipe, "4", {0, 0});
    Picture(w, swipe, "Left", {-44, 0}, {34, 34}, Pictures::IconArrow(), Theme::Gold, 180);
    Picture(w, swipe, "Right", {44, 0}, {34, 34}, Pictures::IconArrow(), Theme::Gold);

    // Swipe down.
    Object* drop = Row(w, card, 2, "labHowDrop", "Swipe down to drop fast");
    Block(w, drop, "2", {0, 28});
    Picture(w, drop, "Down", {0, -26}, {40, 40}, Pictures::IconArrow(), Theme::Gold, -90);

    // Equal numbers merge into their double.
    Object* merge = Row(w, card, 3, "labHowMerge", "Equal numbers merge into double");
    Block(w, merge, "2", {-40, 22}, 36);
    Block(w, merge, "2", {-40, -22}, 36);
    Picture(w, merge, "Into", {4, 0}, {30, 30}, Pictures::IconArrow(), Theme::Gold);
    Block(w, merge, "4", {42, 0}, 36);

    // A block left in the top row ends the game.
    Object* over = Row(w, card, 4, "labHowOver", "A block left in the top row ends the game");
    Picture(w, over, "TopRow", {0, 34}, {110, 30}, Pictures::Square(), Theme::Danger.WithAlpha(0.55f));
    const char* stack[] = {"2", "4", "8"};
    for (int r = 0; r < 3; ++r) Block(w, over, stack[r], {-30.0f, 34.0f - 32 * r}, 28);

    // The close control.
    Ref<HowToPlayPanel> ref(panel);
    WideButton(w, card, "GotItBtn", {0.5f, 0}, {0, 84}, {340, 100}, Theme::Primary, "labGotIt", "Got it!",
               Sprite{}, "HowToPlayPanel.OnGotIt", [ref] {
                   if (auto* p = ref.Get()) p->OnGotIt();
               });
    return panel;
}

}  // namespace scene
