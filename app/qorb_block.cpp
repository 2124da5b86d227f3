// qorb-block: the game in a window (or headless, for machines without a display).
#include <algorithm>
#include <chrono>
#include <memory>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/KeyboardPlay.h"
#include "app/StateDump.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/KeySwipes.h"
#include "engine/sdl/WindowPlace.h"
#include "engine/Resources.h"
#include "host/DesktopHost.h"
#include "scene/AppIcon.h"
#include "scene/GameApp.h"
#include "screens/GamePanel.h"
#include "screens/UIManager.h"

namespace {

// Parse and main don't read the limits and defaults quoted here, so a change to an option, to the
// size checks or to the 10 s headless default has to be repeated in this text by hand.
const char* kUsage = R"(Usage: qorb-block [options]

Plays Qorb Block in a window: swipe, drag or click on the board, or use the
keyboard (left/right arrows or A/D steer the falling block one lane, down, S or
Space drops it fast, P pauses, Escape is the back key, F11 switches fullscreen,
F3 shows the frame rate).

Options:
  --data DIR            data folder for the save, leaderboard, shares and logs
                        (default: $QORB_DATA, else $XDG_DATA_HOME/qorb-block,
                        else ~/.local/share/qorb-block; with --headless and
                        neither --data nor $QORB_DATA, a throw-away folder
                        removed at the end, so the player's save is not touched)
  --language CODE       the device language the host reports, as a locale
                        (fr_FR, pt-BR, zh_TW, ja ...); default: the OS locale
  --platform NAME       Desktop (default), Android, IPhone or Editor
  --seed N              seed the random generators (default: from the clock)
  --size WxH            window size in points, at least 360x480 (default: the
                        size it had when last closed, else 9:16 fitted to the
                        screen); with --headless the picture size (720x1280)
  --fullscreen          fill the screen (the game keeps its portrait shape)
  --screenshot SECONDS  after SECONDS write a screenshot and quit
  --screenshot-file F   where the screenshot goes (default: screenshot.png in
                        the data folder; in the current folder when the data
                        folder is a throw-away one)
  --quit-after SECONDS  quit after SECONDS (the game saves as on closing)
  --headless            no window: run the game at fixed 1/60 s frames without
                        a display (stops after --screenshot or --quit-after,
                        10 s of game time if neither is given)
  --params FILE         the online parameters file (default: online_params.json
                        in the data folder)
  --software            use the software renderer
  --no-vsync            do not wait for the display's refresh (60 fps cap stays)
  --mute                no sound device
  --fps                 show the frame rate (F3 switches it in the window)
  --verbose             report the renderer, the fonts, the assets folder and
                        the sound drivers at start
  --state-file F        keep writing the game's state (screens shown, board,
                        score, where the controls and the falling block are in
                        the window) as JSON to F, for tests and tools
  --help                this text
)";

// Filled by Parse, then completed by main, which writes the throw-away folder into data, the
// default picture path into screenshotFile and the 10 s limit into quitAfter. Code that runs
// before those steps still sees the bare command line.
struct Options {
    std::string data, language, platform, screenshotFile, params, stateFile, sizeText;
    // Optional rather than 0 for "not given", because 0 is a seed the user may ask for.
    std::optional<std::uint32_t> seed;
    // 0 means no --size was given; a parsed size is at least 90x160, so the two cannot be
    // confused.
    int width = 0, height = 0;
    bool fullscreen = false, headless = false, software = false, vsync = true, mute = false;
    bool fps = false, verbose = false;
    // Negative means not asked for. 0 is a valid request and comes due on the first frame.
    double screenshotAfter = -1, quitAfter = -1;
};

// Accepts text only if strtod consumes all of it: "1.5" and "1e3" pass, "1.5s" stops at the s and
// fails. An empty string needs its own test, since there the end pointer already stands on the
// terminator. "nan" and "inf" fail the range test, which takes 0 up to but not including 1e7. The
// output is written even when the result is false.
bool ParseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == 0 && out >= 0 && out < 1e7;
}

// False with a message for options that cannot be used.
bool Parse(int argc, char** argv, Options& o, bool& help, std::string& error) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value of the current option and moves i past it, so the
        // loop doesn't read it again as an option. The value is taken as it is, even when it
        // begins with dashes; only the end of the command line counts as a missing value.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Only sets the flag and the scan goes on, so a bad option after --help is still
            // reported as an error instead of the help being shown.
            help = true;
        } else if (a == "--data") {
            if (!value(o.data)) return false;
        } else if (a == "--language") {
            if (!value(o.language)) return false;
        } else if (a == "--platform") {
            if (!value(o.platform)) return false;
        } else if (a == "--params") {
            if (!value(o.params)) return false;
        } else if (a == "--screenshot-file") {
            if (!value(o.screenshotFile)) return false;
        } else if (a == "--state-file") {
            if (!value(o.stateFile)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the value round, so the sign is refused by
            // looking at the first character. A number too large for 64 bits comes back as the
            // greatest one, which the upper limit then rejects.
            if (v.empty() || v[0] == '-' || *end != 0 || n > 0xFFFFFFFFull) {
                error = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            o.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three conversions must succeed: "540x960" gives 3, "540" gives 1, and
            // "540x960p" gives 4 because the last %c picks up the trailing letter.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 90 ||
                h < 160 || w > 16384 || h > 16384) {
                error = "--size wants WIDTHxHEIGHT, at least 90x160, such as 540x960; not '" + v + "'";
                return false;
            }
            // The text as typed is kept for the message of the window-size check. That check has
            // to wait until after the loop, because --headless may come later on the command line
            // than --size.
            o.sizeText = v;
            o.width = w;
            o.height = h;
        } else if (a == "--screenshot" || a == "--quit-after") {
            if (!value(v)) return false;
            double s;
            if (!ParseNumber(v, s)) {
                error = a + " wants a number of seconds, not '" + v + "'";
                return false;
            }
            (a == "--screenshot" ? o.screenshotAfter : o.quitAfter) = s;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--software") {
            o.software = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    // A window smaller than this cannot be read; a headless picture may be as small as a test likes.
    if (!o.headless && o.width > 0 &&
        (o.width < engine::sdl::kMinWindowWidth || o.height < engine::sdl::kMinWindowHeight)) {
        error = "--size wants a window of at least " + std::to_string(engine::sdl::kMinWindowWidth) + "x" +
                std::to_string(engine::sdl::kMinWindowHeight) + " (smaller ones only with --headless); not '" + o.sizeText + "'";
        return false;
    }
    return true;
}

// Whether $QORB_DATA names the data folder.
bool EnvironmentNamesData() {
    const char* d = std::getenv("QORB_DATA");
    // A variable that is set but empty counts as not set.
    return d && *d;
}

// A data folder of this run alone, removed with everything in it when the run ends.
class ThrowAwayFolder {
public:
    ThrowAwayFolder() = default;
    // A copy would remove the same folder when it went away, while the first object was still
    // using it.
    ThrowAwayFolder(const ThrowAwayFolder&) = delete;
    ThrowAwayFolder& operator=(const ThrowAwayFolder&) = delete;
    ~ThrowAwayFolder() {
        // The name is empty when Make was never called or failed, and then there is nothing to
        // remove.
        if (!dir_.empty()) engine::files::RemoveAll(dir_);
    }
    // The new folder, or "" when none could be made.
    const std::string& Make() { return dir_ = engine::files::MakeTempDirectory("qorb-block"); }

private:
    std::string dir_;
};

// A signal handler may portably write only this kind of variable, so the handler just raises the
// flag and the main loop does the quitting.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// The window icon's size in pixels (window managers scale it down for title bars and lists).
constexpr int kIconSize = 128;

// The frame-rate readout of the game panel, shown or hidden (it is built hidden).
void ShowFrameRate(bool show) {
    // Does nothing when the UI, the panel or its text doesn't exist, so callers need no check of
    // their own.
    UIManager* ui = UIManager::selfInstance;
    GamePanel* panel = ui ? ui->gamePanel.Get() : nullptr;
    if (!panel) return;
    if (engine::Text* t = panel->text.Get()) t->object()->SetActive(show);
}

}  // namespace

// Settles the options and the data folder, then builds the host, the backend and the game in that
// order, since each later one uses those before it. The loop then runs one frame per pass: events,
// input, world step, notices, picture, state file, time limits. Quitting is only requested inside
// the loop; it ends when PollEvents returns false, and the teardown below follows. The exit status
// is 2 for a bad command line, 1 when the folder, the backend or the screenshot fails, else 0.
int main(int argc, char** argv) {
    Options o;
    bool help = false;
    std::string error;
    if (!Parse(argc, argv, o, help, error)) {
        std::fprintf(stderr, "qorb-block: %s\n", error.c_str());
        return 2;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!o.platform.empty()) {
        engine::RuntimePlatform p;
        std::string name = o.platform;
        if (name == "iOS" || name == "ios" || name == "iphone") name = "IPhone";
        // The first letter is raised so that "android" matches "Android" and "iPhone" becomes
        // "IPhone". All-lowercase "iphone" would end up as "Iphone", which is why it is mapped
        // beforehand. The cast is needed because toupper is undefined for negative char values.
        if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (!engine::PlatformFromName(name, p)) {
            std::fprintf(stderr, "qorb-block: unknown platform '%s' (Desktop, Android, IPhone or Editor)\n", o.platform.c_str());
            return 2;
        }
        engine::Application::platform = p;
    }
    // A headless run (a screenshot, a check, a script) is not the player's game: unless a data
    // folder is named, it plays in a throw-away one. Reading and rewriting the player's save
    // from it would show their board instead of a fresh game, schedule reminders and store
    // leaderboard entries in their name, and meet the lock of a window that is open on it.
    const bool throwAway = o.headless && o.data.empty() && !EnvironmentNamesData();
    // Declared ahead of the host, the backend and the game: locals are destroyed in reverse order,
    // so the folder goes last, on the early returns too.
    ThrowAwayFolder scratch;
    if (throwAway) {
        o.data = scratch.Make();
        if (o.data.empty()) {
            std::fprintf(stderr, "qorb-block: cannot make a throw-away data folder; give one with --data DIR\n");
            return 1;
        }
    }
    // Must come before the path is read back on the next line, which yields either this folder or
    // the default one; everything after uses that result.
    if (!o.data.empty()) engine::Application::SetPersistentDataPath(o.data);
    const std::string dataDir = engine::Application::persistentDataPath();
    if (o.seed) {
        // Both generators are seeded before the game is built, so that draws made during its
        // construction are already repeatable.
        engine::Random::InitState(*o.seed);
        engine::Rng::SetSeedOverride(*o.seed);
    }
    // A picture left in the throw-away folder would be deleted with it at exit, so that case uses
    // the current folder instead.
    if (o.screenshotFile.empty())
        o.screenshotFile = throwAway ? std::filesystem::absolute("screenshot.png").string() : dataDir + "/screenshot.png";

    host::DesktopHost::Config hc;
    hc.dataDir = dataDir;
    hc.paramsFile = o.params;
    hc.language = o.language;
    host::DesktopHost desktopHost(hc);
    // The host is a local of main and is registered by address, so every way out from here on
    // clears the pointer first.
    host::Host::SetCurrent(&desktopHost);

    engine::sdl::Backend backend;
    engine::sdl::BackendOptions bo;
    bo.width = o.width;
    bo.height = o.height;
    bo.fullscreen = o.fullscreen;
    bo.headless = o.headless;
    bo.software = o.software;
    bo.vsync = o.vsync;
    bo.audio = !o.mute && !o.headless;
    bo.verbose = o.verbose;
    if (!o.headless) bo.placeFile = dataDir + "/window.json";
    // The backend first: the game's sounds load into its audio device, and the game starts
    // with the real screen size for its layout.
    if (!backend.Start(bo, error)) {
        std::fprintf(stderr, "qorb-block: %s\n", error.c_str());
        host::Host::SetCurrent(nullptr);
        return 1;
    }
    if (throwAway)
        std::printf("Qorb Block: data in %s (a throw-away folder, removed at the end; --data DIR keeps it)\n",
                    dataDir.c_str());
    else
        std::printf("Qorb Block: data in %s\n", dataDir.c_str());
    // Output to a pipe or a file is buffered, and without the flush a script waiting for this line
    // might not see it until the game ends.
    std::fflush(stdout);
    if (o.verbose) {
        std::fprintf(stderr, "qorb-block: assets in %s; game area %dx%d\n", engine::Resources::AssetsDir().c_str(),
                     backend.screenWidth(), backend.screenHeight());
    }
    backend.SetWindowIcon(scene::AppIconPicture(kIconSize), kIconSize, kIconSize * scene::kAppIconCorner);

    scene::GameAppOptions go;
    go.platform = engine::Application::platform;
    go.dataDir = dataDir;
    go.seed = o.seed;
    // Taken from the started backend, not from the options, where the size is 0 when none was
    // given.
    go.screenWidth = backend.screenWidth();
    go.screenHeight = backend.screenHeight();
    go.host = &desktopHost;
    go.freshProcess = true;
    // Held by pointer so that it can be destroyed at a chosen moment in the teardown, before main
    // returns. The world reference below is valid only until then.
    auto game = std::make_unique<scene::GameApp>(go);
    engine::World& world = game->world();
    backend.Attach(world);
    bool showFps = o.fps;
    ShowFrameRate(showFps);

    // Each ends the game the way closing the window does: the game is stored and the save
    // reaches the disk. SIGHUP comes when the terminal the game was started from is closed,
    // SIGQUIT from Ctrl+\ in it.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, OnSignal);
    engine::sdl::KeySwipes swipes;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    double gameSeconds = 0;
    // At 1/60 s a frame this comes to about 600 frames. Without a limit a headless run would have
    // nothing of its own to stop it.
    if (o.headless && o.screenshotAfter < 0 && o.quitAfter < 0) o.quitAfter = 10;
    bool shot = false;
    int exitCode = 0;
    long long stateFrames = 0;
    // Without `always`, writes on the first call and every sixth after it (0, 6, 12...), about ten
    // times a second at 60 frames. Forced writes don't advance the counter.
    auto writeState = [&](bool always) {
        if (o.stateFile.empty() || (!always && stateFrames++ % 6 != 0)) return;
        nlohmann::json state =
            state_dump::Build(*game, [&](engine::Vec2 p) { return backend.WindowPoint(p); }, backend.inBackground());
        state["presented"] = backend.framesPresented();
        state_dump::Write(o.stateFile, state);
    };
    while (backend.PollEvents()) {
        if (gStop) {
            engine::Application::Quit();
            continue;
        }
        if (backend.inBackground()) {
            // Nothing is stepped or drawn in the background, so the write is forced to let a
            // reader of the file see that state.
            writeState(true);
            backend.WaitEvents(100);
            // Restarts the frame clock, so the time spent in the background isn't charged to the
            // first frame after it.
            last = Clock::now();
            continue;
        }
        while (backend.TakeFrameRateToggle()) ShowFrameRate(showFps = !showFps);
        engine::InputSnapshot snap = backend.TakeInput();
        float stroke = keyboard_play::StrokePixels(world);
        // Runs after the input is taken and before it is handed to the world, so that swipes made
        // from keys reach the same step as the rest of the input.
        swipes.Apply(snap, [&] { return keyboard_play::FallingBlockOnScreen(world); }, stroke);
        world.SetNextInput(std::move(snap));
        double dt = engine::World::kFixedStep;
        if (!o.headless) {
            auto now = Clock::now();
            // Caps a frame at 0.1 s: after a 2 s stall the game moves on by 0.1 s rather than
            // jumping the whole gap.
            dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.1);
            last = now;
        }
        world.Step(dt);
        gameSeconds += dt;
        std::string notice;
        while (desktopHost.TakeNotice(notice)) backend.ShowToast(notice, 4.5);
        backend.Render();
        writeState(false);

        // Headless limits count game time, so they fall on the same frame however fast the machine
        // is; in a window they count real time since the start.
        double elapsed = o.headless ? gameSeconds : std::chrono::duration<double>(Clock::now() - start).count();
        if (!shot && o.screenshotAfter >= 0 && elapsed >= o.screenshotAfter) {
            // Set before the capture is tried, so a failed one isn't repeated on the next frame;
            // the run still quits, with status 1.
            shot = true;
            if (backend.Capture(o.screenshotFile)) {
                std::printf("screenshot: %s\n", o.screenshotFile.c_str());
            } else {
                exitCode = 1;
            }
            engine::Application::Quit();
        }
        if (o.quitAfter >= 0 && elapsed >= o.quitAfter) engine::Application::Quit();
    }
    // Forced, so the file ends with the final state rather than one up to five frames old. It must
    // precede the teardown, as it reads both the game and the backend.
    writeState(true);
    // The backend stops while the world attached to it still exists, and the game is destroyed
    // while the host it was given is still current. Only then is the host pointer cleared.
    backend.Stop();
    game.reset();
    host::Host::SetCurrent(nullptr);
    return exitCode;
}
