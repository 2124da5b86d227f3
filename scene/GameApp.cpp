/*
 * Runs one whole game in a process: it prepares the process-wide state, creates the world, feeds
 * it input and frames, and takes it all down again. The constructor settles the host and data
 * folder and then calls Boot, which Relaunch repeats after Shutdown. Input helpers turn board
 * points or controls into screen points, queue a snapshot and call Step, which makes this app's
 * world and host current before every frame. The process-wide hooks that Boot installs capture the
 * app, so Shutdown must clear them before it goes.
 */
#include "scene/GameApp.h"


#include "board/Block.h"
#include "board/BlockGuide.h"
#include "board/BoardLinks.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "bridge/TavrelNative.h"
#include "engine/ClassWide.h"
#include "engine/Files.h"
#include "host/RecordingHost.h"
#include "persistence/GameUser.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"
#include "presentation/EffectWidget.h"
#include "scene/GameScene.h"
#include "scene/ScreenCapture.h"
#include "screens/DailyPanel.h"
#include "screens/FlyStar.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"
#include "screens/LoadingPanel.h"
#include "screens/UIManager.h"

namespace scene {

GameApp::GameApp(GameAppOptions options) : options_(std::move(options)) {
    if (options_.host) {
        host_ = options_.host;
    } else {
        recorder_ = std::make_unique<host::RecordingHost>();
        host_ = recorder_.get();
    }
    // Remembered before Boot installs this app's host, so the destructor can put it back.
    previousHost_ = host::Host::Current();
    if (options_.dataDir.empty()) {
        dataDir_ = engine::files::MakeTempDirectory("qorb-app");
        // Only a temporary folder made here is owned and later deleted. The fallback name below
        // and a folder given in the options are left on disk.
        ownsDataDir_ = !dataDir_.empty();
        if (dataDir_.empty()) dataDir_ = "qorb-app";
    } else {
        dataDir_ = options_.dataDir;
    }
    engine::files::CreateDirectories(dataDir_);
    Boot();
}

// The order matters: the world ends while this app's host is still installed, and the folder is
// removed only after Shutdown has closed the preferences.
GameApp::~GameApp() {
    Shutdown();
    host::Host::SetCurrent(previousHost_);
    if (ownsDataDir_) engine::files::RemoveAll(dataDir_);
}

void GameApp::Boot() {
    // What the program sets up before the game starts (a fresh process state keeps it).
    engine::Application::platform = options_.platform;
    engine::Application::internetReachability = options_.network;
    // Set before StoreUser runs, since its writes belong in this folder.
    engine::Application::SetPersistentDataPath(dataDir_);
    host::Host::SetCurrent(host_);
    if (recorder_)
        recorder_->SetReply(host::Bridge::Native, com::tavrel::TavrelNative::TN_GETLANGUAGE, options_.language);
    const bool stored = options_.storedUser || !options_.storedPrefs.empty();
    if (stored) {
        StoreUser();
        options_.storedUser = nullptr;  // stored once; a relaunch finds what the game saved
        options_.storedPrefs.clear();
    }
    // The seed before the fresh start, which makes the generators anew under it.
    engine::Rng::SetSeedOverride(options_.seed);
    if (options_.seed) engine::Random::InitState(*options_.seed);
    // StoreUser leaves the class-wide state of its own short run behind, so storing forces a reset
    // even when freshProcess is off.
    if (options_.freshProcess || stored) engine::classwide::ResetAll();
    engine::Application::quitRequested = false;
    engine::PlayerPrefs::Close();
    // A handler that is already set is kept. The flag marks the one installed here, so Shutdown
    // clears only its own.
    if (!engine::Application::tellPlayer) {
        installedTell_ = true;
        engine::Application::tellPlayer = [this](const std::string& text) {
            if (host_) host_->TellPlayer(text);
        };
    }
    if (!engine::Application::capturePixels) {
        // No backend: the capture paints the draw list itself.
        installedCapture_ = true;
        engine::Application::capturePixels = [this](int x, int y, int w, int h, std::vector<std::uint32_t>& rgba) {
            return world_ && CapturePixels(*world_, x, y, w, h, rgba);
        };
        engine::Application::savePng = SavePng;
    }
    world_ = std::make_unique<engine::World>();
    world_->SetScreenSize(options_.screenWidth, options_.screenHeight);
    world_->LoadScene(BuildGameScene);
}

// The user record goes through GameUser and the settings through Storage, so Init with the game's
// salt has to come before both.
void GameApp::StoreUser() {
    // An earlier run of its own: it starts fresh, writes the way the game writes, saves and ends.
    // The boot that follows starts fresh again and finds it all in the store.
    engine::classwide::ResetAll();
    Storage::Init(GameSettings::Get().storageSalt);
    if (options_.storedUser) {
        options_.storedUser(*GameUser::Instance());
        GameUser::Save();
    }
    for (const auto& [name, value] : options_.storedPrefs) Storage::WriteConfig(name, value);
    Storage::SaveConfig();
    engine::PlayerPrefs::Close();
}

void GameApp::Shutdown() {
    if (world_) {
        // Objects that end with the world may look up the current one, so it has to be this world.
        world_->MakeCurrent();
        world_.reset();
    }
    if (installedCapture_) {
        engine::Application::capturePixels = nullptr;
        engine::Application::savePng = nullptr;
        installedCapture_ = false;
    }
    engine::PlayerPrefs::Close();
    if (installedTell_) {
        engine::Application::tellPlayer = nullptr;
        installedTell_ = false;
    }
}

// The host, recorder and data folder stay. Boot cleared the stored options the first time, so what
// the game saved since is not overwritten. freshProcess is forced on for this boot only and then
// gets the caller's value back.
void GameApp::Relaunch() {
    Quit();
    Shutdown();
    bool fresh = options_.freshProcess;
    options_.freshProcess = true;
    Boot();
    options_.freshProcess = fresh;
}

void GameApp::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        world_->MakeCurrent();
        host::Host::SetCurrent(host_);
        world_->StepFixed(1);
        if (afterFrame) afterFrame();
    }
}

void GameApp::RunFor(double seconds) {
    // Rounds to the nearest whole frame: at 1/60 s a step, 0.5 s gives 30 frames. A negative time
    // runs none.
    int frames = static_cast<int>(seconds / engine::World::kFixedStep + 0.5);
    Step(std::max(frames, 0));
}

// A condition that already holds costs no frame, and the check after the loop covers the last
// frame stepped.
bool GameApp::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    int frames = static_cast<int>(maxSeconds / engine::World::kFixedStep + 0.5);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

// Cells are 1.3 apart, with lanes running right and rows running down: row 7, lane 2 gives (-0.65,
// -4.55).
engine::Vec2 GameApp::CellCentre(int row, int lane) { return {-3.25f + 1.3f * lane, 4.55f - 1.3f * row}; }

engine::Vec2 GameApp::BoardToScreen(engine::Vec2 boardPoint) const {
    engine::Vec3 p{boardPoint.x, boardPoint.y, 0};
    // Before the board exists, the point is taken as a world point as it stands.
    if (GameMain::main && GameMain::main->BlockPar) p = GameMain::main->BlockPar->TransformPoint(p);
    engine::Camera* cam = world_->mainCamera();
    if (!cam) return {};
    return cam->WorldToScreenPoint(p).xy();
}

void GameApp::TapScreen(engine::Vec2 s) {
    world_->SetNextInput(engine::PointerScript::Down(s));
    Step();
    world_->SetNextInput(engine::PointerScript::Up(s));
    Step();
}

void GameApp::TapBoard(engine::Vec2 boardPoint) { TapScreen(BoardToScreen(boardPoint)); }

void GameApp::SwipeBoard(engine::Vec2 from, engine::Vec2 to, int moveFrames) {
    engine::Vec2 a = BoardToScreen(from), b = BoardToScreen(to);
    world_->SetNextInput(engine::PointerScript::Down(a));
    Step();
    engine::Vec2 prev = a;
    int n = std::max(1, moveFrames);
    for (int i = 1; i <= n; ++i) {
        // The last move lands exactly on the end point, without rounding from the interpolation.
        // With moveFrames 4 the swipe takes six frames: down, four moves and up.
        engine::Vec2 p = i == n ? b : a + (b - a) * (static_cast<float>(i) / static_cast<float>(n));
        world_->SetNextInput(engine::PointerScript::Move(prev, p));
        Step();
        prev = p;
    }
    world_->SetNextInput(engine::PointerScript::Up(b));
    Step();
}

engine::Vec2 GameApp::ControlCentre(const engine::Button* b) const {
    auto* rt = b->object()->rectTransform();
    auto* cv = b->object()->GetComponentInParent<engine::Canvas>();
    if (!rt || !cv) return {};
    return cv->CanvasToScreen(rt->WorldRect().Center());
}

namespace {
// Parents are added before their children and siblings in order, which FindControl relies on when
// it searches from the back. A hidden object ends the search of its whole branch.
void CollectButtons(engine::Object* o, const std::string& handler, std::vector<engine::Button*>& out) {
    if (!o->activeSelf()) return;
    for (auto* b : o->GetComponents<engine::Button>())
        if (b->handlerName == handler && b->enabled() && b->interactable) out.push_back(b);
    for (auto& ch : o->children()) CollectButtons(ch.get(), handler, out);
}
// The raycast may hit a label or icon inside a button, so the walk climbs to the nearest button
// and compares that one.
bool HitsButton(engine::World& w, engine::Vec2 screen, const engine::Button* b) {
    engine::Object* hit = w.ui().Raycast(screen);
    for (engine::Object* o = hit; o; o = o->parent()) {
        for (auto* c : o->GetComponents<engine::Button>()) return c == b;  // the first click taker decides
    }
    return false;
}
}  // namespace

engine::Button* GameApp::FindControl(const std::string& handlerName) const {
    std::vector<engine::Button*> found;
    for (auto& r : world_->roots()) CollectButtons(r.get(), handlerName, found);
    // Of several, the one that is on top under its own centre; else the last drawn.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (HitsButton(*world_, ControlCentre(*it), *it)) return *it;
    return found.empty() ? nullptr : found.back();
}

bool GameApp::CanPress(const std::string& handlerName) const {
    engine::Button* b = FindControl(handlerName);
    return b && b->Settled() && HitsButton(*world_, ControlCentre(b), b);
}

bool GameApp::Press(const std::string& handlerName) {
    engine::Button* b = FindControl(handlerName);
    if (!b) return false;
    engine::Vec2 p = ControlCentre(b);
    if (!HitsButton(*world_, p, b)) return false;
    // A player sees a control before pressing it: a control that has just appeared is pressed
    // once it takes presses.
    while (!b->Settled()) {
        // The frame may destroy the button, so it is held by a Ref and read again afterwards. The
        // press also fails if the button is no longer on top at the point worked out above.
        engine::Ref<engine::Button> held(b);
        Step();
        b = held.Get();
        if (!b || !HitsButton(*world_, p, b)) return false;
    }
    TapScreen(p);
    return true;
}

void GameApp::PressBack() {
    engine::InputSnapshot s;
    s.backKey = true;
    s.keysDown.push_back(engine::Key::Back);
    world_->SetNextInput(s);
    Step();
}

void GameApp::GoBackground() {
    world_->MakeCurrent();
    world_->SendApplicationPause(true);
}

void GameApp::GoForeground() {
    world_->MakeCurrent();
    world_->SendApplicationPause(false);
}

// Does nothing without a world. The quit hooks run before the application itself is told to quit.
void GameApp::Quit() {
    if (!world_) return;
    world_->MakeCurrent();
    world_->SendApplicationQuit();
    engine::Application::Quit();
}

}  // namespace scene
