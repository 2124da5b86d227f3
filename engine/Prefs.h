#pragma once
// The preference store: key → text entries kept in one file in the user's data folder.
// Save() replaces the file atomically (temporary file in the same folder, flushed, renamed over
// the old one, folder flushed), so a crash at any moment leaves the old or the new file.
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

class PreferenceStore {
public:
    explicit PreferenceStore(std::string filePath);
    // Reads the file. A missing file is an empty store; a file that cannot be understood is
    // kept aside as "<file>.unreadable-<n>" and the store starts empty. Returns false then.
    bool Load();
    // Writes every entry; false (and the old file untouched) when it could not.
    bool Save();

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
    std::string path_;
    std::map<std::string, std::string> entries_;
    bool dirty_ = false;
};

// The process-wide store the game uses, opened on first use at
// <persistentDataPath>/prefs.json (or wherever Open points it).
class PlayerPrefs {
public:
    static void Open(const std::string& filePath);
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
