// Labels that are hidden whenever their panel is shown, and so miss the panel's own
// localisation, still come in the device's language when they appear.
#include "persistence/Localization.h"
#include "screens/RevivePanel.h"
#include "support/Boards.h"
#include "support/BootedApp.h"

namespace {

class LateLabelsTest : public support::BootedApp {
protected:
    void BootIn(const std::string& language, support::Record user = {}) {
        Boot({.language = language, .seed = 5, .storedUser = support::PastTutorial(user)});
    }
    static std::string Translated(const std::string& key) { return Localization::getLocalString(key, ""); }
};

TEST_F(LateLabelsTest, TheReviveDialogsGiveUpAndTheHammerTipComeInTheDevicesLanguage) {
    for (const char* language : {"ru", "ja"}) {
        SCOPED_TRACE(language);
        BootIn(language, support::FullMiddleLanes);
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
