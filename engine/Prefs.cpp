#include "engine/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Platform.h"

namespace engine {

std::function<void(PreferenceStore::SaveStage)> PreferenceStore::saveHook;

PreferenceStore::PreferenceStore(std::string filePath) : path_(std::move(filePath)) {}

namespace {
// Reads a whole file. Nothing when there is no file there; `why` says what went wrong when
// there is one that cannot be read.
std::optional<std::string> ReadFile(const std::string& path, std::string& why) {
    why.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file, or no folder for it (a part of the path is a file): nothing stored yet.
        if (errno != ENOENT && errno != ENOTDIR) why = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            break;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!why.empty()) return std::nullopt;
    return text;
}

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

bool PreferenceStore::Load() {
    entries_.clear();
    dirty_ = false;
    unreadable_.clear();
    std::string why;
    std::optional<std::string> text = ReadFile(path_, why);
    if (!text) {
        if (why.empty()) return true;  // no file yet: an empty store
        // The file is there but cannot be read: what it holds is unknown, so this store never
        // writes over it.
        unreadable_ = path_ + " cannot be read (" + why + ")";
        Debug::Log("preferences: " + unreadable_ + "; nothing will be saved over it");
        return false;
    }
    auto j = json::Parse(*text);
    std::vector<std::string> skipped;
    bool whole = j && j->is_object();
    if (whole) {
        for (auto& [k, v] : j->items()) {
            if (v.is_string())
                entries_[k] = v.get<std::string>();
            else
                skipped.push_back(k);
        }
    }
    if (whole && skipped.empty()) return true;
    // Keep what we could not read, so nothing is lost: the whole file is copied aside.
    std::string aside;
    for (int n = 1; n < 1000; ++n) {
        aside = path_ + ".unreadable-" + std::to_string(n);
        if (!files::Exists(aside)) break;
    }
    std::string copyError;
    bool copied = files::CopyFile(path_, aside, &copyError);
    std::string kept = copied ? "; the file is kept as " + aside : " (copying the file aside failed: " + copyError + ")";
    if (!whole) {
        entries_.clear();
        Debug::Log("preferences: " + path_ + " could not be read" + kept);
        return false;
    }
    for (const std::string& k : skipped)
        Debug::Log("preferences: the entry " + json::Quote(k) + " in " + path_ + " is not a text; left out");
    Debug::Log("preferences: " + std::to_string(skipped.size()) + " entries of " + path_ + " were left out" + kept);
    return false;
}

bool PreferenceStore::Write(std::string& why, std::string& reason) {
    if (!unreadable_.empty()) {
        why = unreadable_ + ", so it is not replaced";
        reason = "the file there could not be read, so it is not replaced";
        return false;
    }
    json::Json j = json::Json::object();
    for (auto& [k, v] : entries_) j[k] = v;
    std::string data = json::Dump(j);
    const std::string parent = files::Parent(path_);
    if (!parent.empty()) files::CreateDirectories(parent);
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        why = "cannot write " + tmp + " (" + reason + ")";
        return false;
    }
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    if (!ok) {
        reason = std::strerror(err);
        why = "writing " + tmp + " failed (" + reason + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    if (saveHook) saveHook(SaveStage::TempWritten);
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        reason = std::strerror(errno);
        why = "cannot replace " + path_ + " (" + reason + ")";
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
    return true;
}

bool PreferenceStore::Save() {
    std::string why, reason;
    if (!Write(why, reason)) {
        Debug::Log("preferences: " + why);
        // Told to the player once, not at every save of a run that cannot save; the changes
        // stay and the next save tries again with all of them.
        if (saveError_.empty()) Application::TellPlayer("Progress can't be saved: " + path_ + " (" + reason + ")");
        saveError_ = why;
        return false;
    }
    dirty_ = false;
    if (!saveError_.empty()) {
        saveError_.clear();
        Debug::Log("preferences: " + path_ + " is written again");
        Application::TellPlayer("Progress is saved again (" + path_ + ").");
    }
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

std::function<std::unique_ptr<PreferenceStore>(const std::string&)> PlayerPrefs::factory;

void PlayerPrefs::Open(const std::string& filePath) {
    Global() = factory ? factory(filePath) : std::make_unique<PreferenceStore>(filePath);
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
