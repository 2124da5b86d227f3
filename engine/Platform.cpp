#include "engine/Files.h"
#include "engine/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

RuntimePlatform Application::platform = RuntimePlatform::Desktop;
NetworkReachability Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
int Application::targetFrameRate = 60;
bool Application::multiTouchEnabled = false;
bool Application::quitRequested = false;
std::function<bool(const std::string&)> Application::captureScreenshot;
std::function<bool(int, int, int, int, std::vector<std::uint32_t>&)> Application::capturePixels;
std::function<bool(const std::string&, int, int, const std::vector<std::uint32_t>&)> Application::saveJpeg;
std::function<void(const std::string&)> Application::tellPlayer;

namespace {
std::string& DataDir() {
    static std::string dir;
    return dir;
}
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}
}  // namespace

const char* PlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhone: return "IPhone";
        case RuntimePlatform::Editor: return "Editor";
        case RuntimePlatform::Desktop: return "Desktop";
    }
    return "Desktop";
}

bool PlatformFromName(const std::string& name, RuntimePlatform& out) {
    for (auto p : {RuntimePlatform::Android, RuntimePlatform::IPhone, RuntimePlatform::Editor, RuntimePlatform::Desktop})
        if (name == PlatformName(p)) {
            out = p;
            return true;
        }
    return false;
}

const std::string& Application::persistentDataPath() {
    std::string& dir = DataDir();
    if (dir.empty()) {
        if (const char* d = std::getenv("QORB_DATA"); d && *d) {
            dir = d;
        } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
            dir = std::string(x) + "/qorb-block";
        } else if (const char* h = std::getenv("HOME"); h && *h) {
            dir = std::string(h) + "/.local/share/qorb-block";
        } else {
            dir = "./qorb-data";
        }
        files::CreateDirectories(dir);
    }
    return dir;
}

void Application::SetPersistentDataPath(std::string dir) {
    DataDir() = std::move(dir);
    files::CreateDirectories(DataDir());
}

bool Application::CaptureScreenshot(const std::string& path) {
    if (!captureScreenshot) {
        Debug::Log("screen capture is not available: " + path);
        return false;
    }
    return captureScreenshot(path);
}

void Application::TellPlayer(const std::string& text) {
    Debug::Log("to the player: " + text);
    if (tellPlayer) tellPlayer(text);
}

void Debug::Log(const std::string& line) {
    auto& lines = LogLines();
    if (lines.size() >= 4000) lines.erase(lines.begin(), lines.begin() + 1000);
    lines.push_back(line);
    static const bool echo = std::getenv("QORB_LOG") != nullptr;
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
}
const std::vector<std::string>& Debug::Lines() { return LogLines(); }
void Debug::Clear() { LogLines().clear(); }

}  // namespace engine
