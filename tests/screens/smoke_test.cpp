#include "ScreensFixture.h"

namespace screens_test {

// The menu's start shows the in-game panel and the prompt; the start tap hands the game to the
// board, which gets its first block.
TEST_F(ScreensTest, MenuStartThenTapStartsPlay) {
    Boot();
    EXPECT_TRUE(Shown(ui()->meunPanel));
    EXPECT_FALSE(Shown(ui()->gamePanel));
    StartGame();
    EXPECT_FALSE(Shown(ui()->meunPanel));
    EXPECT_TRUE(Shown(ui()->gamePanel));
    EXPECT_TRUE(Running());
    EXPECT_TRUE(GamePanel::IsTap);
    EXPECT_GT(BlockChildren(), 0u);
}

}  // namespace screens_test
