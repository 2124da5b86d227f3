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
    // The desktop build is Desktop; tests may set any platform. The platform and the network are
    // the device's: a fresh start of the game keeps them (engine/ClassWide.h), as it keeps the
    // data folder and the hooks below, which the program sets up before the game starts.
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

    // Screen capture. The backend fills `capturePixels`: it draws the world as it is now and
    // reads a rectangle of the screen (pixels, origin at the bottom left) into RGBA pixels
    // (0xRRGGBBAA, rows from the top); false when the rectangle is not on the screen or reading
    // failed. Every capture goes through it: the share's PNG and utils' pictures alike.
    static std::function<bool(int x, int y, int w, int h, std::vector<std::uint32_t>& rgba)> capturePixels;
    // Encoders of such pixels into PNG and JPEG files, filled by the backend. They replace the
    // file whole (ReplaceFile), so a write that fails leaves the old file as it was.
    using PictureWriter = std::function<bool(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba)>;
    static PictureWriter savePng;
    static PictureWriter saveJpeg;
    // The whole screen of the current world into a PNG file; false (logged) when there is no
    // capture or encoder, or it failed.
    static bool CaptureScreenshot(const std::string& path);

    // A message for the player from the platform layer (progress that cannot be saved). It is
    // logged, and handed to `tellPlayer` when the application installed one (the game hands it
    // to its host, which shows it).
    static std::function<void(const std::string& text)> tellPlayer;
    static void TellPlayer(const std::string& text);
};

// Replaces the file at `path` with what `write` puts into the temporary file it is given (in the
// same folder, made new and empty for it), by flushing it and renaming it over the old one:
// readers see the old file or the new one, never a part, and a write that fails leaves the old
// file untouched (the temporary is removed). `write` returns false with a message on failure;
// so does this. Bytes already in memory go through files::WriteFileAtomically.
bool ReplaceFile(const std::string& path, const std::function<bool(const std::string& tmp, std::string& error)>& write,
                 std::string& error);
// The temporary file ReplaceFile writes for `path`.
std::string ReplaceFileTemporary(const std::string& path);

// The engine's debug log. Lines are kept (the last few thousand) so tests and tools can read
// them; they go to stderr when QORB_LOG is set.
class Debug {
public:
    static void Log(const std::string& line);
    static const std::vector<std::string>& Lines();
    static void Clear();

private:
    static std::vector<std::string> lines_;
};

}  // namespace engine
