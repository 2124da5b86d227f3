// What the screens show, checked where a fault is a matter of geometry or colour: which picture a
// block is drawn with, what stands over what in the frame's draw list, and where a hint points.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "board/BlockGuide.h"
#include "scene/BigNumDialog.h"
#include "scene/HammerDialog.h"
#include "screens/BigNumPanel.h"
#include "screens/HammerPanel.h"
#include "support/Boards.h"
#include "support/BootedApp.h"

namespace {

using engine::Object;
using support::Cell;

class LookTest : public support::BootedApp {
protected:
    // Past the tutorial, with the saved board `cells` and `more`'s edits of the record.
    void BootWith(std::vector<BlockInfo> cells = {}, support::Record more = {}) {
        Boot({.seed = 12345, .storedUser = support::Saved(6, std::move(cells), std::move(more))});
    }
    void Play() {
        TapToStart();
        app->RunFor(0.6);
    }
    Object* Find(const std::string& path) {
        Object* o = ui()->canvas->object()->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // The board's picture of a number.
    static engine::Sprite BoardPicture(int n) { return GetPosition::MyselfInstance->NumSprite.at(n); }
    // Positions in the frame's draw list of the items an object (or anything under it) draws.
    std::vector<std::size_t> DrawnAt(const Object* o) {
        engine::DrawList list;
        engine::BuildDrawList(app->world(), list);
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < list.items.size(); ++i)
            for (const Object* up = list.items[i].owner; up; up = up->parent())
                if (up == o) {
                    at.push_back(i);
                    break;
                }
        return at;
    }
};

// A block off the board is drawn with the board's own picture of its number, untinted, so that
// a 64 looks like the 64 on the board wherever it appears.
struct Drawn {
    const char* where;  // path under the canvas
    int number;
};
void PrintTo(const Drawn& d, std::ostream* os) { *os << d.where << " shows " << d.number; }

class BoardPalette : public LookTest, public ::testing::WithParamInterface<Drawn> {};

TEST_P(BoardPalette, BlocksOffTheBoardUseTheBoardsPictures) {
    BootWith();
    Object* o = Find(GetParam().where);
    ASSERT_NE(o, nullptr);
    auto* image = o->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, BoardPicture(GetParam().number));
    EXPECT_EQ(image->color, engine::Color::White());
}

const Drawn kDrawn[] = {
    {"MenuPanel/LogoBlock2", 2},
    {"MenuPanel/LogoBlock4", 4},
    {"MenuPanel/LogoBlock8", 8},
    {"MenuPanel/LogoBlock16", 16},
    {"HowToPlayPanel/Card/Row0/Picture/block8", 8},
    {"HowToPlayPanel/Card/Row1/Picture/block4", 4},
    {"HowToPlayPanel/Card/Row2/Picture/block2", 2},
    {"HowToPlayPanel/Card/Row3/Picture/block4", 4},
};
INSTANTIATE_TEST_SUITE_P(Screens, BoardPalette, ::testing::ValuesIn(kDrawn),
                         [](const ::testing::TestParamInfo<Drawn>& i) {
                             std::string n = i.param.where;
                             for (char& c : n)
                                 if (c == '/') c = '_';
                             return n;
                         });

// The milestone dialog: the number on its own picture, the celebration behind the title and the
// controls, and the placeholder showing the next number to reach with the score and the best.
TEST_F(LookTest, TheMilestoneShowsItsNumberUntintedUnderTheTitleAndTheNextGoal) {
    BootWith({Cell(7, 0, "32"), Cell(7, 1, "32")}, [](GameUser& u) {
        u.curMaxNum = 32;
        u.bestRecord = 900;
    });
    Play();
    BigNumPanel* dialog = ui()->bigNumPanel.Get();
    ASSERT_TRUE(app->RunUntil([&] { return Shown(dialog->object()); }, 3.0));
    app->RunFor(0.5);  // the confetti are in the air

    EXPECT_EQ(dialog->BlockImage->sprite, BoardPicture(64));
    EXPECT_EQ(dialog->BlockImage->color, engine::Color::White());

    Object* confetti = GameMain::main->Texiao.Get();
    std::vector<std::size_t> behind = DrawnAt(confetti);
    ASSERT_FALSE(behind.empty());
    for (const char* over : {"BigNumPanel/Card/labBigNumTitle", "BigNumPanel/Card/labBigNumAsk",
                             "BigNumPanel/Card/BlockImage", "BigNumPanel/Card/ContinueBtn", "BigNumPanel/Card/nativeBg"}) {
        std::vector<std::size_t> at = DrawnAt(Find(over));
        ASSERT_FALSE(at.empty()) << over;
        EXPECT_GT(at.front(), behind.back()) << over << " is drawn under the celebration";
    }

    auto* goal = dialog->nativeBg->object()->GetComponent<scene::MilestoneGoal>();
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->nextText->text, "128");
    EXPECT_EQ(goal->nextImage->sprite, BoardPicture(128));
    EXPECT_EQ(goal->scoreText->text, std::to_string(GameUser::Instance()->MyScorce));
    EXPECT_EQ(goal->bestText->text, "900");
}

TEST_F(LookTest, PastTheLastPictureTheNextGoalSharesIt) {
    BootWith({Cell(7, 0, "8192"), Cell(7, 1, "8192")}, [](GameUser& u) { u.curMaxNum = 8192; });
    Play();
    BigNumPanel* dialog = ui()->bigNumPanel.Get();
    ASSERT_TRUE(app->RunUntil([&] { return Shown(dialog->object()); }, 3.0));
    auto* goal = dialog->nativeBg->object()->GetComponent<scene::MilestoneGoal>();
    EXPECT_EQ(dialog->BlockText->text, "16384");
    EXPECT_EQ(goal->nextText->text, "32768");
    EXPECT_EQ(goal->nextImage->sprite, GetPosition::MyselfInstance->numSprite.back());
    EXPECT_EQ(goal->bestText->text, std::to_string(GameUser::Instance()->MyScorce));  // the score beats the best
    // Five digits take a smaller font than four, on the dialog's tile and on the next one's.
    app->Step();
    EXPECT_LT(dialog->BlockText->fontSize, goal->numberFont);
    EXPECT_LT(goal->nextText->fontSize, goal->nextFont);
}

// While the hammer recharges its time left shows once in the dialog (the badge's seconds; the
// greyed use control keeps its own caption) and on the in-game hammer button, which greys too;
// once it is ready again both look as before.
TEST_F(LookTest, TheHammersCooldownShowsOnceInTheDialogAndOnTheButton) {
    BootWith({Cell(7, 0, "2"), Cell(7, 1, "4"), Cell(7, 2, "8")});
    Play();
    Object* use = Find("HammerPanel/Card/UseBtn");
    auto* face = use->GetComponent<engine::Image>();
    auto* caption = use->Find("labHammerUse")->GetComponent<engine::Text>();
    auto* badge = Find("HammerPanel/Card/CooldownBadge")->GetComponent<engine::Image>();
    Object* button = Find("GamePanel/HammerBtn");
    auto* buttonFace = button->GetComponent<engine::Image>();
    Object* seconds = button->Find("HammerSeconds");
    ASSERT_NE(seconds, nullptr);
    const engine::Color buttonReady = buttonFace->color;
    EXPECT_FALSE(seconds->activeSelf());

    ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
    app->RunFor(0.6);
    const engine::Color ready = face->color, badgeReady = badge->color;
    EXPECT_EQ(caption->text, "Use");
    ASSERT_TRUE(app->Press("HammerPanel.OnVideoHammer"));
    app->RunFor(1.2);
    app->TapBoard(scene::GameApp::CellCentre(7, 1));
    app->RunFor(1.5);
    ASSERT_EQ(B(GetPosition::AllGO[7][1].Get()), nullptr);  // the 4 is gone
    GetPosition* board = GetPosition::MyselfInstance;
    ASSERT_TRUE(board->IsAdsTime);
    EXPECT_NE(buttonFace->color, buttonReady);
    EXPECT_TRUE(seconds->ActiveInHierarchy());
    EXPECT_EQ(seconds->GetComponent<engine::Text>()->text, std::to_string(board->NgsTim));

    ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
    app->RunFor(0.6);
    EXPECT_NE(face->color, ready);
    EXPECT_NE(badge->color, badgeReady);
    EXPECT_EQ(caption->text, "Use");
    EXPECT_EQ(ui()->hammerPanel->text->text, std::to_string(board->NgsTim));
    // No other text of the dialog tells the time.
    std::vector<engine::Text*> texts;
    ui()->hammerPanel->object()->GetComponentsInChildren<engine::Text>(texts, false);
    for (engine::Text* t : texts)
        if (t != ui()->hammerPanel->text.Get()) {
            EXPECT_EQ(t->text.find_first_of("0123456789"), std::string::npos) << t->object()->name() << ": " << t->text;
        }

    // The last seconds run out with the dialog open.
    board->NgsTim = 2;
    ASSERT_TRUE(app->RunUntil([&] { return !board->IsAdsTime; }, 4.0));
    app->Step();
    EXPECT_EQ(face->color, ready);
    EXPECT_EQ(badge->color, badgeReady);
    EXPECT_EQ(buttonFace->color, buttonReady);
    EXPECT_FALSE(seconds->activeSelf());
}

// In the tutorial's swipe-down step the arrow stands in the lane of the block it asks to drop,
// between the block and where the hand's swipe ends.
TEST_F(LookTest, TheSwipeDownArrowStandsInTheBlocksLane) {
    Boot({.seed = 5, .storedUser = support::Saved(3, {})});
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    app->RunFor(1.0);
    GamePanel* gp = ui()->gamePanel.Get();
    Object* arrow = gp->Arrow3.Get();
    ASSERT_TRUE(Shown(arrow));
    Block* block = B(Block::LastChild());
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->curYIndex, 2);
    const engine::Vec3 a = arrow->position(), b = block->object()->position();
    const float halfLane = (scene::GameApp::CellCentre(0, 1).x - scene::GameApp::CellCentre(0, 0).x) / 2;
    EXPECT_LT(std::fabs(a.x - b.x), halfLane) << "the arrow at x " << a.x << ", the block at " << b.x;
    EXPECT_LT(a.y, b.y);
    EXPECT_GT(a.y, BlockGuide::HandDownTarget().y);
}


// The board's backing is a small nine-sliced picture: drawn headless (the capture without a
// backend) its outline keeps its drawn width along the sides and its corners stay round,
// instead of the whole picture being stretched over the board.
TEST_F(LookTest, TheBoardsBackingIsDrawnInNineSlicesHeadless) {
    BootWith({Cell(7, 0, "2")});
    Play();
    engine::DrawList list;
    engine::BuildDrawList(app->world(), list);
    const engine::DrawItem* backing = nullptr;
    for (const auto& it : list.items)
        if (it.owner && it.owner->name() == "BoardBacking") backing = &it;
    ASSERT_NE(backing, nullptr);
    ASSERT_TRUE(backing->sprite);
    EXPECT_LT(backing->sprite->width * 4, backing->size.x) << "the backing is expected to be stretched from a small picture";
    const int w = app->world().screenWidth(), h = app->world().screenHeight();
    std::vector<std::uint32_t> rgba;
    ASSERT_TRUE(engine::Application::capturePixels(0, 0, w, h, rgba));
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w) * h);
    auto at = [&](float x, float y) { return rgba[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)]; };
    auto near = [](std::uint32_t rgba, std::uint32_t rgb) {  // 0xRRGGBBAA against 0xRRGGBB
        for (int sh : {16, 8, 0})
            if (std::abs(static_cast<int>(rgba >> (sh + 8) & 255) - static_cast<int>(rgb >> sh & 255)) > 8) return false;
        return true;
    };
    const std::uint32_t outline = 0x3B4560, fill = 0x1B2030;
    const float left = backing->center.x - backing->size.x / 2, right = backing->center.x + backing->size.x / 2;
    const float top = backing->center.y - backing->size.y / 2, bottom = backing->center.y + backing->size.y / 2;
    const float scale = backing->size.x / 810.0f;  // the board is 8.1 units wide, 6 of 810 its outline
    for (float y : {top + backing->size.y * 0.3f, backing->center.y, top + backing->size.y * 0.7f}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(near(at(left + 1, y), outline)) << std::hex << at(left + 1, y);
        EXPECT_TRUE(near(at(right - 2, y), outline)) << std::hex << at(right - 2, y);
        EXPECT_TRUE(near(at(left + 6 * scale + 4, y), fill)) << std::hex << at(left + 6 * scale + 4, y);
        EXPECT_TRUE(near(at(right - 6 * scale - 5, y), fill)) << std::hex << at(right - 6 * scale - 5, y);
    }
    // Round corners: just inside each corner of the rectangle lies the screen behind the board.
    for (auto [x, y] : {std::pair{left + 2, top + 2}, {right - 3, top + 2}, {left + 2, bottom - 3}, {right - 3, bottom - 3}}) {
        EXPECT_FALSE(near(at(x, y), outline) || near(at(x, y), fill)) << x << "," << y << " " << std::hex << at(x, y);
    }
}

}  // namespace
