#include "engine/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __wasi__
#include <sys/file.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/ClassWide.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Platform.h"

namespace engine {

std::function<void(PreferenceStore::SaveStage)> PreferenceStore::saveHook;

// ---------------------------------------------------------------- the lock

// The advisory lock of a data folder's save: flock on "<file>.lock", held while the store
// lives. The lock file is removed when the lock is let go; whoever locks checks that the file
// it locked is still the one under that name, so that a lock taken on a file just removed does
// not count.
struct PreferenceStore::Lock {
    std::string path;
    int fd = -1;
    ~Lock() {
        if (fd < 0) return;
        ::unlink(path.c_str());
        ::close(fd);
    }
    enum class Result { Held, Taken, Failed };
    Result Take(std::string& why) {
#ifdef __wasi__
        (void)why;
        return Result::Taken;  // one page, one copy: the page's storage has its own rules
#else
        for (int attempt = 0; attempt < 8; ++attempt) {
            int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (f < 0) {
                why = std::strerror(errno);
                return Result::Failed;
            }
            if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
                int err = errno;
                ::close(f);
                if (err == EWOULDBLOCK) return Result::Held;
                why = std::strerror(err);
                return Result::Failed;
            }
            struct stat mine, there;
            if (::fstat(f, &mine) == 0 && ::lstat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
                mine.st_ino == there.st_ino) {
                fd = f;
                return Result::Taken;
            }
            ::close(f);  // the one who let go removed it meanwhile: lock the file there now
        }
        why = "the lock file keeps changing";
        return Result::Failed;
#endif
    }
};

// ---------------------------------------------------------------- the writer

#ifndef __wasi__
// The store's writer thread: takes the newest entries handed over (an older set not yet taken
// is replaced by a newer one, since only the newest matters), writes them, and keeps the outcome
// for the main thread.
struct PreferenceStore::Writer {
    struct Outcome {
        bool ok;
        std::string why, reason;
        std::uint64_t generation;
    };
    std::mutex m;
    std::condition_variable cv;
    std::optional<std::map<std::string, std::string>> pending;
    std::uint64_t pendingGeneration = 0;
    bool busy = false, stop = false;
    std::vector<Outcome> done;
    std::thread thread;

    explicit Writer(const PreferenceStore& store) : thread([this, &store] { Run(store); }) {}
    ~Writer() {
        {
            std::lock_guard<std::mutex> g(m);
            stop = true;
        }
        cv.notify_all();
        thread.join();
    }
    void Hand(std::map<std::string, std::string> entries, std::uint64_t generation) {
        {
            std::lock_guard<std::mutex> g(m);
            pending = std::move(entries);
            pendingGeneration = generation;
        }
        cv.notify_all();
    }
    void WaitIdle() {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [this] { return !pending && !busy; });
    }
    std::vector<Outcome> Take() {
        std::lock_guard<std::mutex> g(m);
        return std::exchange(done, {});
    }

private:
    void Run(const PreferenceStore& store) {
        std::unique_lock<std::mutex> l(m);
        for (;;) {
            cv.wait(l, [this] { return stop || pending; });
            if (!pending) return;  // stopped, nothing left to write
            std::map<std::string, std::string> entries = std::move(*pending);
            pending.reset();
            std::uint64_t generation = pendingGeneration;
            busy = true;
            l.unlock();
            std::string why, reason;
            bool ok = store.Write(entries, why, reason);
            l.lock();
            busy = false;
            done.push_back({ok, std::move(why), std::move(reason), generation});
            cv.notify_all();
        }
    }
};
#else
struct PreferenceStore::Writer {};
#endif

// ---------------------------------------------------------------- the store

PreferenceStore::PreferenceStore(std::string filePath) : path_(std::move(filePath)), writePath_(path_) {}

PreferenceStore::~PreferenceStore() {
    writer_.reset();  // the write under way lands before the lock goes
    lock_.reset();
}

namespace {
// The file a link leads to, for writing through it; nothing when `path` is no link. `why` says
// why a link cannot be written through.
std::optional<std::string> LinkTarget(const std::string& path, std::string& why) {
#ifdef __wasi__
    (void)path;
    (void)why;
    return std::nullopt;
#else
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        why = std::string("it is a link to a file that is not there (") + std::strerror(errno) + ")";
        return std::string();
    }
    return std::string(resolved);
#endif
}

// Temporaries left beside the file by copies of the game that ended in the middle of a save.
void RemoveLeftoverTemporaries(const std::string& file) {
    const std::string dir = files::Parent(file), prefix = files::FileName(file) + ".tmp";
    for (const std::string& name : files::ListFiles(dir.empty() ? "." : dir))
        if (name.rfind(prefix, 0) == 0) ::unlink(((dir.empty() ? "" : dir + "/") + name).c_str());
}
}  // namespace

bool PreferenceStore::Load() {
    writer_.reset();
    entries_.clear();
    duplicates_.clear();
    dirty_ = false;
    committed_ = generation_;
    refusal_.clear();
    refusalReason_.clear();
    saveError_.clear();
    writePath_ = path_;
    lock_.reset();
    const std::string folder = files::Parent(path_).empty() ? "." : files::Parent(path_);

    // Nothing of this store is written when it may not be: once the reason is known it is
    // told to the player at once, and the saves that fail for it say nothing more.
    auto refuse = [&](const std::string& why, const std::string& reason, const std::string& told) {
        refusal_ = why;
        refusalReason_ = reason;
        saveError_ = why;
        Debug::Log("preferences: " + why + "; nothing will be saved over it");
        Application::TellPlayer(told);
    };

    lock_ = std::make_unique<Lock>();
    lock_->path = path_ + ".lock";
    std::string lockWhy;
    switch (lock_->Take(lockWhy)) {
        case Lock::Result::Taken:
            break;
        case Lock::Result::Held:
            lock_.reset();
            refuse(path_ + " is in use by another copy of the game", "another copy of the game is using it",
                   "Another copy of the game is using the data in " + folder + ": progress made in this one is not saved.");
            break;
        case Lock::Result::Failed:
            // A folder where no lock can be made (read-only, say) is used without one; its saves
            // fail on their own if the folder cannot be written.
            lock_.reset();
            Debug::Log("preferences: cannot lock " + path_ + ".lock (" + lockWhy + "); going on without the lock");
            break;
    }

    std::string linkWhy;
    if (std::optional<std::string> target = LinkTarget(path_, linkWhy)) {
        if (target->empty()) {
            if (refusal_.empty())
                refuse(path_ + " cannot be written: " + linkWhy, linkWhy,
                       "Progress can't be saved: " + path_ + " (" + linkWhy + "); it is left as it is.");
        } else {
            writePath_ = *target;  // replaced there, so the link stays a link to the save
        }
    }
    if (refusal_.empty()) RemoveLeftoverTemporaries(writePath_);

    std::string text, why;
    switch (files::ReadRegularFile(path_, json::kMaxBytes, text, why)) {
        case files::ReadStatus::Missing:
            return true;  // nothing stored yet: an empty store
        case files::ReadStatus::Refused:
            // What the file holds is unknown, so this store never writes over it.
            if (refusal_.empty())
                refuse(path_ + " cannot be read (" + why + ")", "the file there could not be read, so it is not replaced",
                       "Your saved game could not be read: " + path_ + " (" + why +
                           "). It is left as it is, and nothing will be saved over it.");
            return false;
        case files::ReadStatus::Read:
            break;
    }

    std::vector<std::string> skipped;
    std::optional<std::vector<std::pair<std::string, json::Json>>> members = json::ParseMembers(text, why);
    if (members) {
        for (auto& [k, v] : *members) {
            if (!v.is_string()) {
                skipped.push_back(k);
                continue;
            }
            std::string value = v.get<std::string>();
            if (auto it = entries_.find(k); it != entries_.end()) {
                auto& all = duplicates_[k];
                if (all.empty()) all.push_back(it->second);
                all.push_back(value);
            }
            entries_[k] = std::move(value);
        }
    }
    if (members && skipped.empty() && duplicates_.empty()) return true;

    // Keep what we could not use, so nothing is lost: the whole file is copied aside once per
    // distinct content. If that fails, the file must not be replaced.
    std::string copyError;
    std::string aside = files::KeepCopy(path_ + ".unreadable", "", text, copyError);
    if (!members) {
        entries_.clear();
        duplicates_.clear();
        Debug::Log("preferences: " + path_ + " could not be read (" + why + ")" +
                   (aside.empty() ? "" : "; the file is kept as " + aside));
    } else {
        for (const std::string& k : skipped)
            Debug::Log("preferences: the entry " + json::Quote(k) + " in " + path_ + " is not a text; left out");
        for (const auto& [k, all] : duplicates_)
            Debug::Log("preferences: the entry " + json::Quote(k) + " occurs " + std::to_string(all.size()) + " times in " + path_);
        Debug::Log("preferences: " + std::to_string(skipped.size()) + " entries of " + path_ + " were left out" +
                   (aside.empty() ? "" : "; the file is kept as " + aside));
    }
    if (aside.empty()) {
        if (refusal_.empty())
            refuse(path_ + " could not be read and could not be kept aside (" + copyError + ")",
                   "the file there could not be read or kept aside, so it is not replaced",
                   "Your saved game could not be read: " + path_ + ". It could not be copied aside (" + copyError +
                       "), so it is left as it is and nothing will be saved over it.");
        return false;
    }
    if (!members || !skipped.empty())
        Application::TellPlayer("Your saved game could not be read whole (" + path_ + "); " +
                                (members ? "what could be read is used. " : "the game starts afresh. ") +
                                "The file as it was is kept as " + aside + ".");
    return false;
}

bool PreferenceStore::Write(const std::map<std::string, std::string>& entries, std::string& why,
                            std::string& reason) const {
    if (!refusal_.empty()) {
        why = refusal_ + ", so it is not replaced";
        reason = refusalReason_;
        return false;
    }
    json::Json j = json::Json::object();
    for (auto& [k, v] : entries) j[k] = v;
    std::string data = json::Dump(j);
    const std::string parent = files::Parent(writePath_);
    if (!parent.empty()) files::CreateDirectories(parent);
    const std::string tmp = files::TemporaryFor(writePath_);
    std::string error;
    int fd = files::CreateTemporary(tmp, error);
    if (fd < 0) {
        reason = std::strerror(errno);
        why = error;
        return false;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < data.size();) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    ok = ok && files::SyncFile(fd);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        reason = std::strerror(err);
        why = "writing " + tmp + " failed (" + reason + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    if (saveHook) saveHook(SaveStage::TempWritten);
    if (::rename(tmp.c_str(), writePath_.c_str()) != 0) {
        reason = std::strerror(errno);
        why = "cannot replace " + writePath_ + " (" + reason + ")";
        ::unlink(tmp.c_str());
        return false;
    }
    files::SyncFolder(parent);
    if (saveHook) saveHook(SaveStage::Renamed);
    return true;
}

void PreferenceStore::Noted(bool ok, const std::string& why, const std::string& reason, std::uint64_t generation) {
    if (!ok) {
        Debug::Log("preferences: " + why);
        // Told to the player once, not at every save of a run that cannot save; the changes
        // stay and the next save tries again with all of them.
        if (saveError_.empty()) Application::TellPlayer("Progress can't be saved: " + path_ + " (" + reason + ")");
        saveError_ = why;
        return;
    }
    if (generation == generation_) dirty_ = false;
    if (!saveError_.empty()) {
        saveError_.clear();
        Debug::Log("preferences: " + path_ + " is written again");
        Application::TellPlayer("Progress is saved again (" + path_ + ").");
    }
}

bool PreferenceStore::Save() {
    Flush();
    committed_ = generation_;
    std::string why, reason;
    bool ok = Write(entries_, why, reason);
    Noted(ok, why, reason, generation_);
    return ok;
}

void PreferenceStore::Commit() {
    if (!dirty_ || committed_ == generation_) return;
    committed_ = generation_;
#ifdef __wasi__
    Save();
#else
    if (!refusal_.empty()) {
        std::string why = refusal_ + ", so it is not replaced";
        Noted(false, why, refusalReason_, generation_);
        return;
    }
    if (!writer_) writer_ = std::make_unique<Writer>(*this);
    writer_->Hand(entries_, generation_);
#endif
}

void PreferenceStore::Flush() {
#ifndef __wasi__
    if (!writer_) return;
    writer_->WaitIdle();
    ReportWrites();
#endif
}

void PreferenceStore::ReportWrites() {
#ifndef __wasi__
    if (!writer_) return;
    for (auto& o : writer_->Take()) Noted(o.ok, o.why, o.reason, o.generation);
#endif
}

void PreferenceStore::Changed() {
    dirty_ = true;
    ++generation_;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    duplicates_.erase(key);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second == value) return;
    entries_[key] = value;
    Changed();
}
std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? def : it->second;
}
bool PreferenceStore::HasKey(const std::string& key) const { return entries_.count(key) != 0; }
void PreferenceStore::DeleteKey(const std::string& key) {
    duplicates_.erase(key);
    if (entries_.erase(key)) Changed();
}
void PreferenceStore::DeleteAll() {
    duplicates_.clear();
    if (!entries_.empty()) Changed();
    entries_.clear();
}

// A fresh start closes the store as Close does.
QORB_CLASSWIDE(PlayerPrefs::store_);

std::function<std::unique_ptr<PreferenceStore>(const std::string&)> PlayerPrefs::factory;

void PlayerPrefs::Open(const std::string& filePath) {
    store_.reset();  // its writes land and its lock goes before the new store takes one
    store_ = factory ? factory(filePath) : std::make_unique<PreferenceStore>(filePath);
    store_->Load();
}
PreferenceStore& PlayerPrefs::Store() {
    if (!store_) Open(Application::persistentDataPath() + "/prefs.json");
    return *store_;
}
void PlayerPrefs::Close() { store_.reset(); }
bool PlayerPrefs::SaveIfChanged() {
    if (!store_) return true;
    store_->Flush();
    if (!store_->dirty()) return true;
    return store_->Save();
}
void PlayerPrefs::CommitChanges() {
    if (!store_) return;
    store_->Commit();
    store_->ReportWrites();
}
void PlayerPrefs::WaitForWrites() {
    if (store_) store_->Flush();
}

}  // namespace engine
