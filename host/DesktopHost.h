#pragma once
// The desktop host: answers the two bridges the way a phone's host application would.
//
// - The device language comes from the OS locale (or a chosen one), in the code form of the
//   platform the game runs as: "fr_FR", "zh_CN", "in_ID" on Android and every platform that
//   is not iOS; "fr-FR", "zh-Hans-CN", "id-ID" on iOS.
// - The leaderboard is a file in the data folder (leaderboard.json) keeping the best scores;
//   showing it tells them to the player.
// - Share copies the screenshot the game took into the data folder's "shared" folder, with its
//   text beside it, and tells the player where.
// - The reminder notification and the analytics events are appended to notifications.log and
//   analytics.log in the data folder, one JSON object a line. A desktop shows no reminders: a
//   player who asks for one (a press or a key in the frame that asks) is told so; the reminder
//   the menu schedules on its own at every start is noted without a word.
// - The online parameters come from a JSON settings file (online_params.json in the data
//   folder unless another is named): {"vuzudo_data": {"ngsTim": 60, ...}, "TN_ShareLink": "..."},
//   read by host/OnlineParams. When the file is absent (the usual case) the defaults answer
//   quietly; when it cannot be used, or a member of it, one line on stderr says why.
// What the host has to tell the player is queued as notices; the window shows them over the
// game in a line or two (a file by its name in the data folder), and they are printed too, in
// full (a file by its whole path).
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "host/Host.h"

namespace host {

class DesktopHost : public Host {
public:
    struct Config {
        std::string dataDir;     // the data folder (created when missing)
        std::string paramsFile;  // empty: <dataDir>/online_params.json
        std::string language;    // empty: the OS locale
        bool print = true;       // notices also go to stdout
    };
    explicit DesktopHost(Config config);

    std::string Invoke(Bridge bridge, int code, const std::string& msg) override;
    // Shown as a notice.
    void TellPlayer(const std::string& text) override { Notice(text); }

    // The next message for the player, if any, in its short form for the screen.
    bool TakeNotice(std::string& text);

    // Whether the player did something in this frame (a press, a click or a key): what the game
    // asks of the host now, the player asked for.
    static bool PlayerActed();

    // The language the host reports, in the form for the platform the game runs as now.
    std::string DeviceLanguage() const;
    // A locale ("fr_FR.UTF-8", "zh-Hant-TW", "pt", "C") in a platform's code form; the C and
    // POSIX locales and empty text read as US English.
    static std::string LanguageCode(const std::string& locale, engine::RuntimePlatform platform);
    // The OS locale for messages: LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG.
    static std::string OsLocale();

    // The host's answer for an online parameter key ("vuzudo_data": the full parameter record
    // as JSON, with the defaults for anything the file does not give rightly).
    std::string OnlineParameter(const std::string& key);

    struct Score {
        std::string category;
        std::int64_t score = 0;
        std::string date;  // local time it was first reached, "YYYY-MM-DD HH:MM"
    };
    // The kept scores, best first.
    std::vector<Score> Leaderboard();
    // The leaderboard as the player is shown it.
    std::string LeaderboardText();

    const std::string& dataDir() const { return config_.dataDir; }
    std::string paramsPath() const;
    std::string leaderboardPath() const { return config_.dataDir + "/leaderboard.json"; }

private:
    std::string Native(int code, const std::string& msg);
    std::string Ads(int code, const std::string& msg);
    void Notice(const std::string& text) { Notice(text, text); }
    // `shown` on the screen, `printed` on stdout.
    void Notice(const std::string& shown, const std::string& printed);
    void Warn(const std::string& text);  // printed once per distinct text
    void AppendLine(const std::string& file, const std::string& jsonLine);
    void UploadScore(const std::string& msg);
    std::string Share(const std::string& msg);
    void SaveLeaderboard(const std::vector<Score>& scores);

    Config config_;
    std::deque<std::string> notices_;
    std::vector<std::string> warned_;
};

}  // namespace host
