// The stored form of the user record and its loading at start-up.
#include <charconv>
#include <filesystem>
#include <fstream>

#include "engine/Json.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"
#include "persistence/Storage.h"

using engine::json::Json;
using engine::json::Ordered;

std::string GameUser::lastKeptCopy;

namespace {

// A float as the shortest decimal that reads back as the same float, so 1.1f is written 1.1.
Ordered FloatValue(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return Ordered(d);
}

Ordered PointValue(engine::Vec2 p) {
    Ordered o = Ordered::object();
    o["x"] = FloatValue(p.x);
    o["y"] = FloatValue(p.y);
    return o;
}

Ordered BlockValue(const BlockInfo& b) {
    Ordered o = Ordered::object();
    o["localPosition"] = PointValue(b.localPosition);
    o["num"] = b.num;
    // The picture is re-derived from the number after a restart; its name is kept for reading.
    o["sprite"] = b.sprite ? b.sprite->name : std::string();
    o["x"] = b.x;
    o["y"] = b.y;
    return o;
}

Ordered LevelValue(const LevelRecord& l) {
    Ordered o = Ordered::object();
    o["levelIndex"] = l.levelIndex;
    o["levelRank"] = l.levelRank;
    o["levelDataStr"] = l.levelDataStr;
    return o;
}

// Reads of one JSON object: a missing key keeps the field, a key of the wrong type fails.
class Reader {
public:
    Reader(const Json& j, std::string path, std::string* error) : j_(j), path_(std::move(path)), error_(error) {}

    template <class T>
    bool Field(const char* key, T& out) {
        if (!j_.contains(key)) return true;
        if constexpr (std::is_same_v<T, float>) {
            const Json& v = j_.at(key);
            if (v.is_number()) {
                double d = v.get<double>();
                if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
                    out = static_cast<float>(d);
                    return true;
                }
            }
            return Fail(key);
        } else {
            return engine::json::Get(j_, key, out) || Fail(key);
        }
    }
    const Json* Member(const char* key, bool (Json::*is)() const noexcept) {
        if (!j_.contains(key)) return nullptr;
        const Json& v = j_.at(key);
        if (!(v.*is)()) {
            Fail(key);
            return nullptr;
        }
        return &v;
    }
    bool Fail(const std::string& key) {
        if (error_ && error_->empty()) *error_ = path_ + key + " has the wrong type";
        failed_ = true;
        return false;
    }
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }

private:
    const Json& j_;
    std::string path_;
    std::string* error_;
    bool failed_ = false;
};

bool ReadPoint(const Json& j, const std::string& path, engine::Vec2& out, std::string* error) {
    if (!j.is_object()) {
        if (error && error->empty()) *error = path + " is not an object";
        return false;
    }
    Reader r(j, path + ".", error);
    return r.Field("x", out.x) && r.Field("y", out.y);
}

bool ReadBlock(const Json& j, const std::string& path, BlockInfo& b, std::string* error) {
    if (!j.is_object()) {
        if (error && error->empty()) *error = path + " is not an object";
        return false;
    }
    Reader r(j, path + ".", error);
    if (j.contains("localPosition") && !ReadPoint(j.at("localPosition"), path + ".localPosition", b.localPosition, error))
        return false;
    // "sprite" is not read: the picture follows from the number.
    return r.Field("num", b.num) && r.Field("x", b.x) && r.Field("y", b.y);
}

bool ReadLevel(const Json& j, const std::string& path, LevelRecord& l, std::string* error) {
    if (!j.is_object()) {
        if (error && error->empty()) *error = path + " is not an object";
        return false;
    }
    Reader r(j, path + ".", error);
    return r.Field("levelIndex", l.levelIndex) && r.Field("levelRank", l.levelRank) &&
           r.Field("levelDataStr", l.levelDataStr);
}

// Writes `text` to a new file "<stem>-<n>.json" in the data folder; the path, or empty.
std::string KeepCopy(const std::string& stem, const std::string& text) {
    namespace fs = std::filesystem;
    const std::string& dir = engine::Application::persistentDataPath();
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (int n = 1; n < 10000; ++n) {
        std::string path = dir + "/" + stem + "-" + std::to_string(n) + ".json";
        if (fs::exists(path, ec)) {
            // The same text kept on an earlier start is not kept twice.
            std::ifstream in(path, std::ios::binary);
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == text) return path;
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (out) return path;
        break;
    }
    return {};
}

}  // namespace

std::string GameUser::ToJsonText() const {
    Ordered o = Ordered::object();
    o["guideStep"] = guideStep;
    o["alreadyRate"] = alreadyRate;
    o["IsGameEnd"] = IsGameEnd;
    o["IsGamePause"] = IsGamePause;
    o["curLevel"] = curLevel;
    Ordered levels = Ordered::array();
    for (const auto& l : levelRecordsList) levels.push_back(LevelValue(l));
    o["levelRecordsList"] = std::move(levels);
    Ordered board = Ordered::array();
    for (const auto& b : LocalAllGOInfo) board.push_back(BlockValue(b));
    o["LocalAllGOInfo"] = std::move(board);
    o["dateStr"] = dateStr;
    o["keepPlayTims"] = keepPlayTims;
    o["keepStars"] = keepStars;
    o["bestRecord"] = bestRecord;
    o["MyScorce"] = MyScorce;
    o["VideoReviveCount"] = VideoReviveCount;
    o["RateCount"] = RateCount;
    o["version"] = version;
    o["curMaxNum"] = curMaxNum;
    o["DropSpeedRate"] = FloatValue(DropSpeedRate);
    o["isGuideInsert"] = isGuideInsert;
    return engine::json::Dump(o);
}

std::optional<GameUser> GameUser::FromJsonText(const std::string& text, std::string* error) {
    auto j = engine::json::Parse(text);
    if (!j) {
        if (error) *error = "the text is not JSON";
        return std::nullopt;
    }
    if (!j->is_object()) {
        if (error) *error = "the text is not a JSON object";
        return std::nullopt;
    }
    GameUser u;
    Reader r(*j, "", error);
    bool ok = r.Field("guideStep", u.guideStep) && r.Field("alreadyRate", u.alreadyRate) &&
              r.Field("IsGameEnd", u.IsGameEnd) && r.Field("IsGamePause", u.IsGamePause) &&
              r.Field("curLevel", u.curLevel);
    if (ok) {
        if (const Json* levels = r.Member("levelRecordsList", &Json::is_array)) {
            for (std::size_t i = 0; ok && i < levels->size(); ++i) {
                LevelRecord l;
                ok = ReadLevel((*levels)[i], "levelRecordsList[" + std::to_string(i) + "]", l, error);
                if (ok) u.levelRecordsList.push_back(std::move(l));
            }
        }
        ok = ok && !r.failed();
    }
    if (ok) {
        if (const Json* board = r.Member("LocalAllGOInfo", &Json::is_array)) {
            for (std::size_t i = 0; ok && i < board->size(); ++i) {
                BlockInfo b;
                ok = ReadBlock((*board)[i], "LocalAllGOInfo[" + std::to_string(i) + "]", b, error);
                if (ok) u.LocalAllGOInfo.push_back(std::move(b));
            }
        }
        ok = ok && !r.failed();
    }
    ok = ok && r.Field("dateStr", u.dateStr) && r.Field("keepPlayTims", u.keepPlayTims) &&
         r.Field("keepStars", u.keepStars) && r.Field("bestRecord", u.bestRecord) && r.Field("MyScorce", u.MyScorce) &&
         r.Field("VideoReviveCount", u.VideoReviveCount) && r.Field("RateCount", u.RateCount) &&
         r.Field("version", u.version) && r.Field("curMaxNum", u.curMaxNum) &&
         r.Field("DropSpeedRate", u.DropSpeedRate) && r.Field("isGuideInsert", u.isGuideInsert);
    if (!ok) return std::nullopt;
    return u;
}

void GameUser::Save() { Storage::WriteConfig(Storage::TypeInfos, Instance()->ToJsonText()); }

void GameUser::CheckCompatible() {
    GameUser* u = Instance();
    if (u->version == InitScript::version) return;
    u->version = InitScript::version;
    Storage::RemoveAllConfig();
    Save();
}

bool GameUser::ReadFromLocal() {
    std::string text = Storage::ReadConfig(Storage::TypeInfos, "");
    if (text.empty()) {
        // A stored text that did not match its digest is kept before the next save replaces it.
        std::string raw = engine::PlayerPrefs::GetString(Storage::ValueKey(Storage::TypeInfos), "");
        if (!raw.empty()) {
            lastKeptCopy = KeepCopy("useInfo-untrusted", raw);
            engine::Debug::Log("user record: the stored record does not match its digest; starting fresh" +
                               (lastKeptCopy.empty() ? std::string(" (it could not be kept)")
                                                     : "; the stored text is kept in " + lastKeptCopy));
        }
        CheckCompatible();
        return false;
    }
    std::string error;
    std::optional<GameUser> loaded = FromJsonText(text, &error);
    if (!loaded) {
        lastKeptCopy = KeepCopy("useInfo-unreadable", text);
        engine::Debug::Log("user record: the stored record cannot be read (" + error + "); starting fresh" +
                           (lastKeptCopy.empty() ? std::string(" (it could not be kept)")
                                                 : "; the stored text is kept in " + lastKeptCopy));
        CheckCompatible();
        return false;
    }
    SetInstance(*loaded);
    CheckCompatible();
    return true;
}
