/*
 * Drives a game for tests by stepping it until a condition holds or a time limit passes. Boot
 * creates the app that the other helpers work on, Start or TapToStart takes it from the menu
 * towards play, and the preview, settling and hammer helpers follow from there. A failed ASSERT
 * inside a helper ends only that helper, and the calling test runs on.
 */
#include "support/BootedApp.h"

#include <utility>

namespace support {

void BootedApp::SetUp() { engine::Audio::SetBackend(std::make_unique<engine::NullAudioBackend>()); }

void BootedApp::TearDown() {
    app.reset();
    recording_ = nullptr;
}

void BootedApp::Boot(scene::GameAppOptions options) {
    // Ends the old game before the new one is built; assigning over it would let both exist at
    // once and share static state such as GetPosition::AllGO.
    app.reset();
    // Read before the options are moved from below.
    host::Host* given = options.host;
    app = std::make_unique<scene::GameApp>(std::move(options));
    // A given host of another type leaves this null, and CallsOf then reports no calls.
    recording_ = given ? dynamic_cast<host::RecordingHost*>(given) : app->recorder();
    app->Step();
}

void BootedApp::BootSaved(int step, std::vector<BlockInfo> cells, Record more, int width, int height) {
    scene::GameAppOptions o;
    o.seed = 4242;
    o.screenWidth = width;
    o.screenHeight = height;
    o.storedUser = Saved(step, std::move(cells), std::move(more));
    Boot(std::move(o));
}

void BootedApp::TapToStart() {
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    MenuPanel* menu = ui()->meunPanel.Get();
    // Either the tap flag is already set or the old-game mask is up; both end the wait.
    ASSERT_TRUE(app->RunUntil([&] { return GamePanel::IsTap || (menu->oldGameMask && menu->oldGameMask->activeSelf()); }, 2.0));
    app->TapBoard(scene::GameApp::CellCentre(4, 0));
    ASSERT_TRUE(GamePanel::IsTap);
}

void BootedApp::Start() {
    ASSERT_TRUE(app->Press("MenuPanel.OnStartGame"));
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->gamePanel) && !Shown(ui()->meunPanel); }, 2.0));
    // Up to step 5 no start tap is given, so the helper returns once the menu has made way for the
    // game panel.
    if (user()->guideStep > 5) {
        ASSERT_TRUE(app->RunUntil([&] { return ui()->meunPanel->oldGameMask && ui()->meunPanel->oldGameMask->activeSelf(); }, 1.0));
        app->TapBoard(scene::GameApp::CellCentre(4, 0));
        // Outlasts the half second between the tap and play.
        app->RunFor(0.6);
        ASSERT_TRUE(Playing());
    }
    app->Step();
}

// Takes the first match in child order, skipping blocks already marked for destruction.
Block* BootedApp::Falling() const {
    for (auto& ch : driver()->BlockPar->children())
        if (Block* b = Block::Of(ch.get()); b && !ch->destroyPending() && !b->IsTouch) return b;
    return nullptr;
}

int BootedApp::LiveBlocks() const {
    int n = 0;
    for (auto& ch : driver()->BlockPar->children()) n += !ch->destroyPending() && Block::Of(ch.get()) ? 1 : 0;
    return n;
}

std::size_t BootedApp::BlockChildren() const { return driver() && driver()->BlockPar ? driver()->BlockPar->ChildCount() : 0; }

std::string BootedApp::At(int row, int lane) {
    engine::Object* o = GetPosition::AllGO[row][lane].Get();
    return o ? Block::LabelOf(o) : std::string();
}

// Counts the cell table, not the parent's children, so it can differ from LiveBlocks.
int BootedApp::Occupied() {
    int n = 0;
    for (auto& row : GetPosition::AllGO)
        for (auto& c : row) n += c ? 1 : 0;
    return n;
}

void BootedApp::SetPreview(int slot1, int slot2) {
    GetPosition* gp = GetPosition::MyselfInstance;
    ASSERT_NE(gp, nullptr);
    // Zero hides the slot and leaves its old label in place.
    auto set = [](engine::Object* s, int n) {
        s->SetActive(n != 0);
        if (n) Block::SetLabel(s, std::to_string(n));
    };
    set(gp->nextBlock1.Get(), slot1);
    set(gp->nextBlock2.Get(), slot2);
}

// Running out of time is not reported here, so the caller must check the resulting board.
void BootedApp::Settle(double maxSeconds) {
    app->RunUntil([] { return !MoveControl::isMergeing && MoveControl::blockMoveList.empty() && !Block::IsNew1 && !Block::IsNew2; },
                  maxSeconds);
    app->Step();
}

void BootedApp::OpenHammerDialog() {
    ASSERT_TRUE(app->Press("GamePanel.OnHammer"));
    ASSERT_TRUE(app->RunUntil([&] { return Shown(ui()->hammerPanel); }, 0.5));
    app->RunFor(0.3);
}

void BootedApp::UseHammer(const std::string& handler) {
    ASSERT_TRUE(app->Press(handler));
    ASSERT_TRUE(app->RunUntil([&] { return !Shown(ui()->hammerPanel) && Playing(); }, 2.0));
    app->Step();
}

int BootedApp::Plays(const std::string& name) {
    auto* n = engine::Audio::Null();
    if (!n) return 0;
    auto it = n->playCount.find(name);
    return it == n->playCount.end() ? 0 : it->second;
}

// An empty list can also mean that the host is not a recording one.
std::vector<host::RecordingHost::Call> BootedApp::CallsOf(host::Bridge b, int code) const {
    return recording_ ? recording_->CallsOf(b, code) : std::vector<host::RecordingHost::Call>{};
}

std::string BootedApp::LastMessage(host::Bridge b, int code) const {
    auto calls = CallsOf(b, code);
    return calls.empty() ? std::string{} : calls.back().msg;
}

}  // namespace support
