#pragma once
// Process-wide facts about the application: platform identity, network reachability, frame
// rate and touch settings, the writable data folder, screen capture and the debug log.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { Android, IPhone, Editor, Desktop };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

const char* PlatformName(RuntimePlatform p);
bool PlatformFromName(const std::string& name, RuntimePlatform& out);

class Application {
public:
    // The desktop build is Desktop; tests may set any platform.
    static RuntimePlatform platform;
    static NetworkReachability internetReachability;
    static int targetFrameRate;
    static bool multiTouchEnabled;
    static bool quitRequested;
    static void Quit() { quitRequested = true; }

    // The writable folder of the user's data: $QORB_DATA, else $XDG_DATA_HOME/qorb-block,
    // else ~/.local/share/qorb-block. Created on first use.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string dir);

    // Screen capture to a PNG file, filled in by the backend; false when there is none or it
    // failed.
    static std::function<bool(const std::string& path)> captureScreenshot;
    static bool CaptureScreenshot(const std::string& path);

    // Screen capture of a rectangle of the screen (pixels, origin at the bottom left) into RGBA
    // pixels (0xRRGGBBAA, rows from the top), and JPEG encoding of such pixels into a file;
    // both filled in by the backend. False when there is none or it failed.
    static std::function<bool(int x, int y, int w, int h, std::vector<std::uint32_t>& rgba)> capturePixels;
    static std::function<bool(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba)> saveJpeg;

    // A message for the player from the platform layer (progress that cannot be saved). It is
    // logged, and handed to `tellPlayer` when the application installed one (the game hands it
    // to its host, which shows it).
    static std::function<void(const std::string& text)> tellPlayer;
    static void TellPlayer(const std::string& text);
};

// The engine's debug log. Lines are kept (the last few thousand) so tests and tools can read
// them; they go to stderr when QORB_LOG is set.
class Debug {
public:
    static void Log(const std::string& line);
    static const std::vector<std::string>& Lines();
    static void Clear();
};

}  // namespace engine
