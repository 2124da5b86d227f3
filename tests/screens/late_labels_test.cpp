// Labels that are hidden whenever their panel is shown, and so miss the panel's own
// localisation, still come in the device's language when they appear.
#include "support/PolishFixture.h"
#include "board/RevivePanel.h"
#include "persistence/Localization.h"

namespace polish_test {
namespace {

// Lanes 2 and 3 full up to row 1 with numbers no spawn merges with: the next block ends the game.
void FullMiddleLanes(GameUser& u) {
    u.LocalAllGOInfo.clear();
    for (int row = 1; row < 8; ++row)
        for (int lane = 2; lane <= 3; ++lane) {
            BlockInfo b;
            b.localPosition = scene::GameApp::CellCentre(row, lane);
            b.num = (row + lane) % 2 ? "1024" : "2048";
            b.x = row;
            b.y = lane;
            u.LocalAllGOInfo.push_back(b);
        }
    u.curMaxNum = 2048;
}

class LateLabelsTest : public PolishTest {
protected:
    void BootIn(const std::string& language, std::function<void(GameUser&)> user = {}) {
        scene::GameAppOptions o;
        o.seed = 5;
        o.language = language;
        o.storedUser = [user](GameUser& u) {
            u.guideStep = 6;
            if (user) user(u);
        };
        app = std::make_unique<scene::GameApp>(std::move(o));
        app->Step();
    }
    static std::string Translated(const std::string& key) { return Localization::getLocalString(key, ""); }
};

TEST_F(LateLabelsTest, TheReviveDialogsGiveUpAndTheHammerTipComeInTheDevicesLanguage) {
    for (const char* language : {"ru", "ja"}) {
        SCOPED_TRACE(language);
        BootIn(language, FullMiddleLanes);
        TapToStart();
        RevivePanel* revive = UIManager::selfInstance->revivePanel.Get();
        ASSERT_TRUE(app->RunUntil([&] { return revive->JumpBtn->object()->ActiveInHierarchy(); }, 8.0));
        app->Step();
        EXPECT_NE(revive->JumpBtn->text, "No, thanks");
        EXPECT_EQ(revive->JumpBtn->text, Translated("JumpBtn"));

        BootIn(language);
        TapToStart();
        app->RunFor(0.7);  // play runs: only the first block, still falling, is on the board
        ASSERT_TRUE(app->Press("GamePanel.OnHammer"));  // an empty board: the tip instead of the dialog
        engine::Text* tip = UIManager::selfInstance->gamePanel->txtTip4Text.Get();
        ASSERT_TRUE(tip->object()->ActiveInHierarchy());
        app->Step();
        EXPECT_NE(tip->text, "No blocks to smash yet!");
        EXPECT_EQ(tip->text, Translated("txtTip4Text"));
    }
}

}  // namespace
}  // namespace polish_test
