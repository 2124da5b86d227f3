#include "engine/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Platform.h"

namespace engine {

std::function<void(PreferenceStore::SaveStage)> PreferenceStore::saveHook;

PreferenceStore::PreferenceStore(std::string filePath) : path_(std::move(filePath)) {}

bool PreferenceStore::Load() {
    entries_.clear();
    dirty_ = false;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return true;  // no file yet: an empty store
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    auto j = json::Parse(text);
    bool ok = j && j->is_object();
    if (ok) {
        for (auto& [k, v] : j->items()) {
            if (!v.is_string()) {
                ok = false;
                break;
            }
            entries_[k] = v.get<std::string>();
        }
    }
    if (ok) return true;
    // Keep what we could not read, so nothing is lost, and start empty.
    entries_.clear();
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
        aside = path_ + ".unreadable-" + std::to_string(n);
        if (!files::Exists(aside)) break;
    }
    std::string copyError;
    bool copied = files::CopyFile(path_, aside, &copyError);
    Debug::Log("preferences: " + path_ + " could not be read; kept as " + aside + (copied ? "" : " (copy failed: " + copyError + ")"));
    return false;
}

namespace {
bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool PreferenceStore::Save() {
    json::Json j = json::Json::object();
    for (auto& [k, v] : entries_) j[k] = v;
    std::string data = json::Dump(j);
    const std::string parent = files::Parent(path_);
    if (!parent.empty()) files::CreateDirectories(parent);
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Debug::Log("preferences: cannot write " + tmp + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok) {
        Debug::Log("preferences: writing " + tmp + " failed: " + std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    if (saveHook) saveHook(SaveStage::TempWritten);
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        Debug::Log("preferences: cannot replace " + path_ + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    std::string dir = parent.empty() ? "." : parent;
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (saveHook) saveHook(SaveStage::Renamed);
    dirty_ = false;
    return true;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second == value) return;
    entries_[key] = value;
    dirty_ = true;
}
std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? def : it->second;
}
bool PreferenceStore::HasKey(const std::string& key) const { return entries_.count(key) != 0; }
void PreferenceStore::DeleteKey(const std::string& key) {
    if (entries_.erase(key)) dirty_ = true;
}
void PreferenceStore::DeleteAll() {
    if (!entries_.empty()) dirty_ = true;
    entries_.clear();
}

namespace {
std::unique_ptr<PreferenceStore>& Global() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
}  // namespace

void PlayerPrefs::Open(const std::string& filePath) {
    Global() = std::make_unique<PreferenceStore>(filePath);
    Global()->Load();
}
PreferenceStore& PlayerPrefs::Store() {
    if (!Global()) Open(Application::persistentDataPath() + "/prefs.json");
    return *Global();
}
void PlayerPrefs::Close() { Global().reset(); }
bool PlayerPrefs::SaveIfChanged() {
    if (!Global() || !Global()->dirty()) return true;
    return Global()->Save();
}

}  // namespace engine
