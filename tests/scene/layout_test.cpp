// The game screen's layout at the three screen shapes the screen manager adapts to: 9:16 (the
// authored layout), 1:2 (tall) and 3:4 (wide), measured in screen pixels (origin bottom left).
#include "support/BootedApp.h"

namespace {

using engine::Object;
using engine::Vec2;

struct Shape {
    const char* name;
    int w, h;
};
const Shape kShapes[] = {{"9:16", 720, 1280}, {"1:2", 720, 1440}, {"3:4", 720, 960}};

using engine::Rect;

class LayoutTest : public support::BootedApp {
protected:
    void BootAt(const Shape& s) { Boot({.seed = 3, .screenWidth = s.w, .screenHeight = s.h, .storedUser = support::PastTutorial()}); }
    // The screen rect of a world sprite.
    Rect OnScreen(const Object* o) const {
        auto* sr = o->GetComponent<engine::SpriteRenderer>();
        engine::Vec2 half = sr->WorldSize() * 0.5f;
        engine::Vec3 c = o->position();
        engine::Camera* cam = app->world().mainCamera();
        Vec2 a = cam->WorldToScreenPoint({c.x - half.x, c.y - half.y, 0}).xy();
        Vec2 b = cam->WorldToScreenPoint({c.x + half.x, c.y + half.y, 0}).xy();
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // The screen rect of a UI object.
    static Rect OnScreenUi(const Object* o) {
        auto* rt = o->rectTransform();
        Rect r = rt->WorldRect();
        engine::Canvas* cv = rt->canvas();
        Vec2 a = cv->CanvasToScreen(r.Min()), b = cv->CanvasToScreen(r.Max());
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    static bool Inside(const Rect& in, const Rect& out, float margin) {
        return in.x >= out.x + margin && in.y >= out.y + margin && in.x + in.w <= out.x + out.w - margin &&
               in.y + in.h <= out.y + out.h - margin;
    }
};

// The preview's plate holds both preview slots, ends above the board's frame and starts below
// the score, whatever the screen's shape.
TEST_F(LayoutTest, ThePreviewPlateHoldsThePreviewBetweenTheScoreAndTheBoard) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        BootAt(s);
        GetPosition* gp = GetPosition::MyselfInstance;
        Object* board = gp->object();
        Object* plate = board->Find("NextPlate");
        ASSERT_NE(plate, nullptr);
        Rect p = OnScreen(plate);
        Rect frame = OnScreen(board->Find("BoardBacking"));
        for (Object* slot : {gp->nextBlock1.Get(), gp->nextBlock2.Get()})
            EXPECT_TRUE(Inside(OnScreen(slot), p, 2)) << slot->name() << " is not on the plate";
        EXPECT_GT(p.y, frame.y + frame.h + 2) << "the plate reaches into the board's frame";
        Rect top = OnScreenUi(UIManager::selfInstance->TopGO.Get());
        EXPECT_LT(p.y + p.h, top.y) << "the plate reaches into the score";
    }
}

// The tutorial's caption stands under the board, on the screen, whatever the screen's shape.
TEST_F(LayoutTest, TheTutorialsCaptionStandsUnderTheBoard) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        BootAt(s);
        Object* plate = UIManager::selfInstance->gamePanel->object()->Find("GuideCaptionPlate");
        ASSERT_NE(plate, nullptr);
        Rect p = OnScreenUi(plate);
        Rect frame = OnScreen(GetPosition::MyselfInstance->object()->Find("BoardBacking"));
        EXPECT_LE(p.y + p.h, frame.y - 6) << "the caption covers the board's bottom row";
        EXPECT_GE(p.y, 8);
        Rect fps = OnScreenUi(UIManager::selfInstance->gamePanel->text->object());
        EXPECT_TRUE(fps.y >= p.y + p.h || fps.x >= p.x + p.w || fps.x + fps.w <= p.x) << "the caption covers the frame rate";
    }
}

// The menu's row of logo blocks keeps clear of the daily reward button above it and of the
// title's letters below it (their tops stand about 0.4 of the font size above the title's
// middle).
TEST_F(LayoutTest, TheMenusLogoBlocksKeepClearOfTheDailyButtonAndTheTitle) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        BootAt(s);
        Object* menu = UIManager::selfInstance->meunPanel->object();
        Rect daily = OnScreenUi(menu->Find("DailyBtn"));
        Object* title = menu->Find("labTitle");
        Rect t = OnScreenUi(title);
        const float letterTop = t.y + t.h / 2 + 0.4f * title->GetComponent<engine::Text>()->fontSize;
        for (const char* n : {"LogoBlock2", "LogoBlock4", "LogoBlock8", "LogoBlock16"}) {
            Rect b = OnScreenUi(menu->Find(n));
            bool besideDaily = b.x >= daily.x + daily.w || b.x + b.w <= daily.x;
            EXPECT_TRUE(besideDaily || b.y + b.h <= daily.y - 6) << n << " runs into the daily reward button";
            EXPECT_GE(b.y, letterTop + 6) << n << " touches the title";
        }
    }
}

void Collect(Object* o, const std::string& name, std::vector<Object*>& out) {
    if (o->name() == name) out.push_back(o);
    for (auto& c : o->children()) Collect(c.get(), name, out);
}

// Every dialog's card fits a 3:4 screen (the shortest canvas, 960 units) with a margin, and
// the daily list's card stays below the star counter, which is drawn over it.
TEST_F(LayoutTest, EveryDialogFitsA34ScreenAndTheDailyListClearsTheStarCounter) {
    BootAt(kShapes[2]);
    engine::Canvas* canvas = UIManager::selfInstance->canvas.Get();
    ASSERT_NE(canvas, nullptr);
    const float height = canvas->Size().y;
    std::vector<Object*> cards;
    Collect(canvas->object(), "Card", cards);
    ASSERT_GE(cards.size(), 10u);
    for (Object* card : cards) {
        Rect r = card->rectTransform()->WorldRect();
        EXPECT_GE(r.y, 16) << card->parent()->name();
        EXPECT_LE(r.y + r.h, height - 16) << card->parent()->name();
    }
    Object* daily = canvas->object()->FindDeep("DailyPanel")->Find("Card");
    Object* counter = canvas->object()->FindDeep("StarBar");
    ASSERT_TRUE(daily && counter);
    Rect d = daily->rectTransform()->WorldRect(), c = counter->rectTransform()->WorldRect();
    EXPECT_LT(d.y + d.h, c.y) << "the star counter covers the daily list's title";
}

}  // namespace
