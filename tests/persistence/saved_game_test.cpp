// The saved game across launches: whatever the application is told before the board has come
// back from the record (sent to the background and back, quit, started again), the next launch
// finds the board and the score the last run left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"

namespace {

// A record of a game in progress, past the tutorial: two blocks on the bottom row.
scene::GameAppOptions TwoBlockGame() {
    scene::GameAppOptions o;
    o.seed = 4242;
    o.storedUser = [](GameUser& u) {
        u.guideStep = 6;
        u.MyScorce = 40;
        u.bestRecord = 500;
        u.curMaxNum = 16;
        for (auto [lane, num] : {std::pair{0, "8"}, std::pair{1, "16"}}) {
            BlockInfo b;
            b.x = 7;
            b.y = lane;
            b.localPosition = scene::GameApp::CellCentre(7, lane);
            b.num = num;
            u.LocalAllGOInfo.push_back(b);
        }
    };
    return o;
}

// The labels on the board, row by row.
std::vector<std::string> BoardLabels() {
    std::vector<std::string> out;
    for (auto& row : GetPosition::AllGO)
        for (auto& cell : row)
            if (cell) out.push_back(Block::LabelOf(cell.Get()));
    return out;
}

std::vector<std::string> StoredLabels() {
    std::vector<std::string> out;
    for (const BlockInfo& b : GameUser::Instance()->LocalAllGOInfo) out.push_back(b.num);
    return out;
}

const std::vector<std::string> kSaved{"8", "16"};

struct EarlyEvent {
    const char* name;
    std::function<void(scene::GameApp&)> before;  // what happens before the first frame
};

TEST(SavedGame, SurvivesWhatTheApplicationIsToldBeforeTheBoardIsBack) {
    const EarlyEvent cases[] = {
        // SDL reports a new window hidden and shown while it is being created.
        {"background then foreground", [](scene::GameApp& a) { a.GoBackground(); a.GoForeground(); }},
        {"background, then quit while hidden", [](scene::GameApp& a) { a.GoBackground(); a.Quit(); }},
        {"quit before the first frame", [](scene::GameApp& a) { a.Quit(); }},
        {"started again before the first frame", [](scene::GameApp& a) { a.Relaunch(); }},
        {"foreground, background, foreground", [](scene::GameApp& a) {
             a.GoForeground();
             a.GoBackground();
             a.GoForeground();
         }},
    };
    for (const EarlyEvent& c : cases) {
        SCOPED_TRACE(c.name);
        scene::GameApp app(TwoBlockGame());
        c.before(app);
        app.Step();
        EXPECT_EQ(BoardLabels(), kSaved) << "the board of this launch";
        app.RunFor(0.5);

        // The player closes the game on the menu and opens it again.
        app.Relaunch();
        app.Step();
        EXPECT_EQ(StoredLabels(), kSaved) << "the record the next launch read";
        EXPECT_EQ(BoardLabels(), kSaved) << "the board of the next launch";
        EXPECT_EQ(GameUser::Instance()->MyScorce, 40);
        ASSERT_NE(GameMain::main, nullptr);
        EXPECT_EQ(GameMain::main->MyScorceText->text, "40");
    }
}

// Once the board is back, going to the background stores it again as it stands: the guard
// holds only until then.
TEST(SavedGame, TheRestoredBoardIsStoredWhenTheApplicationLeaves) {
    scene::GameApp app(TwoBlockGame());
    app.Step();
    ASSERT_TRUE(GameMain::main && GameMain::main->boardRestored());
    // A block of the board taken away, as the hammer would: the next store has one block.
    engine::Object* first = GetPosition::AllGO[7][0].Get();
    ASSERT_NE(first, nullptr);
    GetPosition::AllGO[7][0].Reset();
    app.world().Destroy(first);
    app.Step();
    app.GoBackground();
    EXPECT_EQ(StoredLabels(), (std::vector<std::string>{"16"}));
    app.Relaunch();
    app.Step();
    EXPECT_EQ(BoardLabels(), (std::vector<std::string>{"16"}));
}

}  // namespace
