/*
 * Keeps the process-wide application state, picks the data folder, replaces files whole and stores
 * the debug log. Screen capture and messages to the player go through hooks that may be empty, so
 * each is tested before it is called. ReplaceFile runs in a fixed order: create the temporary, let
 * the caller write it, flush it, rename it, flush the folder.
 */
#include "engine/Files.h"
#include "engine/Platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/ClassWide.h"
#include "engine/World.h"

namespace engine {

RuntimePlatform Application::platform = RuntimePlatform::Desktop;
NetworkReachability Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
QORB_CLASSWIDE(Application::targetFrameRate, 60);
QORB_CLASSWIDE(Application::multiTouchEnabled, false);
QORB_CLASSWIDE(Application::quitRequested, false);
std::function<bool(int, int, int, int, std::vector<std::uint32_t>&)> Application::capturePixels;
Application::PictureWriter Application::savePng;
Application::PictureWriter Application::saveJpeg;
std::function<void(const std::string&)> Application::tellPlayer;

namespace {
std::string& DataDir() {
    static std::string dir;
    return dir;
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
    // Compares with PlatformName's own spelling, case included, so the two directions agree. out
    // is left alone when nothing matches.
    for (auto p : {RuntimePlatform::Android, RuntimePlatform::IPhone, RuntimePlatform::Editor, RuntimePlatform::Desktop})
        if (name == PlatformName(p)) {
            out = p;
            return true;
        }
    return false;
}

const std::string& Application::persistentDataPath() {
    std::string& dir = DataDir();
    // Empty means not chosen yet, so the environment is consulted once. A variable that is set but
    // empty counts as unset.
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
    // Setting an empty path makes the next persistentDataPath() choose from the environment again.
    DataDir() = std::move(dir);
    files::CreateDirectories(DataDir());
}

bool Application::CaptureScreenshot(const std::string& path) {
    World* world = World::Current();
    if (!capturePixels || !savePng || !world) {
        Debug::Log("screen capture is not available: " + path);
        return false;
    }
    int w = world->screenWidth(), h = world->screenHeight();
    std::vector<std::uint32_t> rgba;
    // The encoder is given w and h apart from the pixels, so the count must match them exactly.
    if (w <= 0 || h <= 0 || !capturePixels(0, 0, w, h, rgba) || rgba.size() != static_cast<std::size_t>(w) * h) {
        Debug::Log("screen capture failed: " + path);
        return false;
    }
    return savePng(path, w, h, rgba);
}

std::string ReplaceFileTemporary(const std::string& path) { return files::TemporaryFor(path); }

bool ReplaceFile(const std::string& path, const std::function<bool(const std::string& tmp, std::string& error)>& write,
                 std::string& error) {
    const std::string tmp = ReplaceFileTemporary(path);
    // Made new here, so that the writer (which opens it by name) writes into a plain file of
    // this process and never through a link planted under that name.
    int fd = files::CreateTemporary(tmp, error);
    if (fd < 0) return false;
    ::close(fd);
    bool ok = write(tmp, error);
    if (ok) {
        // The writer worked by name and left no descriptor, so the file is opened again just to
        // flush it.
        int rfd = ::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        ok = rfd >= 0 && files::SyncFile(rfd);
        if (!ok) error = "cannot flush " + tmp + ": " + std::strerror(errno);
        if (rfd >= 0) ::close(rfd);
    }
    // Renaming only after the flush keeps a crash from leaving the final name on data that never
    // reached the disk.
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot replace " + path + ": " + std::strerror(errno);
    }
    // Failures in writing, flushing and renaming all end here, so none leaves the temporary
    // behind.
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is a change to the folder, which needs its own flush to last through a crash.
    files::SyncFolder(files::Parent(path));
    return true;
}

void Application::TellPlayer(const std::string& text) {
    Debug::Log("to the player: " + text);
    if (tellPlayer) tellPlayer(text);
}

QORB_CLASSWIDE(Debug::lines_);

void Debug::Log(const std::string& line) {
    auto& lines = lines_;
    // At 4000 lines the oldest 1000 go at once, leaving 3001 after the push, so the costly shift
    // of the vector happens once in 1000 calls.
    if (lines.size() >= 4000) lines.erase(lines.begin(), lines.begin() + 1000);
    lines.push_back(line);
    // Read at the first call only; changing QORB_LOG later has no effect.
    static const bool echo = std::getenv("QORB_LOG") != nullptr;
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
}
const std::vector<std::string>& Debug::Lines() { return lines_; }
void Debug::Clear() { lines_.clear(); }

}  // namespace engine
