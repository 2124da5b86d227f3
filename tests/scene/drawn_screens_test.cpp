// The screens a player meets, drawn by the window app's renderer (SDL's dummy video driver and
// the software renderer) in English, Japanese and Russian. With QORB_SHOTS naming a folder each
// screen is written there as a PNG, to be looked at. The checks are what the pictures show
// wrongly when the palette breaks: the menu's logo and the milestone's number in the board's
// own colours.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/BoardLinks.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "persistence/GameUser.h"
#include "scene/BoardPictures.h"
#include "scene/GameApp.h"
#include "screens/BigNumPanel.h"
#include "screens/EndPanel.h"
#include "screens/RatePanel.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"
#include "screens/UIManager.h"
#include "support/Boards.h"
#include "support/Offscreen.h"
#include "support/TempDir.h"

namespace {

using engine::Object;
using scene::GameApp;

using support::Cell;

struct Shot {
    const char* language;
    int width, height;
};

std::string Name(const Shot& s) {
    std::string n = s.language;
    for (char& c : n)
        if (c == '-') c = '_';  // zh-Hans
    n += "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
    return n;
}
void PrintTo(const Shot& s, std::ostream* os) { *os << s.language << " at " << s.width << "x" << s.height; }

class Screens : public ::testing::TestWithParam<Shot> {
protected:
    void SetUp() override {
        engine::sdl::BackendOptions o = support::DummyWindow(GetParam().width, GetParam().height);
        o.vsync = false;
        o.pace = false;
        std::string err;
        ASSERT_TRUE(backend_.Start(o, err)) << err;
        if (const char* dir = std::getenv("QORB_SHOTS")) shots_ = dir;
    }
    void TearDown() override {
        app_.reset();
        backend_.Stop();
    }

    void Boot(std::vector<BlockInfo> cells, std::function<void(GameUser&)> more = {}, int step = 6) {
        app_ = support::GameOn(backend_, {.language = GetParam().language,
                                          .seed = 77,
                                          .storedUser = support::Saved(step, std::move(cells), [more](GameUser& u) {
                                              u.bestRecord = 18432;
                                              if (more) more(u);
                                          })});
        Frames(0.3);
    }
    void Frames(double seconds) { support::RunDrawn(backend_, *app_, seconds); }
    // Writes the frame as it is now: into the shots folder when there is one, else into a
    // temporary file; returns the file's path.
    std::string Save(const std::string& what) {
        std::string dir = shots_;
        if (dir.empty()) dir = unseen_.path();
        std::filesystem::create_directories(dir);
        std::string path = dir + "/" + what + "_" + Name(GetParam()) + ".png";
        EXPECT_TRUE(engine::Application::CaptureScreenshot(path));
        return path;
    }
    // The colour of the captured picture at the centre of a canvas object, moved by `offset`
    // canvas units.
    engine::Color PixelAt(const std::string& png, const Object* o, engine::Vec2 offset) {
        SDL_Surface* s = IMG_Load(png.c_str());
        EXPECT_NE(s, nullptr) << IMG_GetError();
        if (!s) return {};
        engine::Rect r = o->rectTransform()->WorldRect();
        const engine::Vec2 canvas = ui()->canvas->Size();
        const float k = s->w / canvas.x;
        int x = static_cast<int>((r.x + r.w / 2 + offset.x) * k), y = static_cast<int>((r.y + r.h / 2 + offset.y) * k);
        y = s->h - 1 - y;
        Uint32 p = 0;
        std::memcpy(&p, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
        Uint8 cr, cg, cb;
        SDL_GetRGB(p, s->format, &cr, &cg, &cb);
        SDL_FreeSurface(s);
        return {cr / 255.0f, cg / 255.0f, cb / 255.0f, 1};
    }
    static bool Near(engine::Color a, engine::Color b) {
        return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f && std::fabs(a.b - b.b) < 0.03f;
    }
    void Start() {
        ASSERT_TRUE(app_->Press("MenuPanel.OnStartGame"));
        Frames(0.5);
        if (GameUser::Instance()->guideStep > 5) {
            app_->TapBoard(GameApp::CellCentre(4, 0));
            Frames(0.7);
        }
    }
    static bool Shown(Object* o) { return o && o->ActiveInHierarchy(); }
    UIManager* ui() { return UIManager::selfInstance; }

    engine::sdl::Backend backend_;
    std::unique_ptr<GameApp> app_;
    std::string shots_;
    support::TempDir unseen_{"screens"};  // where the pictures go when nobody asked for them
};

TEST_P(Screens, MenuGameAndHowToPlay) {
    Boot({Cell(7, 0, "2"), Cell(7, 1, "4"), Cell(7, 2, "8"), Cell(7, 3, "16"), Cell(7, 4, "32"), Cell(7, 5, "64"),
          Cell(6, 0, "128"), Cell(6, 1, "256"), Cell(6, 2, "512"), Cell(6, 3, "1024"), Cell(6, 4, "2048"),
          Cell(6, 5, "4096"), Cell(5, 0, "8192")},
         [](GameUser& u) { u.curMaxNum = 8192; });
    const std::string menu = Save("menu");
    // The logo's blocks come out in the board's colours.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(2 << i);
        engine::Color c = PixelAt(menu, ui()->canvas->object()->Find("MenuPanel/LogoBlock" + n), {-30, 30});
        EXPECT_TRUE(Near(c, scene::BlockColour(i))) << n << " is drawn " << c.r << "," << c.g << "," << c.b;
    }
    ASSERT_TRUE(app_->Press("MenuPanel.OnHowToPlay"));
    Frames(0.6);
    Save("howto");
    ASSERT_TRUE(app_->Press("HowToPlayPanel.OnGotIt"));
    Frames(0.6);
    Start();
    Frames(0.4);
    Save("game");
    ASSERT_TRUE(app_->Press("GamePanel.OnPause"));
    Frames(0.6);
    Save("pause");
}

// Every number from 2 to 1048576 on the board, a seven-digit best in its pill and a
// three-digit number in the preview.
TEST_P(Screens, BoardOfEveryNumber) {
    std::vector<BlockInfo> cells;
    for (int i = 0; i < 20; ++i) cells.push_back(Cell(7 - i / 6, i % 6, std::to_string(2 << i)));
    Boot(cells, [](GameUser& u) {
        u.curMaxNum = 1048576;
        u.bestRecord = 9437184;
    });
    Start();
    GetPosition* board = GetPosition::MyselfInstance;
    ASSERT_NE(board, nullptr);
    Block::SetLabel(board->nextBlock1.Get(), "128");
    Block::SetLabel(board->nextBlock2.Get(), "512");
    Frames(0.3);
    Save("numbers");
}

TEST_P(Screens, SettingsAndDailyReward) {
    Boot({});
    ASSERT_TRUE(app_->Press("MenuPanel.OnSettings"));
    Frames(0.6);
    Save("settings");
    ASSERT_TRUE(app_->Press("SettingsPanel.OnClose"));
    Frames(0.6);
    ASSERT_TRUE(app_->Press("DailyPanel.OpenFrom"));
    Frames(0.8);
    Save("daily");
}

TEST_P(Screens, MilestoneDialog) {
    Boot({Cell(7, 0, "32"), Cell(7, 1, "32")}, [](GameUser& u) { u.curMaxNum = 32; });
    Start();
    ASSERT_TRUE(app_->RunUntil([&] { return Shown(ui()->bigNumPanel->object()); }, 3.0));
    Frames(0.5);
    // The 64 is drawn in the board's colour of 64 (beside its label, inside the tile).
    const std::string shot = Save("milestone");
    engine::Color c = PixelAt(shot, ui()->bigNumPanel->BlockImage->object(), {-90, -90});
    EXPECT_TRUE(Near(c, scene::BlockColour(5))) << c.r << "," << c.g << "," << c.b;
}

TEST_P(Screens, MilestoneDialogPastTheLastPicture) {
    Boot({Cell(7, 0, "8192"), Cell(7, 1, "8192")}, [](GameUser& u) { u.curMaxNum = 8192; });
    Start();
    ASSERT_TRUE(app_->RunUntil([&] { return Shown(ui()->bigNumPanel->object()); }, 3.0));
    Frames(0.5);
    Save("milestone_16384");
}

TEST_P(Screens, HammerDialogReadyAndCoolingDown) {
    Boot({Cell(7, 0, "2"), Cell(7, 1, "4"), Cell(7, 2, "8")});
    Start();
    ASSERT_TRUE(app_->Press("GamePanel.OnHammer"));
    Frames(0.6);
    Save("hammer_ready");
    ASSERT_TRUE(app_->Press("HammerPanel.OnVideoHammer"));
    Frames(1.2);
    app_->TapBoard(GameApp::CellCentre(7, 1));
    Frames(1.5);
    ASSERT_TRUE(app_->Press("GamePanel.OnHammer"));
    Frames(0.6);
    Save("hammer_cooling");
    ASSERT_TRUE(app_->Press("HammerPanel.OnResume"));
    Frames(0.8);
    Save("game_hammer_cooling");
}

// The dialogs around a game and its end: restart, quit, the revive offer, the result screen
// and the rating dialog.
TEST_P(Screens, DialogsAroundAGame) {
    Boot({Cell(7, 0, "2"), Cell(7, 1, "4")});
    Start();
    ASSERT_TRUE(app_->Press("GamePanel.OnRestart"));
    Frames(0.6);
    Save("restart");
    ASSERT_TRUE(app_->Press("RestartPanel.OnResume"));
    Frames(1.0);
    ASSERT_TRUE(app_->Press("GamePanel.OnSetting"));
    Frames(0.6);
    ASSERT_TRUE(app_->Press("SettingsPanel.OnHome"));
    Frames(0.6);
    Save("quit");
    ASSERT_TRUE(app_->Press("ReStartPanel.OnResume"));
    Frames(1.0);
    boardlinks::ShowLossScreen(true);
    Frames(1.0);
    Save("revive");
    ASSERT_TRUE(app_->RunUntil([&] { return app_->CanPress("RevivePanel.OnGiveUpRevive"); }, 6.0));
    ASSERT_TRUE(app_->Press("RevivePanel.OnGiveUpRevive"));
    ASSERT_TRUE(app_->RunUntil([&] { return Shown(ui()->endPanel->object()) && !ui()->endPanel->isEnd; }, 5.0));
    Frames(0.3);
    Save("result");
    if (RatePanel* rate = ui()->ratePanel.Get()) {
        rate->object()->SetActive(true);
        Frames(0.6);
        Save("rate");
    }
}

TEST_P(Screens, TutorialSwipeDown) {
    Boot({}, {}, 3);
    Start();
    Frames(1.0);
    Save("tutorial_down");
}

// Every language at the common 9:16 shape, and the tall and short shapes in a few.
const Shot kShots[] = {{"en", 720, 1280}, {"fr", 720, 1280},      {"de", 720, 1280},      {"it", 720, 1280},
                       {"es", 720, 1280}, {"pt", 720, 1280},      {"ja", 720, 1280},      {"ko", 720, 1280},
                       {"zh-Hans", 720, 1280}, {"zh-Hant", 720, 1280}, {"ru", 720, 1280}, {"id", 720, 1280},
                       {"en", 720, 1560}, {"ja", 720, 960},       {"ru", 720, 960}};

INSTANTIATE_TEST_SUITE_P(Languages, Screens, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<Shot>& i) { return Name(i.param); });

}  // namespace
