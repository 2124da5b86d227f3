#pragma once
// One game instance, headless or behind a window: it owns a world and a host, boots the way the
// real game starts, steps frames, and drives the game through the real input path.
//
//   scene::GameApp app({.seed = 7, .storedUser = [](GameUser& u) { u.guideStep = 6; }});
//   app.Step();                         // first frame: Start hooks run, the menu is shown
//   app.Press("MenuPanel.OnStartGame"); // a tap at the control's centre, down then up
//   app.RunFor(0.5);
//   app.TapBoard(app.CellCentre(7, 2)); // a tap on a board cell through the camera
//
// Booting resets the class-wide state of the game's classes (one game per process at a time, as
// on a phone), points the data folder, the platform, the device language and the random seed
// where the options say, installs the host, and loads the game scene. Frames are fixed 1/60 s
// steps unless the caller steps the world itself (the window app steps real time).
//
// Input helpers queue one snapshot per frame and step those frames themselves; each returns once
// its last frame has run. Points are converted like a finger on the screen: board points through
// the board's frame and the main camera, controls from the centre of their rect through the
// canvas.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "host/Host.h"

class GameUser;
namespace host {
class RecordingHost;
}

namespace scene {

struct GameAppOptions {
    engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop;
    engine::NetworkReachability network = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    // The writable data folder; empty: a fresh temporary folder, removed with the app.
    std::string dataDir;
    // The device language the app's own recording host reports ("en", "fr", "zh-Hans", ...).
    std::string language = "en";
    // Seeds every generator of the game (engine::Rng::SetSeedOverride and the global one); none:
    // the clock, as the real game.
    std::optional<std::uint32_t> seed;
    int screenWidth = 720;
    int screenHeight = 1280;
    // The host behind the bridges; null: the app's own recording host.
    host::Host* host = nullptr;
    // When set, the data folder starts with this user record stored, as an earlier run would
    // have left it (the record starts from the defaults and the function edits it).
    std::function<void(GameUser&)> storedUser;
    // Stored settings by logical name ("sound" -> "false"), written through the keyed storage
    // before start-up in the same way.
    std::vector<std::pair<std::string, std::string>> storedPrefs;
    // Start as a fresh process: every class-wide field back to its initial value
    // (engine::classwide::ResetAll). What is stored above comes from an earlier run, so a boot
    // that stores something always starts fresh.
    bool freshProcess = true;
};

class GameApp {
public:
    explicit GameApp(GameAppOptions options = {});
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Ends this run (the application quits) and starts the game again in the same data folder,
    // as a player who closes the game and opens it again.
    void Relaunch();

    engine::World& world() { return *world_; }
    host::Host& host() { return *host_; }
    // The app's own recording host, or null when the options gave another host.
    host::RecordingHost* recorder() { return recorder_.get(); }
    const std::string& dataDir() const { return dataDir_; }
    const GameAppOptions& options() const { return options_; }

    // Frames. Each frame stepped here ends with `afterFrame`, when set (the tools' scripted
    // draws and checks).
    void Step(int frames = 1);
    std::function<void()> afterFrame;
    void RunFor(double seconds);
    // Steps until `done` holds (checked after each frame) or `maxSeconds` of frames have run;
    // true when it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);

    // The board: cell centres and points of the board frame on the screen (pixels, origin at the
    // bottom left, as touches are).
    static engine::Vec2 CellCentre(int row, int lane);
    engine::Vec2 BoardToScreen(engine::Vec2 boardPoint) const;
    // A tap (down, up) on a board point; a swipe from one board point to another over
    // `moveFrames` frames of movement.
    void TapBoard(engine::Vec2 boardPoint);
    void SwipeBoard(engine::Vec2 from, engine::Vec2 to, int moveFrames = 4);
    // A tap at a screen point.
    void TapScreen(engine::Vec2 screen);

    // Controls, found by their handler name ("MenuPanel.OnStartGame"). A control is pressable
    // when it is shown, enabled, settled (engine::Button::Settled) and the top control under its
    // centre.
    engine::Button* FindControl(const std::string& handlerName) const;
    bool CanPress(const std::string& handlerName) const;
    engine::Vec2 ControlCentre(const engine::Button* b) const;
    // Taps the control's centre (down, then up in the next frame), first letting frames pass
    // while the control has only just appeared; false, and no input, when it cannot be pressed.
    bool Press(const std::string& handlerName);

    // The device's back key, for one frame.
    void PressBack();
    // The application goes to the background (the pause hooks run, then the engine writes the
    // preferences to disk) and comes back.
    void GoBackground();
    void GoForeground();
    // The application quits (the quit hooks run, then the engine writes the preferences to disk);
    // the world stays until the app goes.
    void Quit();

private:
    void Boot();
    void Shutdown();
    void StoreUser();

    GameAppOptions options_;
    std::unique_ptr<host::RecordingHost> recorder_;
    host::Host* host_ = nullptr;
    host::Host* previousHost_ = nullptr;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    bool installedCapture_ = false;
    bool installedTell_ = false;
    std::unique_ptr<engine::World> world_;
};

}  // namespace scene
