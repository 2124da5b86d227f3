/*
 * Puts a self-contained test scene into a World and keeps it moving. Build creates the camera, the
 * board with its resting blocks and the canvas, and hands back the one block that moves. After
 * that two components work in their per-frame Update: Faller turns touches and elapsed time into a
 * lane and a row and slides its object there, and Spinner drains the ring. MakeBlock, Build and
 * Faller each compute a cell's centre with the same numbers, so a change to the grid has to be
 * made in all three.
 */
#pragma once
// A small scene of the window app's own, for trying the backend while the game scene is not
// there: a board of 8 × 6 cells with a few numbered blocks (one falling, steered by the arrow
// keys through the same swipes a finger makes), world and UI texts in Latin, Cyrillic and CJK,
// a button that reacts when pressed and a radial countdown ring.
#include <cmath>
#include <string>

#include "engine/Engine.h"

namespace demo {

using namespace engine;

// Picks the colour by the power of two: i counts the doublings from 2 up to n, so 2 gives entry 0
// and 64 gives entry 5. The limit of 12 is the last of the 13 entries, shared by 8192 and anything
// larger.
inline Color BlockColor(int n) {
    static const int colors[] = {0xEEE4DA, 0xEDE0C8, 0xF2B179, 0xF59563, 0xF67C5F, 0xF65E3B,
                                 0xEDCF72, 0xEDCC61, 0xEDC850, 0xEDC53F, 0xEDC22E, 0x3C3A32, 0x5B4F9A};
    int i = 0;
    while ((2 << i) < n && i < 12) ++i;
    return Color::Rgb(colors[i]);
}

// Steers the falling block: it drops a row every half second, a left or right swipe moves it a
// lane, a down swipe drops it to the bottom.
class Faller : public ComponentOf<Faller> {
public:
    int lane = 2, row = 0;
    float wait = 0;
    bool fast = false;
    Vec2 downAt;
    bool down = false;

protected:
    void Update() override {
        const InputSnapshot& in = Input::Current();
        Camera* cam = world()->mainCamera();
        if (!in.touches.empty() && cam) {
            const Touch& t = in.touches.front();
            Vec3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
            if (t.phase == TouchPhase::Began) {
                downAt = p.xy();
                down = true;
            } else if ((t.phase == TouchPhase::Ended) && down) {
                down = false;
                Vec2 d = p.xy() - downAt;
                // The longer axis decides the gesture, and a stroke of 0.15 units or less counts
                // as none. A stroke of (0.4, -0.2) is a step to the right, one of (0.1, -0.6) a
                // drop.
                if (std::fabs(d.x) > std::fabs(d.y) && std::fabs(d.x) > 0.15f)
                    lane = std::clamp(lane + (d.x > 0 ? 1 : -1), 0, 5);
                else if (d.y < -0.15f)
                    fast = true;
            }
        }
        wait += Time::deltaTime();
        if (wait >= (fast ? 0.03f : 0.5f)) {
            wait = 0;
            // Row 5 is the last one; the next step wraps to row 0, and the wrap also ends a fast
            // drop, so the next fall starts at the slow pace.
            row = row >= 5 ? 0 : row + 1;
            if (row == 0) fast = false;
        }
        Vec3 target{-3.25f + 1.3f * lane, 4.55f - 1.3f * row, 0};
        Vec3 now = object()->localPosition();
        // Covers a share of the remaining way each frame, about 0.3 at 60 frames a second. The cap
        // at 1 makes a frame longer than 1/18 s land on the target instead of passing it.
        object()->SetLocalPosition(Vec3::Lerp(now, target, std::min(1.0f, Time::deltaTime() * 18)));
    }
};

class Spinner : public ComponentOf<Spinner> {
protected:
    // Drains a full ring in five seconds, then fills it again; an object without an Image is left
    // alone.
    void Update() override {
        if (auto* im = object()->GetComponent<Image>()) {
            im->fillAmount -= Time::deltaTime() * 0.2f;
            if (im->fillAmount <= 0) im->fillAmount = 1;
        }
    }
};

struct Scene {
    Object* falling = nullptr;
};

inline Object* MakeBlock(World& w, Object* parent, int n, int row, int lane, const Sprite& pic) {
    Object* b = w.CreateObject("Block" + std::to_string(n), parent);
    b->SetLocalPosition({-3.25f + 1.3f * lane, 4.55f - 1.3f * row, 0});
    auto* sr = b->AddComponent<SpriteRenderer>();
    sr->sprite = pic;
    sr->color = BlockColor(n);
    sr->size = {1.22f, 1.22f};
    sr->sortingOrder = 2;
    Object* label = w.CreateObject("Label", b);
    auto* tm = label->AddComponent<TextMesh>();
    tm->text = std::to_string(n);
    tm->fontSize = n >= 1024 ? 30 : n >= 128 ? 38 : 46;
    tm->characterSize = 0.011f;
    tm->color = n <= 4 ? Color::Rgb(0x776E65) : Color::White();
    tm->sortingOrder = 3;
    return b;
}

inline Scene Build(World& w) {
    Scene s;
    Object* camObj = w.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 8.5f;
    cam->backgroundColor = Color::Rgb(0xFAF8EF);
    Sprite cell = sprites::RoundedRect("cell", 64, 64, 10);
    Sprite pic = sprites::RoundedRect("block", 128, 128, 18);

    Object* board = w.CreateObject("Board");
    board->SetLocalPosition({0, -1, 0});
    Object* bg = w.CreateObject("BoardBg", board);
    bg->SetLocalPosition({0, 0, 0});
    auto* bgr = bg->AddComponent<SpriteRenderer>();
    bgr->sprite = cell;
    bgr->color = Color::Rgb(0xBBADA0);
    // The cells span 7.72 by 10.32 units (six lanes and eight rows 1.3 apart, each cell 1.22
    // wide), which leaves a rim of 0.14 all round.
    bgr->size = {8.0f, 10.6f};
    for (int r = 0; r < 8; ++r)
        for (int l = 0; l < 6; ++l) {
            Object* c = w.CreateObject("Cell", board);
            c->SetLocalPosition({-3.25f + 1.3f * l, 4.55f - 1.3f * r, 0});
            auto* sr = c->AddComponent<SpriteRenderer>();
            sr->sprite = cell;
            sr->color = r == 0 ? Color::Rgb(0xCDC1B4, 0.55f) : Color::Rgb(0xCDC1B4);
            sr->size = {1.22f, 1.22f};
            sr->sortingOrder = 1;
        }
    // Filled lane by lane from the bottom, doubling each time: lane 0 gets 2, 4 and 8, lane 1 gets
    // 16, 32 and 64. After 16384 it starts at 2 again.
    int n = 2;
    for (int l = 0; l < 6; ++l)
        for (int r = 7; r >= 5; --r) {
            if ((l + r) % 4 == 0 && r == 5) continue;
            MakeBlock(w, board, n, r, l, pic);
            n = n >= 16384 ? 2 : n * 2;
        }
    s.falling = MakeBlock(w, board, 64, 0, 2, pic);
    s.falling->AddComponent<Faller>();

    Object* cv = w.CreateObject("Canvas");
    cv->AddComponent<RectTransform>();
    cv->AddComponent<Canvas>();
    Object* title = w.CreateObject("Title", cv);
    title->AddComponent<RectTransform>()->Set({0.5f, 1}, {0, -90}, {680, 90});
    auto* tt = title->AddComponent<Text>();
    tt->text = "Qorb Block  ·  Блоки  ·  合并方块";
    tt->fontSize = 44;
    tt->bold = true;
    tt->color = Color::Rgb(0x776E65);
    Object* sub = w.CreateObject("Sub", cv);
    sub->AddComponent<RectTransform>()->Set({0.5f, 1}, {0, -175}, {640, 80});
    auto* st = sub->AddComponent<Text>();
    st->text = "Swipe or use the arrow keys: a long line that wraps in the box, 長い行も折り返す。";
    st->fontSize = 24;
    st->color = Color::Rgb(0x8F7A66);

    Object* btn = w.CreateObject("Button", cv);
    btn->AddComponent<RectTransform>()->Set({0.5f, 0}, {-120, 90}, {300, 96});
    auto* bi = btn->AddComponent<Image>();
    bi->sprite = sprites::RoundedRect("button", 64, 64, 20);
    bi->color = Color::Rgb(0x8F7A66);
    auto* b = btn->AddComponent<Button>();
    b->handlerName = "Demo.OnPress";
    Object* bl = w.CreateObject("Text", btn);
    bl->AddComponent<RectTransform>()->Stretch();
    auto* blt = bl->AddComponent<Text>();
    blt->text = "Press me";
    blt->fontSize = 34;
    blt->bold = true;
    // The lambda holds a plain pointer to the caption, a child of the button, and the text itself
    // is the only record of the toggle.
    b->onClick.Add([blt] { blt->text = blt->text == "Press me" ? "Pressed!" : "Press me"; });

    Object* ring = w.CreateObject("Ring", cv);
    ring->AddComponent<RectTransform>()->Set({0.5f, 0}, {170, 90}, {96, 96});
    auto* ri = ring->AddComponent<Image>();
    ri->sprite = sprites::Ring("ring", 96, 14);
    ri->color = Color::Rgb(0xF65E3B);
    ri->fillMethod = FillMethod::Radial360;
    ring->AddComponent<Spinner>();
    return s;
}

}  // namespace demo
