#include "scene/TutorialHints.h"

#include "board/BlockGuide.h"
#include "board/GameMain.h"
#include "board/GuideCaption.h"
#include "scene/PanelsKit.h"
#include "scene/TutorialPictures.h"
#include "screens/GamePanel.h"

namespace scene {

using engine::Color;
using engine::Object;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kHandSize = 1.35f;
constexpr float kArrowSize = 1.2f;
constexpr Color kHintColour = Color(1, 1, 1, 0.95f);

engine::SpriteRenderer* Sprite(Object* o, engine::Sprite s, Vec2 size, int order, Color c = kHintColour) {
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite = std::move(s);
    sr->size = size;
    sr->sortingOrder = order;
    sr->color = c;
    return sr;
}

// A hand whose origin is the fingertip: the finger picture is shifted so that its tip (at
// (40, 12) of its 96 grid) sits on the object's position, and a ring marks the touch.
Object* Hand(engine::World& w, Object* parent, const char* name, Vec3 at) {
    Object* o = w.CreateObject(name, parent);
    o->SetLocalPosition(at);
    Object* ring = w.CreateObject("Touch", o);
    Sprite(ring, tutorial::Pictures::Touch(), {0.7f, 0.7f}, kGuideHintOrder - 1, Color(1, 1, 1, 0.55f));
    Object* finger = w.CreateObject("Finger", o);
    finger->SetLocalPosition({kHandSize * 8 / 96, -kHandSize * 36 / 96, 0});
    Sprite(finger, tutorial::Pictures::Finger(), {kHandSize, kHandSize}, kGuideHintOrder);
    o->SetActive(false);
    return o;
}

Object* Arrow(engine::World& w, Object* parent, const char* name, Vec3 at, float degrees) {
    Object* o = w.CreateObject(name, parent);
    o->SetLocalPosition(at);
    o->SetLocalRotation(degrees);
    Sprite(o, tutorial::Pictures::Arrow(), {kArrowSize, kArrowSize}, kGuideHintOrder, Color(1, 0.86f, 0.36f, 0.95f));
    o->SetActive(false);
    return o;
}

void Replace(Ref<Object>& field, Object* made) {
    Object* old = field.Get();
    field = Ref<Object>(made);
    if (old && old != made && old->world()) old->world()->DestroyImmediate(old);
}

// Lays a mask over lanes [lane0, lane1] and rows [row0, row1] in its parent's frame (the board
// frame).
void PlaceMask(Object* mask, int lane0, int lane1, int row0, int row1) {
    if (!mask) return;
    const float pitch = 1.3f;
    float left = -3.25f + pitch * lane0 - pitch / 2, right = -3.25f + pitch * lane1 + pitch / 2;
    float top = 4.55f - pitch * row0 + pitch / 2, bottom = 4.55f - pitch * row1 - pitch / 2;
    mask->SetLocalPosition({(left + right) / 2, (top + bottom) / 2, 0});
    if (auto* sr = mask->GetComponent<engine::SpriteRenderer>()) sr->size = {right - left, top - bottom};
}

}  // namespace

void BuildGuideHints(engine::World& w, GamePanel* gp, GameMain* gm) {
    if (gm) {
        // Step 2 dims the lanes right of lane 3 and everything of lane 3 below the tutorial
        // block, which stays in sight; the other masks are as the board lays them out.
        PlaceMask(gm->rightMaskBlock2Go.Get(), 4, 5, 0, 0);
        PlaceMask(gm->rightMask3Go.Get(), 3, 5, 1, 7);
        // The mask over the in-game panel covers its controls at the top of the screen, not
        // the board under it.
        if (auto* m = gm->MaskGamePanel.Get())
            if (auto* rt = m->object()->rectTransform()) {
                rt->anchorMin = {0, 1};
                rt->anchorMax = {1, 1};
                rt->pivot = {0.5f, 1};
                rt->sizeDelta = {0, 270};
                rt->SetAnchoredPosition({0, 0});
            }
    }
    if (!gp) return;

    Object* root = w.CreateObject("GuideHints");
    const Vec3 left = BlockGuide::HandLeftTarget(), right = BlockGuide::HandRightTarget();
    const Vec3 down = BlockGuide::HandDownTarget(), insert = BlockGuide::HandInsertTarget();
    const float arrowLift = 1.05f;

    // Step 0: swipe left; step 1: swipe right. Each hand starts where the other ends.
    Replace(gp->Hand, Hand(w, root, "Hand", {right.x, left.y, 0}));
    Replace(gp->Arrow, Arrow(w, root, "Arrow", {(left.x + right.x) / 2, left.y + arrowLift, 0}, 180));
    Replace(gp->Hand1, Hand(w, root, "Hand1", {left.x, right.y, 0}));
    Replace(gp->Arrow1, Arrow(w, root, "Arrow1", {(left.x + right.x) / 2, right.y + arrowLift, 0}, 0));

    // Step 2: tap lane 2. The hand stands on lane 2, in the board's own frame.
    Object* boardRoot = gm && gm->BlockPar ? gm->BlockPar->parent() : nullptr;
    Object* tapHand = Hand(w, boardRoot ? boardRoot : root, "Hand2", {-0.65f, 0.65f, 0});
    Replace(gp->Hand2, tapHand);

    // Step 3: swipe down, from three rows above the hand's end. The arrow points down from
    // under the tutorial block, in its lane (lane 2, held in row 0), in the board's own frame.
    Replace(gp->Hand3, Hand(w, root, "Hand3", {down.x, down.y + 3.2f, 0}));
    const Vec3 underTheBlock{-0.65f, 4.55f - 1.3f * 1.5f, 0};
    Replace(gp->Arrow3, Arrow(w, boardRoot ? boardRoot : root, "Arrow3", underTheBlock, -90));

    // Step 5: swipe right into the column.
    Replace(gp->Hand4, Hand(w, root, "Hand4", {insert.x - 1.3f, insert.y, 0}));
    Replace(gp->Arrow4, Arrow(w, root, "Arrow4", {insert.x - 0.65f, insert.y + arrowLift, 0}, 0));

    // What the step asks for, on a plate under the board (its own object on the in-game panel,
    // beside the panel's controls; the panel's mask does not cover it). Low enough to stay under
    // the board on a 3:4 screen, whose board ends 121 units above the bottom.
    Object* plate = kit::Rect(w, gp->object(), "GuideCaptionPlate", {0.5f, 0}, {0, 60}, {620, 84});
    kit::AddImage(plate, kit::Pictures::Pill(), Color(0, 0, 0, 0.45f));
    engine::Text* line = kit::Label(w, plate, "GuideCaptionText", "", {0.5f, 0.5f}, {0, 0}, {580, 80}, 30,
                                    kit::Theme::Light);
    plate->SetActive(false);
    auto* caption = gp->object()->AddComponent<GuideCaption>();
    caption->text = line;
    caption->backing = plate;
}

}  // namespace scene
