#pragma once
// Built-in keys of the game that an installation may want to change: the storage salt, the text
// the host receives with its initialisation call, and the Android leaderboard identifier.
//
// They are read once, in this order, each level overriding the one before:
//   1. the compiled-in defaults below;
//   2. assets/settings.json (installed with the game);
//   3. the environment: QORB_STORAGE_SALT, QORB_TN_INIT_TEXT, QORB_ANDROID_LEADERBOARD (for
//      packagers and tests).
// A settings.json in the user's data folder is not read (that folder is the player's, beside the
// save, and the salt signs the save); its presence is logged.
// A value that is missing keeps the previous level; one that is unusable (wrong type, or a salt
// that is not 17 printable ASCII characters) is logged and keeps the previous level too.
#include <memory>
#include <string>

class GameSettings {
public:
    std::string storageSalt = kDefaultSalt;
    std::string tnInitText = kDefaultTnInitText;
    std::string androidLeaderboard = kDefaultAndroidLeaderboard;

    static constexpr const char* kDefaultSalt = "qB7#rorbM3rge!k2x";  // 17 characters
    static constexpr const char* kDefaultTnInitText = "{\"game\":\"qorb_block\"}";
    static constexpr const char* kDefaultAndroidLeaderboard = "CgkIqorbblockEAIQAQ";
    static constexpr std::size_t kSaltLength = 17;

    // The settings in use, read on first use (and again on the first use after a fresh process
    // state, engine::classwide::ResetAll, as a new start of the program reads them).
    static const GameSettings& Get();
    // Reads the levels again (tests, tools after changing a file or the environment).
    static void Reload();
    // Sets the settings in use directly (tests): they hold until the next Reload or fresh
    // process state, so a fixture overrides after its reset, never before.
    static void Override(const GameSettings& s);

    // Applies one settings file's JSON text onto `s`; false (with a log line) when the text is
    // not a JSON object. Bad members are logged and skipped.
    static bool ApplyText(GameSettings& s, const std::string& text, const std::string& origin);
    static bool IsUsableSalt(const std::string& salt);

private:
    static std::unique_ptr<GameSettings> current_;  // the settings in use, once read
};
