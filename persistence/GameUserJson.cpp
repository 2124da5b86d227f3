// The stored form of the user record and its loading at start-up.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/Json.h"
#include "engine/Files.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"
#include "persistence/Storage.h"

using engine::json::Json;
using engine::json::Ordered;

std::string GameUser::lastKeptCopy;

namespace {

// A float as the double nearest to its shortest decimal form, so 1.1f is written 1.1 and not
// 1.100000023841858.
double ShortestDouble(float f) {
    if (!std::isfinite(f)) return f;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = 0;
    // strtod rather than from_chars: the browser build's C++ library reads no floating point
    // with from_chars. The game keeps the "C" locale, so the decimal point is '.'.
    return std::strtod(buf, nullptr);
}

// Doubles from here on round to an infinite float. The writer gives the largest float as its
// shortest form, 3.4028235e+38, which is above the float's largest value as a double but rounds
// back to it; a bound at the largest value itself would refuse the record the game wrote.
const double kFloatRoundsToInfinity = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);

Ordered FloatValue(float f) { return Ordered(ShortestDouble(f)); }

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
            // A float that was not a number is written as null; the field keeps its default.
            if (v.is_null()) return true;
            if (v.is_number()) {
                double d = v.get<double>();
                if (std::isfinite(d) && std::fabs(d) < kFloatRoundsToInfinity) {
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
    const std::string& dir = engine::Application::persistentDataPath();
    engine::files::CreateDirectories(dir);
    for (int n = 1; n < 10000; ++n) {
        std::string path = dir + "/" + stem + "-" + std::to_string(n) + ".json";
        if (engine::files::Exists(path)) {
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

engine::json::Ordered GameUser::ToOrderedJson() const {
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
    return o;
}

namespace {

// The stored text written directly, character for character what dumping ToOrderedJson() gives
// (a test holds the two together), without building the tree: a save happens at every dialog
// and every trip to the background, and the tree alone costs several times the digest.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    Writer& Raw(std::string_view s) {
        out_.append(s);
        return *this;
    }
    Writer& Key(std::string_view k) {
        if (needComma_) out_.push_back(',');
        out_.push_back('"');
        out_.append(k);
        out_.append("\":");
        needComma_ = false;
        return *this;
    }
    template <class I>
    Writer& Int(I v) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
        needComma_ = true;
        return *this;
    }
    Writer& Bool(bool b) {
        out_.append(b ? "true" : "false");
        needComma_ = true;
        return *this;
    }
    Writer& Float(float f) {
        double d = ShortestDouble(f);
        if (!std::isfinite(d)) {
            out_.append("null");  // what the tree dumps for a value JSON cannot hold
        } else {
            char buf[64];
            // The number form of the JSON library itself, so the two writers agree.
            char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
            out_.append(buf, end);
        }
        needComma_ = true;
        return *this;
    }
    Writer& String(const std::string& s) {
        bool plain = true;
        for (unsigned char c : s)
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
                plain = false;
                break;
            }
        if (plain) {
            out_.push_back('"');
            out_.append(s);
            out_.push_back('"');
        } else {
            out_.append(engine::json::Dump(Json(s)));
        }
        needComma_ = true;
        return *this;
    }
    Writer& Open(char c) {
        if (needComma_) out_.push_back(',');
        out_.push_back(c);
        needComma_ = false;
        return *this;
    }
    Writer& Close(char c) {
        out_.push_back(c);
        needComma_ = true;
        return *this;
    }

private:
    std::string& out_;
    bool needComma_ = false;
};

}  // namespace

std::string GameUser::ToJsonText() const {
    std::string out;
    out.reserve(512 + LocalAllGOInfo.size() * 96);
    Writer w(out);
    w.Open('{');
    w.Key("guideStep").Int(guideStep);
    w.Key("alreadyRate").Bool(alreadyRate);
    w.Key("IsGameEnd").Bool(IsGameEnd);
    w.Key("IsGamePause").Bool(IsGamePause);
    w.Key("curLevel").Int(curLevel);
    w.Key("levelRecordsList").Open('[');
    for (const auto& l : levelRecordsList) {
        w.Open('{');
        w.Key("levelIndex").Int(l.levelIndex);
        w.Key("levelRank").Int(l.levelRank);
        w.Key("levelDataStr").String(l.levelDataStr);
        w.Close('}');
    }
    w.Close(']');
    w.Key("LocalAllGOInfo").Open('[');
    for (const auto& b : LocalAllGOInfo) {
        w.Open('{');
        w.Key("localPosition").Open('{');
        w.Key("x").Float(b.localPosition.x);
        w.Key("y").Float(b.localPosition.y);
        w.Close('}');
        w.Key("num").String(b.num);
        w.Key("sprite").String(b.sprite ? b.sprite->name : std::string());
        w.Key("x").Int(b.x);
        w.Key("y").Int(b.y);
        w.Close('}');
    }
    w.Close(']');
    w.Key("dateStr").String(dateStr);
    w.Key("keepPlayTims").Int(keepPlayTims);
    w.Key("keepStars").Int(keepStars);
    w.Key("bestRecord").Int(bestRecord);
    w.Key("MyScorce").Int(MyScorce);
    w.Key("VideoReviveCount").Int(VideoReviveCount);
    w.Key("RateCount").Int(RateCount);
    w.Key("version").Int(version);
    w.Key("curMaxNum").Int(curMaxNum);
    w.Key("DropSpeedRate").Float(DropSpeedRate);
    w.Key("isGuideInsert").Bool(isGuideInsert);
    w.Close('}');
    return out;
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
