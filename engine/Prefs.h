#pragma once
// The preference store: key → text entries kept in one file in the user's data folder.
// Save() replaces the file atomically (temporary file in the same folder, flushed, renamed over
// the old one, folder flushed), so a crash at any moment leaves the old or the new file.
// A save that fails (a read-only folder, a full disk) leaves the old file as it was, keeps the
// changes for the next save, and tells the player once; a later save that works says so.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Where the entries live is the store's own business: this class keeps them in a file; the
// browser build's store keeps each entry as an item of the page's local storage under the same
// key (it overrides Load and Save).
class PreferenceStore {
public:
    explicit PreferenceStore(std::string filePath);
    virtual ~PreferenceStore() = default;
    // Reads the file. A missing file is an empty store. A file that is not a JSON object is
    // kept aside as "<file>.unreadable-<n>" and the store starts empty; entries that are not
    // texts are left out one by one (each logged) and the file is kept aside the same way.
    // Returns false in both cases. A file that exists but cannot be read at all is never
    // replaced: every Save of this store then fails (the store starts empty).
    virtual bool Load();
    // Writes every entry; false (and the old file untouched) when it could not.
    virtual bool Save();
    // Why the last save failed; empty after one that worked.
    const std::string& saveError() const { return saveError_; }

    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    const std::map<std::string, std::string>& entries() const { return entries_; }
    const std::string& path() const { return path_; }
    bool dirty() const { return dirty_; }

    // Test hook: called at each stage of a save; throwing from it simulates a crash there.
    enum class SaveStage { TempWritten, Renamed };
    static std::function<void(SaveStage)> saveHook;

private:
    // `why`: what failed, for the log; `reason`: the system's word for it, for the player.
    bool Write(std::string& why, std::string& reason);

protected:
    std::string path_;
    std::map<std::string, std::string> entries_;
    bool dirty_ = false;
    std::string unreadable_;  // why the existing file could not be read; it is not replaced then
    std::string saveError_;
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
    // Saves the open store if it has unsaved changes; true when nothing needed saving. Opens
    // nothing. The world calls it after the application was sent to the background or quit.
    static bool SaveIfChanged();
    // Forgets the open store (tests, tools); the next use opens the default file again.
    static void Close();
};

}  // namespace engine
