#pragma once
// The preference store: key → text entries kept in one file in the user's data folder.
//
// Writing. Save() replaces the file atomically (a new temporary of this process in the same
// folder, flushed, renamed over the old one, the folder flushed), so a crash at any moment leaves
// the old or the new file. Commit(), which the world calls at the end of every frame, hands the
// entries to the store's own writer thread when they changed, so that what the game stores
// reaches the disk at once without the frame waiting for the disk (a replace with its flushes
// takes a millisecond or more). The game's code never sees that thread: it hands over a copy of
// the entries, and what became of the write is reported back on the main thread. A save that
// fails (a read-only folder, a full disk) leaves the old file as it was, keeps the changes for
// the next save, and tells the player once; a later save that works says so.
//
// Reading and the file's corners. Load() reads the file only if it is a regular file (a link is
// followed) within json::kMaxBytes. A file that cannot be used whole is kept aside as
// "<file>.unreadable-<hash>" (one copy per distinct content) before anything can replace it; if
// it cannot be kept aside, or cannot be read at all, it is never written over. A key that occurs
// more than once keeps every value (duplicates()), for the caller that can tell which is genuine.
// A symlinked file is written through to its target. An advisory lock (flock on "<file>.lock")
// makes a second copy of the game on the same data folder read the file but never write it.
// The player is told once, on screen, about each of these.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where the entries live is the store's own business: this class keeps them in a file; the
// browser build's store keeps them, as this file holds them, in one item of the page's local
// storage (it overrides Load and Save; the browser build has no writer thread, so there Commit
// saves at once).
class PreferenceStore {
public:
    explicit PreferenceStore(std::string filePath);
    // Lets a write under way finish, then lets go of the lock.
    virtual ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reads the file. A missing file is an empty store. A file that is not a JSON object (or is
    // past the JSON limits) is kept aside and the store starts empty; entries that are not texts
    // (a number too large for a double among them) are left out one by one (each logged) and the
    // file is kept aside the same way. Returns false in both cases. A file that exists but
    // cannot be read at all (not a regular file, too large, unreadable) or could not be kept
    // aside is never replaced: every save of this store then fails (the store starts empty).
    virtual bool Load();
    // Writes every entry now, on the calling thread, after any write under way; false (and the
    // old file untouched) when it could not.
    virtual bool Save();
    // Hands the entries to the writer if they changed since they were last handed over or
    // saved. A failed write is tried again at the next change, Save or SaveIfChanged.
    void Commit();
    // Waits for the writer's write under way, if any, and reports how it went.
    void Flush();
    // Reports what the writer finished since the last look (main thread; the world calls it
    // every frame): the player is told of a failure and of saving working again.
    void ReportWrites();
    // Why the last save failed; empty after one that worked.
    const std::string& saveError() const { return saveError_; }
    // Why this store never writes its file (another copy of the game holds the data folder, the
    // file could not be read or kept aside); empty when it writes.
    const std::string& refusal() const { return refusal_; }

    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::map<std::string, std::string>& entries() const { return entries_; }
    // The keys the file held more than once, each with all its values in the file's order (the
    // last is the one in entries()). A key leaves this list when it is set or deleted.
    const std::map<std::string, std::vector<std::string>>& duplicates() const { return duplicates_; }
    const std::string& path() const { return path_; }
    bool dirty() const { return dirty_; }

    // Test hook: called at each stage of a save; throwing from it simulates a crash there
    // (only Save() calls it on the caller's thread).
    enum class SaveStage { TempWritten, Renamed };
    static std::function<void(SaveStage)> saveHook;

protected:
    // Puts the entries into the file; `why`: what failed, for the log; `reason`: the system's
    // word for it, for the player. Called on the calling thread by Save, on the writer's by
    // Commit.
    bool Write(const std::map<std::string, std::string>& entries, std::string& why, std::string& reason) const;
    // Handles a finished write of the entries as they were at `generation`.
    void Noted(bool ok, const std::string& why, const std::string& reason, std::uint64_t generation);
    void Changed();

    std::string path_;
    std::map<std::string, std::string> entries_;
    std::map<std::string, std::vector<std::string>> duplicates_;
    bool dirty_ = false;
    std::uint64_t generation_ = 0;  // counts changes
    std::uint64_t committed_ = 0;   // the generation last handed over or saved
    std::string writePath_;         // the file that is replaced: path_, or the target of its link
    std::string refusal_, refusalReason_;
    std::string saveError_;

private:
    struct Lock;
    struct Writer;
    std::unique_ptr<Lock> lock_;
    std::unique_ptr<Writer> writer_;
};

// The process-wide store the game uses, opened on first use at
// <persistentDataPath>/prefs.json (or wherever Open points it).
class PlayerPrefs {
public:
    static void Open(const std::string& filePath);
    // Makes the store Open uses for a path; unset: a file store.
    static std::function<std::unique_ptr<PreferenceStore>(const std::string& filePath)> factory;
    static PreferenceStore& Store();
    static void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
    static std::string GetString(const std::string& key, const std::string& def = "") { return Store().GetString(key, def); }
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
    // Makes sure every change of the open store is on the disk when it returns: waits for the
    // writer, then saves what is still unsaved. True when nothing was left unsaved. Opens
    // nothing. The world calls it after the application was sent to the background or quit.
    static bool SaveIfChanged();
    // The end of a frame: the open store's changes go to its writer, and what the writer finished
    // is reported. Opens nothing.
    static void CommitChanges();
    // Waits for the open store's writer (a scenario's crash lets the writes under way land first).
    static void WaitForWrites();
    // Forgets the open store (tests, tools) after its writes under way; the next use opens the
    // default file again.
    static void Close();

private:
    static std::unique_ptr<PreferenceStore> store_;  // the open store, or none
};

}  // namespace engine
