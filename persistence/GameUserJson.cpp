// The stored form of the user record and its loading at start-up. What is stored is the table of
// saved fields (GameUserFields.h); the two writers and the reader below know only the kinds.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/ClassWide.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "persistence/GameUser.h"
#include "persistence/GameUserFields.h"
#include "persistence/InitScript.h"
#include "persistence/Storage.h"

using engine::json::Json;
using engine::json::Ordered;

QORB_CLASSWIDE(GameUser::lastKeptCopy);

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

// ---------------------------------------------------------------- the tree

Ordered TreeValue(bool v) { return Ordered(v); }
Ordered TreeValue(std::int32_t v) { return Ordered(v); }
Ordered TreeValue(std::int64_t v) { return Ordered(v); }
Ordered TreeValue(const std::string& v) { return Ordered(v); }
Ordered TreeValue(float v) { return Ordered(ShortestDouble(v)); }
// The picture is re-derived from the number after a restart; its name is kept for reading.
Ordered TreeValue(const engine::Sprite& v) { return Ordered(v ? v->name : std::string()); }

template <saved::Record R>
Ordered TreeValue(const std::vector<R>& list);

template <saved::Record R>
Ordered TreeValue(const R& record) {
    Ordered o = Ordered::object();
    saved::ForEach<R>([&](const auto& field) { o[std::string(field.key)] = TreeValue(record.*field.member); });
    return o;
}

template <saved::Record R>
Ordered TreeValue(const std::vector<R>& list) {
    Ordered a = Ordered::array();
    for (const R& r : list) a.push_back(TreeValue(r));
    return a;
}

// ---------------------------------------------------------------- the direct writer

// The stored text written directly, character for character what dumping the tree gives (a test
// holds the two together), without building the tree: a save happens at every dialog and every
// trip to the background, and the tree alone costs several times the digest.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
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

void WriteValue(Writer& w, bool v) { w.Bool(v); }
void WriteValue(Writer& w, std::int32_t v) { w.Int(v); }
void WriteValue(Writer& w, std::int64_t v) { w.Int(v); }
void WriteValue(Writer& w, const std::string& v) { w.String(v); }
void WriteValue(Writer& w, float v) { w.Float(v); }
void WriteValue(Writer& w, const engine::Sprite& v) { w.String(v ? v->name : std::string()); }

template <saved::Record R>
void WriteValue(Writer& w, const std::vector<R>& list);

template <saved::Record R>
void WriteValue(Writer& w, const R& record) {
    w.Open('{');
    saved::ForEach<R>([&](const auto& field) {
        w.Key(field.key);
        WriteValue(w, record.*field.member);
    });
    w.Close('}');
}

template <saved::Record R>
void WriteValue(Writer& w, const std::vector<R>& list) {
    w.Open('[');
    for (const R& r : list) WriteValue(w, r);
    w.Close(']');
}

// ---------------------------------------------------------------- the reader

// Reads of a stored record: a missing key keeps the field's value, a value of the wrong kind
// fails the whole record, and `error` names the first such value by its place ("LocalAllGOInfo[2].num").
class Reader {
public:
    explicit Reader(std::string* error) : error_(error) {}

    template <class T>
    bool Value(const Json& v, const std::string& path, T& out) {
        return engine::json::As(v, out) || Fail(path + " has the wrong type");
    }
    bool Value(const Json& v, const std::string& path, float& out) {
        // A float that was not a number is written as null; the field keeps its default.
        if (v.is_null()) return true;
        if (v.is_number()) {
            double d = v.get<double>();
            if (std::isfinite(d) && std::fabs(d) < kFloatRoundsToInfinity) {
                out = static_cast<float>(d);
                return true;
            }
        }
        return Fail(path + " has the wrong type");
    }
    // "sprite" is not read: the picture follows from the number.
    bool Value(const Json&, const std::string&, engine::Sprite&) { return true; }

    template <saved::Record R>
    bool Value(const Json& v, const std::string& path, R& out) {
        if (!v.is_object()) return Fail(path + " is not an object");
        return Fields(v, path.empty() ? path : path + ".", out);
    }

    template <saved::Record R>
    bool Value(const Json& v, const std::string& path, std::vector<R>& out) {
        if (!v.is_array()) return Fail(path + " has the wrong type");
        std::vector<R> list;
        list.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            R r;
            if (!Value(v[i], path + "[" + std::to_string(i) + "]", r)) return false;
            list.push_back(std::move(r));
        }
        out = std::move(list);
        return true;
    }

    // The fields of an object, each under `prefix` + its key.
    template <saved::Record R>
    bool Fields(const Json& object, const std::string& prefix, R& out) {
        return saved::All<R>([&](const auto& field) {
            auto it = object.find(field.key);
            return it == object.end() || Value(*it, prefix + std::string(field.key), out.*field.member);
        });
    }

private:
    bool Fail(std::string what) {
        if (error_ && error_->empty()) *error_ = std::move(what);
        return false;
    }
    std::string* error_;
};

// Keeps `text` as "<stem>-<hash>.json" in the data folder (the same text once); the path, or empty.
std::string KeepCopy(const std::string& stem, const std::string& text) {
    const std::string& dir = engine::Application::persistentDataPath();
    engine::files::CreateDirectories(dir);
    std::string error;
    std::string path = engine::files::KeepCopy(dir + "/" + stem, ".json", text, error);
    if (path.empty()) engine::Debug::Log("user record: " + error);
    return path;
}

}  // namespace

engine::json::Ordered GameUser::ToOrderedJson() const { return TreeValue(*this); }

std::string GameUser::ToJsonText() const {
    std::string out;
    out.reserve(512 + LocalAllGOInfo.size() * 96);
    Writer w(out);
    WriteValue(w, *this);
    return out;
}

std::optional<GameUser> GameUser::FromJsonText(const std::string& text, std::string* error) {
    std::string why;
    auto j = engine::json::Parse(text, why);
    if (!j) {
        // Past the limits, say which; otherwise the reader's own words.
        if (error) *error = why.rfind("it is not JSON", 0) == 0 ? "the text is not JSON" : "the text cannot be read: " + why;
        return std::nullopt;
    }
    if (!j->is_object()) {
        if (error) *error = "the text is not a JSON object";
        return std::nullopt;
    }
    GameUser u;
    if (!Reader(error).Fields(*j, "", u)) return std::nullopt;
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
    // A stored record the game cannot use is kept before the next save replaces it, and the
    // player is told what happened and where it is.
    // `why` is empty for a record refused for its digest.
    auto startFresh = [](const std::string& why, const std::string& raw) {
        const bool untrusted = why.empty();
        lastKeptCopy = KeepCopy(untrusted ? "useInfo-untrusted" : "useInfo-unreadable", raw);
        const std::string kept = lastKeptCopy.empty() ? std::string(" (it could not be kept)")
                                                      : "; the stored text is kept in " + lastKeptCopy;
        engine::Debug::Log("user record: the stored record " +
                           (untrusted ? std::string("does not match its digest") : "cannot be read (" + why + ")") +
                           "; starting fresh" + kept);
        engine::Application::TellPlayer(
            std::string(untrusted ? "Your saved game was changed outside the game and is not trusted"
                                  : "Your saved game could not be read") +
            ", so a new one begins. " +
            (lastKeptCopy.empty() ? std::string("The old one could not be kept.") : "The old one is kept in " + lastKeptCopy + "."));
    };
    if (text.empty()) {
        std::string raw = engine::PlayerPrefs::GetString(Storage::ValueKey(Storage::TypeInfos), "");
        if (!raw.empty()) startFresh("", raw);
        CheckCompatible();
        return false;
    }
    std::string error;
    std::optional<GameUser> loaded = FromJsonText(text, &error);
    if (!loaded) {
        startFresh(error.empty() ? "it is not a record" : error, text);
        CheckCompatible();
        return false;
    }
    SetInstance(*loaded);
    CheckCompatible();
    return true;
}
