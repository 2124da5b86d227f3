/*
 * Answers the game's bridge requests on a desktop with local files in place of a phone's services.
 * Invoke picks Native or Ads by the bridge, and each of these switches on the code, with an empty
 * reply for a code it does not list. Results leave in three ways: the returned string, callbacks
 * queued with Post, and notices that wait until the owner collects them with TakeNotice. The
 * leaderboard and the online parameters are read from disk again at each request, so no copy in
 * memory can fall behind the files.
 */
#include "host/DesktopHost.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Json.h"
#include "host/MessageCodes.h"
#include "host/OnlineParams.h"

namespace host {

using engine::json::Json;

namespace {
using NativeCodes = com::tavrel::TavrelNativeCodes;
using AdsCodes = com::tavrel::TavrelAdsCodes;

// Formats local time. A time of 0 stands for the present moment, so callers that only want a stamp
// leave it out. The result has to fit 64 bytes with its terminator, which the formats used here
// do.
std::string Now(const char* fmt, std::time_t t = 0) {
    if (t == 0) t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, fmt, &tm);
    return buf;
}

// A file of the data folder the host reads (the online parameters, the leaderboard): a regular
// file within the JSON size limit; `why` says what kept it from being read.
std::optional<std::string> ReadDataFile(const std::string& path, std::string& why) {
    std::string text;
    if (engine::files::ReadRegularFile(path, engine::json::kMaxBytes, text, why) != engine::files::ReadStatus::Read) {
        // A failed read that gives no reason is taken as a missing file, so the caller's message
        // has something to show in its brackets.
        if (why.empty()) why = "it is not there";
        return std::nullopt;
    }
    return text;
}

// Replaces a file by a new one in one step (a new temporary of this process written, flushed to
// the disk and renamed over it).
bool WriteAtomically(const std::string& path, const std::string& text) {
    std::string error;
    if (engine::files::WriteFileAtomically(path, text, error)) return true;
    engine::Debug::Log("host: " + error);
    return false;
}

std::string Upper(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
    // above 127 are where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

DesktopHost::DesktopHost(Config config) : config_(std::move(config)) {
    // This has to come before the folder is created, because the other paths are built on
    // config_.dataDir and an empty one would put them at the root of the disk.
    if (config_.dataDir.empty()) config_.dataDir = engine::Application::persistentDataPath();
    engine::files::CreateDirectories(config_.dataDir);
}

std::string DesktopHost::paramsPath() const {
    return config_.paramsFile.empty() ? config_.dataDir + "/online_params.json" : config_.paramsFile;
}

bool DesktopHost::TakeNotice(std::string& text) {
    if (notices_.empty()) return false;
    text = std::move(notices_.front());
    notices_.pop_front();
    return true;
}

// Takes two wordings of one event: a short one queued for the screen and a fuller one for the log
// and the terminal.
void DesktopHost::Notice(const std::string& shown, const std::string& printed) {
    notices_.push_back(shown);
    // The queue holds 16 notices at most. A 17th pushes out the oldest, so an owner that never
    // collects them does not let it grow without end.
    if (notices_.size() > 16) notices_.pop_front();
    engine::Debug::Log("host: " + printed);
    if (config_.print) std::printf("%s\n", printed.c_str()), std::fflush(stdout);
}

// Looks only at the input of the current frame, so it has to be asked while the request is being
// handled; a frame later the press that caused it is gone.
bool DesktopHost::PlayerActed() {
    const engine::InputSnapshot& in = engine::Input::Current();
    if (in.mouseUp || in.backKey || !in.keysDown.empty()) return true;
    for (const engine::Touch& t : in.touches)
        if (t.phase == engine::TouchPhase::Ended) return true;
    return false;
}

// Reports each distinct text once in the life of this host. The texts carry the path and the
// reason, so the same file failing for a new reason is reported again.
void DesktopHost::Warn(const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    engine::Debug::Log("host: " + text);
    std::fprintf(stderr, "qorb-block: %s\n", text.c_str());
}

void DesktopHost::AppendLine(const std::string& file, const std::string& jsonLine) {
    std::string path = config_.dataDir + "/" + file;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << jsonLine << '\n';
    // Flushing before the test brings out errors that buffering would hide, such as a full disk. A
    // file that did not open fails the same test.
    out.flush();
    if (!out) Warn("cannot write " + path);
}

// ------------------------------------------------------------------ language

std::string DesktopHost::OsLocale() {
    // LANGUAGE is a list in order of preference, and only its first entry is used. With
    // LANGUAGE=fr:de and LANG=en_US.UTF-8 the answer is fr; with LANG=C.UTF-8 and no other locale
    // variable set, the list is skipped and C.UTF-8 is returned.
    if (const char* l = std::getenv("LANGUAGE"); l && *l) {
        std::string first(l);
        first = first.substr(0, first.find(':'));
        // LANGUAGE is ignored by the C library under the C locale; so here.
        const char* all = std::getenv("LC_ALL");
        std::string base = all && *all ? all : "";
        if (base.empty())
            if (const char* m = std::getenv("LC_MESSAGES"); m && *m) base = m;
        if (base.empty())
            if (const char* g = std::getenv("LANG"); g && *g) base = g;
        if (!first.empty() && base != "C" && base != "POSIX" && base.rfind("C.", 0) != 0) return first;
    }
    // The first variable that is set and not empty wins, in the C library's own order: LC_ALL
    // overrides LC_MESSAGES, which overrides LANG.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "C";
}

// Turns a locale name into the form the given platform reports: pt_BR.UTF-8 becomes pt_BR, or
// pt-BR on an iPhone. It splits the name at _ and -, sorts the parts into language, script and
// region by their length, then joins them again.
std::string DesktopHost::LanguageCode(const std::string& locale, engine::RuntimePlatform platform) {
    // ll[_-]Script?[_-]RR? with an optional .codeset and @modifier.
    std::string s = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == '_' || c == '-') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last part has no separator after it and is added here. This also means parts[0] exists
    // even for an empty locale.
    parts.push_back(cur);
    std::string lang = Lower(parts[0]), script, region;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // A script counts only before the region, and the first region found is kept. Three
        // characters are allowed for numeric regions: es-419 gives the region 419. Parts of other
        // lengths, such as valencia in ca-valencia, are dropped.
        const std::string& p = parts[i];
        if (p.size() == 4 && script.empty() && region.empty())
            script = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0]))) + Lower(p.substr(1));
        else if ((p.size() == 2 || p.size() == 3) && region.empty())
            region = Upper(p);
    }
    bool valid = lang.size() >= 2 && lang.size() <= 3 &&
                 std::all_of(lang.begin(), lang.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    // C.UTF-8, for example, has been cut to C, whose single letter fails the length test, and so
    // it ends as en_US.
    if (!valid) {  // C, POSIX, empty or not a locale at all
        lang = "en";
        region = "US";
        script.clear();
    }
    bool ios = platform == engine::RuntimePlatform::IPhone;
    if (lang == "zh") {
        // Chinese is told apart by script: the host names it so the game finds its column.
        bool traditional = script == "Hant" || (script.empty() && (region == "TW" || region == "HK" || region == "MO"));
        if (region.empty()) region = traditional ? "TW" : "CN";
        if (ios) return std::string("zh-") + (traditional ? "Hant" : "Hans") + "-" + region;
        if (traditional) return region == "TW" ? "zh_TW" : "zh_HK";
        return "zh_CN";
    }
    if (ios) return region.empty() ? lang : lang + "-" + region;
    // Android keeps the old codes for Indonesian, Hebrew and Yiddish.
    if (lang == "id") lang = "in";
    if (lang == "he") lang = "iw";
    if (lang == "yi") lang = "ji";
    return region.empty() ? lang : lang + "_" + region;
}

std::string DesktopHost::DeviceLanguage() const {
    return LanguageCode(config_.language.empty() ? OsLocale() : config_.language, engine::Application::platform);
}

// ------------------------------------------------------------------ online parameters

std::string DesktopHost::OnlineParameter(const std::string& key) {
    // Answers for one key. When the file is missing or unreadable, only vuzudo_data has defaults
    // to fall back on; other keys get an empty string.
    std::string path = paramsPath();
    AdData defaults = DefaultOnlineParameters();
    auto fallback = [&]() { return key == "vuzudo_data" ? OnlineParametersReply(defaults) : std::string(); };
    if (!engine::files::Exists(path)) {
        // The usual case: no file, the defaults answer. Nothing to tell anyone.
        engine::Debug::Log("host: no " + path + "; the online parameters are the defaults");
        return fallback();
    }
    std::string why;
    std::optional<std::string> text = ReadDataFile(path, why);
    if (!text) {
        Warn("online parameters: cannot read " + path + " (" + why + "); the defaults are used");
        return fallback();
    }
    std::vector<std::string> problems;
    std::string reply = OnlineParameterFromText(*text, key, defaults, path, problems);
    // The file is read at each request, so the same problem comes up each time; Warn lets it
    // through once.
    for (const std::string& p : problems) Warn(p);
    return reply;
}

// ------------------------------------------------------------------ leaderboard

std::vector<DesktopHost::Score> DesktopHost::Leaderboard() {
    // Returns the stored scores, best first. A missing file is simply an empty board, while a file
    // that exists but cannot be used is renamed out of the way.
    std::vector<Score> out;
    std::string path = leaderboardPath();
    if (!engine::files::Exists(path)) return out;
    std::string why;
    std::optional<std::string> text = ReadDataFile(path, why);
    auto j = text ? engine::json::Parse(*text, why) : std::nullopt;
    // The order of these tests matters. Indexing by name is valid only on an object, and on one
    // without scores it adds a null member, which then fails the array test.
    if (!j || !j->is_object() || !(*j)["scores"].is_array()) {
        // Kept aside, not overwritten: the next save starts a new board.
        std::string aside = path + ".bad";
        std::rename(path.c_str(), aside.c_str());
        Warn("leaderboard: " + path + " could not be read (" + (why.empty() ? "it holds no scores" : why) +
             "); it was moved to " + aside + " and a new board begins");
        return out;
    }
    for (const auto& e : (*j)["scores"]) {
        Score s;
        // An entry without a readable score is skipped alone. Category and date are optional and
        // stay empty when they are absent.
        if (!engine::json::Get(e, "score", s.score)) continue;
        engine::json::Get(e, "category", s.category);
        engine::json::Get(e, "date", s.date);
        out.push_back(s);
    }
    // The order in the file is not relied on, since it may have been edited by hand. Equal scores
    // keep the order they have there.
    std::stable_sort(out.begin(), out.end(), [](const Score& a, const Score& b) { return a.score > b.score; });
    return out;
}

void DesktopHost::SaveLeaderboard(const std::vector<Score>& scores) {
    Json arr = Json::array();
    for (auto& s : scores) arr.push_back({{"category", s.category}, {"score", s.score}, {"date", s.date}});
    Json root = {{"scores", arr}};
    // Text that is not valid UTF-8 would make dump throw; with the replace handler the bad bytes
    // become replacement characters and the board is still saved.
    if (!WriteAtomically(leaderboardPath(), root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"))
        Warn("leaderboard: cannot write " + leaderboardPath());
}

void DesktopHost::UploadScore(const std::string& msg) {
    // {"category":"<name>","score":<score>}; the name is inserted without escaping, so read
    // the score on its own when the whole does not parse.
    std::int64_t score = 0;
    std::string category;
    if (auto j = engine::json::Parse(msg); j && j->is_object()) {
        if (!engine::json::Get(*j, "score", score)) return;
        engine::json::Get(*j, "category", category);
    } else {
        // The pattern is tied to the closing brace at the end of the message, so a score written
        // inside the name is not mistaken for the real one.
        static const std::regex re("\"score\"\\s*:\\s*(-?[0-9]{1,19})\\s*\\}\\s*$");
        std::smatch m;
        if (!std::regex_search(msg, m, re)) return;
        const std::string digits = m[1].str();
        // Nineteen digits can still exceed 64 bits: 9999999999999999999 matches the pattern, but
        // from_chars reports it as out of range and the upload is dropped.
        auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), score);
        if (err != std::errc() || end != digits.data() + digits.size()) return;
    }
    if (score <= 0) return;  // the leaderboard buttons send 0: nothing to keep
    auto scores = Leaderboard();
    // Only the number is compared, so an equal score under another category is not added either.
    for (auto& s : scores)
        if (s.score == score) return;  // the same best score sent again
    scores.push_back({category, score, Now("%Y-%m-%d %H:%M")});
    std::stable_sort(scores.begin(), scores.end(), [](const Score& a, const Score& b) { return a.score > b.score; });
    // The new score is added before the cut, so on a full board of ten the lowest of the eleven
    // goes, which may be the new one itself.
    if (scores.size() > 10) scores.resize(10);
    SaveLeaderboard(scores);
}

// Shows the first five of the scores kept, numbered from 1, with the date left off where an entry
// has none.
std::string DesktopHost::LeaderboardText() {
    auto scores = Leaderboard();
    if (scores.empty()) return "Leaderboard: no scores yet. Finish a game to set one.";
    std::string t = "Leaderboard, best scores:";
    for (std::size_t i = 0; i < scores.size() && i < 5; ++i)
        t += "\n" + std::to_string(i + 1) + ".  " + std::to_string(scores[i].score) +
             (scores[i].date.empty() ? "" : "   " + scores[i].date);
    return t;
}

// ------------------------------------------------------------------ share

std::string DesktopHost::Share(const std::string& msg) {
    // {    "text": "<text>",    "imgPath": "<path>"}; both inserted without escaping.
    std::string text, img;
    if (auto j = engine::json::Parse(msg); j && j->is_object()) {
        engine::json::Get(*j, "text", text);
        engine::json::Get(*j, "imgPath", img);
    } else {
        // Used when quotes or line breaks in the text spoil the JSON. [\s\S] stands for any
        // character including a line break, which a plain dot would not match.
        static const std::regex re("^\\{\\s*\"text\"\\s*:\\s*\"([\\s\\S]*)\",\\s*\"imgPath\"\\s*:\\s*\"([\\s\\S]*)\"\\s*\\}\\s*$");
        std::smatch m;
        if (std::regex_match(msg, m, re)) {
            text = m[1].str();
            img = m[2].str();
        }
    }
    if (img.empty() || !engine::files::IsFile(img)) {
        Notice("Nothing to share: the screenshot was not made.",
               "Nothing to share: the screenshot " + (img.empty() ? std::string("was not named") : img + " was not found") + ".");
        return {};
    }
    std::string dir = config_.dataDir + "/shared";
    engine::files::CreateDirectories(dir);
    std::string base = "qorb-block-" + Now("%Y%m%d-%H%M%S");
    std::string name = base + ".png";
    // The stamp is exact only to the second, so a second share within it gets -2 and a third -3
    // instead of replacing the earlier picture.
    for (int n = 2; engine::files::Exists(dir + "/" + name); ++n) name = base + "-" + std::to_string(n) + ".png";
    std::string dest = dir + "/" + name;
    std::string copyError;
    if (!engine::files::CopyFile(img, dest, &copyError)) {
        Notice("Sharing failed: the screenshot could not be saved (" + copyError + ").",
               "Sharing failed: cannot copy the screenshot to " + dest + " (" + copyError + ").");
        return {};
    }
    // Cuts the four characters of .png so that the text lies beside its picture under the same
    // name. If writing it fails, WriteAtomically logs that and the picture still counts as shared.
    std::string txt = dest.substr(0, dest.size() - 4) + ".txt";
    WriteAtomically(txt, text + "\n");
    // The whole path seldom fits on the screen: there the file goes by its name in the data
    // folder, which the start's first line names.
    Notice("Shared: the screenshot is saved in the data folder as shared/" + name,
           "Shared: the screenshot is saved as " + dest);
    return {};
}

// ------------------------------------------------------------------ the bridges

std::string DesktopHost::Invoke(Bridge bridge, int code, const std::string& msg) {
    return bridge == Bridge::Native ? Native(code, msg) : Ads(code, msg);
}

// Requests whose result is a value return it directly; the two that ask for a permission or a
// login are answered by a posted callback, and the rest return an empty string.
std::string DesktopHost::Native(int code, const std::string& msg) {
    switch (code) {
        case NativeCodes::TN_INIT: engine::Debug::Log("host: services ready"); return {};
        case NativeCodes::TN_GETLANGUAGE: return DeviceLanguage();
        case NativeCodes::TN_UPLOADSCORE: UploadScore(msg); return {};
        case NativeCodes::TN_SHOWRANK: Notice(LeaderboardText()); return {};
        case NativeCodes::TN_SHOWSHARE: return Share(msg);
        case NativeCodes::TN_GETSHARELINK: return OnlineParameter(NativeCodes::TN_META_ShareLink);
        case NativeCodes::TN_SHOWRATE: Notice("Thank you! The store's rating page would open here."); return {};
        case NativeCodes::TN_ADD_LOCALNOTICE: {
            Json line = {{"time", Now("%Y-%m-%dT%H:%M:%S")}, {"op", "add"}};
            if (auto j = engine::json::Parse(msg); j && j->is_object()) {
                // The message's members are copied in after time and op, so a member with either
                // of those names takes its place in the logged line.
                for (auto& [k, v] : j->items()) line[k] = v;
                long long delay = 0;
                // The delay is in seconds: a request at 10:00:00 with a delayTim of 3600 is logged
                // as due at 11:00:00. A missing or negative delay leaves due out.
                if (engine::json::Get(*j, "delayTim", delay) && delay >= 0)
                    line["due"] = Now("%Y-%m-%dT%H:%M:%S", std::time(nullptr) + static_cast<std::time_t>(delay));
            } else {
                line["raw"] = msg;
            }
            AppendLine("notifications.log", engine::json::Dump(line));
            // The request is logged in either case, but the notice appears only if there was input
            // in this frame, so a reminder the game schedules by itself stays silent.
            if (PlayerActed())
                Notice("Reminders cannot be set on the desktop; come back to play any time.",
                       "Daily reminder: a desktop shows no reminders; it is noted in " + config_.dataDir +
                           "/notifications.log");
            return {};
        }
        // The callback is the code, a comma and true: the request is granted at once, as there is
        // no one to ask on a desktop.
        case NativeCodes::TN_REQUEST_LOCALNOTICE: Post(Bridge::Native, std::to_string(NativeCodes::IG_GRANTEDNOTIFICATION) + ",true"); return {};
        case NativeCodes::TN_LOGIN_GAMECENTER: Post(Bridge::Native, std::to_string(NativeCodes::IG_GAMECENTER) + ",true"); return {};
        default: return {};
    }
}

std::string DesktopHost::Ads(int code, const std::string& msg) {
    switch (code) {
        case AdsCodes::TA_INIT: return {};
        case AdsCodes::TA_GET_UM_OLPARAMS: return OnlineParameter(msg);
        case AdsCodes::TA_ADD_UM_EVENT:
            // The event goes in as a JSON string, so quotes and line breaks in it are escaped and
            // each event stays on one line of the log.
            AppendLine("analytics.log",
                       engine::json::Dump(Json{{"time", Now("%Y-%m-%dT%H:%M:%S")}, {"event", msg}}));
            return {};
        case AdsCodes::TA_LEAVE_GAME:
            // The player leaves from the menu: a phone's host closes the game.
            engine::Application::Quit();
            return {};
        case AdsCodes::TA_SHOW_NATIVE: engine::Debug::Log("host: native ad at " + msg); return {};
        case AdsCodes::TA_HIDE_NATIVE: engine::Debug::Log("host: native ad hidden"); return {};
        default: return {};
    }
}

}  // namespace host
