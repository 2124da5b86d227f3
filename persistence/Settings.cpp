/*
 * Builds the settings in layers and caches the result for later calls of Get. Load begins with the
 * member defaults, has ApplyText lay the installed JSON over them and then applies the
 * environment. Salts from either source go through ApplySalt, so one length and character rule
 * holds whichever layer supplies them. Reload and Override replace the cached object, so a
 * reference obtained from Get must not be kept across them.
 */
#include "persistence/Settings.h"

#include <cstdlib>
#include <memory>

#include "engine/ClassWide.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

QORB_CLASSWIDE(GameSettings::current_);

namespace {

// A refused salt leaves the earlier layer's one in place; the log names the origin but not the
// value.
void ApplySalt(GameSettings& s, const std::string& value, const std::string& origin) {
    if (GameSettings::IsUsableSalt(value))
        s.storageSalt = value;
    else
        engine::Debug::Log("settings: storageSalt from " + origin + " is not " + std::to_string(GameSettings::kSaltLength) +
                           " printable ASCII characters; keeping the previous one");
}

GameSettings Load() {
    GameSettings s;
    if (auto text = engine::Resources::ReadText("settings.json"))
        GameSettings::ApplyText(s, *text, engine::Resources::PathOf("settings.json"));
    // The data folder is the player's own, beside the save: a salt taken from there would let
    // anyone sign a record of their own making. A settings file there is not read.
    std::string local = engine::Application::persistentDataPath() + "/settings.json";
    if (engine::files::IsFile(local))
        engine::Debug::Log("settings: " + local +
                           " is not read; the game's settings come from the installed settings.json and the "
                           "environment only");
    // An unset variable gives null and changes nothing. A variable set to an empty text does
    // replace the two plain texts below, while an empty salt fails the length check.
    if (const char* e = std::getenv("QORB_STORAGE_SALT")) ApplySalt(s, e, "QORB_STORAGE_SALT");
    if (const char* e = std::getenv("QORB_TN_INIT_TEXT")) s.tnInitText = e;
    if (const char* e = std::getenv("QORB_ANDROID_LEADERBOARD")) s.androidLeaderboard = e;
    return s;
}

}  // namespace

bool GameSettings::IsUsableSalt(const std::string& salt) {
    if (salt.size() != kSaltLength) return false;
    // Space (0x20) through tilde (0x7e) pass; a tab, or any byte of a multi-byte UTF-8 character,
    // fails.
    for (unsigned char c : salt)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

bool GameSettings::ApplyText(GameSettings& s, const std::string& text, const std::string& origin) {
    std::string why;
    auto j = engine::json::Parse(text, why);
    if (!j || !j->is_object()) {
        engine::Debug::Log("settings: " + origin + " is not a JSON object" + (why.empty() ? "" : " (" + why + ")") + "; ignored");
        return false;
    }
    // Writes to out only when the member exists and is a text, so in the other cases the earlier
    // layer's value stays.
    auto text_member = [&](const char* key, std::string& out) {
        if (!j->contains(key)) return false;
        std::string v;
        if (!engine::json::Get(*j, key, v)) {
            engine::Debug::Log(std::string("settings: ") + key + " in " + origin + " is not a text; ignored");
            return false;
        }
        out = v;
        return true;
    };
    std::string salt;
    if (text_member("storageSalt", salt)) ApplySalt(s, salt, origin);
    text_member("tnInitText", s.tnInitText);
    text_member("androidLeaderboard", s.androidLeaderboard);
    return true;
}

const GameSettings& GameSettings::Get() {
    if (!current_) current_ = std::make_unique<GameSettings>(Load());
    return *current_;
}

void GameSettings::Reload() { current_ = std::make_unique<GameSettings>(Load()); }

void GameSettings::Override(const GameSettings& s) { current_ = std::make_unique<GameSettings>(s); }
