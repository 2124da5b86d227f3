/*
 * Drives the UI with scripted touches and checks clicks, layout, panel animation and scrolling,
 * then the camera's mapping and the order of drawing. Input goes in one frame at a time:
 * SetNextInput gives the pointer for the coming frame, StepFixed plays that frame, and the
 * counters behind the buttons or the state of the components tell the result. Touches are in
 * screen pixels and layout is in canvas units, two to a pixel at Scene's screen size, with y
 * growing upwards in both.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {
struct Scene {
    World w;
    Canvas* canvas = nullptr;
    Scene() {
        w.SetScreenSize(360, 640);  // half the design width: 2 canvas units a pixel
        Object* c = w.CreateObject("Canvas");
        c->AddComponent<RectTransform>();
        canvas = c->AddComponent<Canvas>();
    }
    // A null parent puts the button straight on the canvas. Anchor and pivot are both the
    // lower-left corner, so pos is where the button's own lower-left corner lies in its parent.
    // The counter is held by address and must outlive the clicks.
    Button* AddButton(const std::string& name, Object* parent, Vec2 pos, Vec2 size, int* counter) {
        Object* o = w.CreateObject(name, parent ? parent : canvas->object());
        o->AddComponent<RectTransform>()->Set({0, 0}, pos, size, {0, 0});
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick.Add([counter] { (*counter)++; });
        return b;
    }
    // Press and release take a frame each, so a tap moves the clock on by two frames; the test of
    // newly shown controls counts on that.
    void Tap(Vec2 screen) {
        w.SetNextInput(PointerScript::Down(screen));
        w.StepFixed();
        w.SetNextInput(PointerScript::Up(screen));
        w.StepFixed();
    }
};
}  // namespace

TEST(UI, ClickReachesOnlyTheTopControl) {
    Scene s;
    int below = 0, above = 0, aside = 0;
    // The two squares run from 100 to 300 and from 150 to 350, and the one made later lies on top.
    // They exist before the first frame, so they take presses at once.
    s.AddButton("below", nullptr, {100, 100}, {200, 200}, &below);
    Button* top = s.AddButton("above", nullptr, {150, 150}, {200, 200}, &above);
    s.AddButton("aside", nullptr, {500, 900}, {100, 100}, &aside);
    s.Tap({100, 100});  // canvas (200, 200): under both
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    s.Tap({60, 60});  // canvas (120, 120): only the lower one
    EXPECT_EQ(below, 1);
    top->object()->SetActive(false);
    s.Tap({100, 100});
    EXPECT_EQ(below, 2) << "a hidden control takes nothing";
    EXPECT_EQ(aside, 0);
}

TEST(UI, PressMovedOffTheControlIsNoClick) {
    Scene s;
    int n = 0;
    s.AddButton("b", nullptr, {0, 0}, {100, 100}, &n);
    s.w.SetNextInput(PointerScript::Down({20, 20}));
    s.w.StepFixed();
    // Pixel 20 is canvas 40, inside the 100 x 100 button; pixel 300 is canvas 600, well outside
    // it, so the release there must not count.
    s.w.SetNextInput(PointerScript::Move({20, 20}, {300, 300}));
    s.w.StepFixed();
    s.w.SetNextInput(PointerScript::Up({300, 300}));
    s.w.StepFixed();
    EXPECT_EQ(n, 0);
}

TEST(UI, LayoutFollowsAnchorsAndScale) {
    Scene s;
    Object* panel = s.w.CreateObject("panel", s.canvas->object());
    auto* pr = panel->AddComponent<RectTransform>();
    pr->Stretch(20, 40, 20, 40);
    Object* item = s.w.CreateObject("item", panel);
    auto* ir = item->AddComponent<RectTransform>();
    // Anchor and pitot are at the top right: the panel's corner is (700, 1240), the offset brings
    // the item's corner to (690, 1230), and its size of 100 x 50 puts the origin at (590, 1180).
    ir->Set({1, 1}, {-10, -10}, {100, 50}, {1, 1});
    EXPECT_EQ(s.canvas->Size(), Vec2(720, 1280));
    EXPECT_EQ(pr->WorldRect(), Rect(20, 40, 680, 1200));
    EXPECT_EQ(ir->WorldRect(), Rect(590, 1180, 100, 50));
    panel->SetLocalScale({0.5f, 0.5f, 1});
    Rect r = ir->WorldRect();
    EXPECT_FLOAT_EQ(r.w, 50);
    // The panel shrinks about its centre, x 360. The item's right edge is 670 from the panel's
    // left edge, so 330 right of the centre; that halves to 165 and gives 525.
    EXPECT_FLOAT_EQ(r.x + r.w, 360 + (670 - 340) * 0.5f);
    ir->SetWorldPivot({100, 100, 0});
    EXPECT_NEAR(item->position().x, 100, 1e-3);
    EXPECT_NEAR(item->position().y, 100, 1e-3);
}

TEST(UI, AnimatorPlaysStatesAndReportsLengths) {
    Scene s;
    Object* p = s.w.CreateObject("panel", s.canvas->object());
    p->AddComponent<RectTransform>();
    auto* a = p->AddComponent<Animator>();
    std::vector<std::string> ends;
    a->onClipEnd.Add([&](const std::string& n) { ends.push_back(n); });
    a->states[0] = AnimClip{"in", 0.25f, true, {0.8f, 0.8f, 1}, {1, 1, 1}};
    a->states[1] = AnimClip{"out", 0.2f, true, {1, 1, 1}, {0.5f, 0.5f, 1}};
    p->SetActive(false);
    p->SetActive(true);  // enabling restarts at the default state
    EXPECT_EQ(a->CurrentStateName(), "in");
    EXPECT_FLOAT_EQ(a->GetCurrentStateLength(), 0.25f);
    s.w.SetTimeScale(0);  // panels animate in real time
    // 15 frames are the clip's 0.25 s in real time; on game time, stopped by the scale of 0, the
    // clip would not end.
    s.w.StepFixed(15);
    EXPECT_EQ(ends, (std::vector<std::string>{"in"}));
    a->SetInteger("AnimState", 1);
    EXPECT_FLOAT_EQ(a->GetCurrentStateLength(), 0.2f);
    s.w.StepFixed(12);
    EXPECT_EQ(ends.back(), "out");
    EXPECT_FLOAT_EQ(p->localScale().x, 0.5f);
}

TEST(UI, ScrollRectDragsAndSettlesWithinBounds) {
    Scene s;
    Object* view = s.w.CreateObject("view", s.canvas->object());
    view->AddComponent<RectTransform>()->Set({0, 0}, {0, 0}, {400, 400}, {0, 0});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    auto* sr = view->AddComponent<ScrollRect>();
    Object* content = s.w.CreateObject("content", view);
    auto* cr = content->AddComponent<RectTransform>();
    // The content hangs from the view's top edge, 1000 tall in a view of 400, so its offset runs
    // from 0 at the top to 600 at the bottom, and normalized y is 1 at the top.
    cr->Set({0, 1}, {0, 0}, {400, 1000}, {0, 1});
    sr->content = Ref<RectTransform>(cr);
    EXPECT_NEAR(sr->normalizedPosition().y, 1, 1e-4);
    // Drag up by 100 px = 200 canvas units.
    s.w.SetNextInput(PointerScript::Down({100, 100}));
    s.w.StepFixed();
    for (int i = 1; i <= 10; ++i) {
        s.w.SetNextInput(PointerScript::Move({100, 100.0f + (i - 1) * 10}, {100, 100.0f + i * 10}));
        s.w.StepFixed();
    }
    s.w.SetNextInput(PointerScript::Up({100, 200}));
    s.w.StepFixed();
    EXPECT_GT(cr->anchoredPosition().y, 199);
    s.w.StepFixed(300);
    float y = cr->anchoredPosition().y;
    EXPECT_GE(y, 0);
    EXPECT_LE(y, 600.5f) << "inertia stops within the content's bounds";
    // Drag down past the top: it springs back to the top.
    s.w.SetNextInput(PointerScript::Down({100, 190}));
    // Pixel 190 is canvas 380, still inside the view of 400. The drag of 400 px is 800 units, more
    // than the 600 the offset can rest at, so it passes the top wherever the inertia stopped.
    s.w.StepFixed();
    for (int i = 1; i <= 20; ++i) {
        s.w.SetNextInput(PointerScript::Move({100, 190.0f - (i - 1) * 20}, {100, 190.0f - i * 20}));
        s.w.StepFixed();
    }
    EXPECT_LT(cr->anchoredPosition().y, 0) << "pulled past the top";
    s.w.SetNextInput(PointerScript::Up({100, -210}));
    s.w.StepFixed();
    s.w.StepFixed(120);
    EXPECT_NEAR(cr->anchoredPosition().y, 0, 0.6);
}

TEST(Camera, ScreenAndWorldRoundTrip) {
    World w;
    w.SetScreenSize(720, 1280);
    Object* co = w.CreateObject("Main Camera");
    auto* cam = co->AddComponent<Camera>();
    cam->orthographicSize = 8;
    EXPECT_EQ(w.mainCamera(), cam);
    Vec3 centre = cam->ScreenToWorldPoint({360, 640, 0});
    EXPECT_NEAR(centre.x, 0, 1e-5);
    EXPECT_NEAR(centre.y, 0, 1e-5);
    Vec3 top = cam->ScreenToWorldPoint({720, 1280, 0});
    // orthographicSize is half the view's height: 1280 px cover 16 units, 80 px a unit, so half
    // the width of 720 is 4.5 units.
    EXPECT_NEAR(top.y, 8, 1e-5);
    EXPECT_NEAR(top.x, 4.5, 1e-5);
    Vec3 back = cam->WorldToScreenPoint({1.3f, -2.6f, 0});
    Vec3 again = cam->ScreenToWorldPoint(back);
    EXPECT_NEAR(again.x, 1.3, 1e-4);
    EXPECT_NEAR(again.y, -2.6, 1e-4);
}

TEST(DrawList, WorldSpritesSortByOrderAndCanvasDrawsOver) {
    World w;
    w.SetScreenSize(720, 1280);
    w.CreateObject("cam")->AddComponent<Camera>()->orthographicSize = 6.4f;  // 100 px a unit
    Object* a = w.CreateObject("a");
    auto* ra = a->AddComponent<SpriteRenderer>();
    ra->sortingOrder = 2;
    ra->size = {1, 1};
    Object* b = w.CreateObject("b");
    b->SetLocalPosition({1, 1, 0});
    auto* rb = b->AddComponent<SpriteRenderer>();
    rb->size = {1, 1};
    Object* c = w.CreateObject("Canvas");
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    Object* img = w.CreateObject("img", c);
    img->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0, 0}, {100, 100});
    img->AddComponent<Image>();
    DrawList dl;
    BuildDrawList(w, dl);
    ASSERT_EQ(dl.items.size(), 3u);
    // a was made first, but its sortingOrder of 2 places it after b.
    EXPECT_EQ(dl.items[0].owner, b);
    EXPECT_EQ(dl.items[1].owner, a);
    EXPECT_EQ(dl.items[2].owner, img);
    // b at (1, 1) is 100 px right of and above the centre (360, 640): x is 460, and y is 740 from
    // the bottom, which is 1280 - 740 = 540 from the top.
    EXPECT_NEAR(dl.items[0].center.x, 460, 1e-3);
    EXPECT_NEAR(dl.items[0].center.y, 540, 1e-3) << "top-left origin for the backend";
    EXPECT_NEAR(dl.items[0].size.x, 100, 1e-3);
}

// A control that has just appeared takes no press for its first 0.3 s of real time: a press that
// began before it appeared, or one of its first 0.3 s (a late click, the second click of a double
// click), goes by without a click and without reaching what lies under the control; the ones
// after do work. A control there from the first frame takes presses at once.
TEST(UI, AControlThatHasJustAppearedLetsItsFirstPressesGo) {
    Scene s;
    int first = 0, dialog = 0;
    s.AddButton("first", nullptr, {0, 0}, {100, 100}, &first);
    s.Tap({20, 20});
    EXPECT_EQ(first, 1) << "a control of the first frame waits for nothing";

    Object* panel = s.w.CreateObject("Dialog", s.canvas->object());
    panel->AddComponent<RectTransform>()->Stretch();
    // The panel is hidden before the button is added, so the button first appears when the panel
    // is shown.
    panel->SetActive(false);
    Button* b = s.AddButton("star", panel, {0, 0}, {100, 100}, &dialog);
    // A press goes down on the first control; the dialog appears before it comes up.
    s.w.SetNextInput(PointerScript::Down({20, 20}));
    s.w.StepFixed();
    panel->SetActive(true);
    s.w.SetNextInput(PointerScript::Up({20, 20}));
    s.w.StepFixed();
    // The press began on the first button and ended over the dialog's: one is covered at the
    // release, the other was not there at the start, so neither counts a click.
    EXPECT_EQ(dialog, 0);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(b->Settled());
    // Presses within its first 0.3 s.
    for (int frame = 2; frame + 2 <= static_cast<int>(Button::kSettleSeconds * 60); frame += 2) {
        // 0.3 s is 18 frames. The release above used one and the loop makes eight taps of two
        // frames, 17 in all, so the two steps after the loop pass the limit.
        s.Tap({20, 20});
        EXPECT_TRUE(s.w.ui().pressTaken()) << "the press is the UI's, not the world's";
    }
    EXPECT_EQ(dialog, 0);
    EXPECT_EQ(first, 1) << "nor does it reach what the dialog covers";
    s.w.StepFixed();
    s.w.StepFixed();
    EXPECT_TRUE(b->Settled());
    s.Tap({20, 20});
    EXPECT_EQ(dialog, 1);
    // Shown again later, it waits again.
    panel->SetActive(false);
    s.w.StepFixed();
    panel->SetActive(true);
    s.Tap({20, 20});
    EXPECT_EQ(dialog, 1);
}
