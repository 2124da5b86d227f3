#include "engine/Json.h"

#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::json {

namespace {

using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

// Builds the value as the library's own reader does, and stops at the first level past
// kMaxDepth. The library's parser keeps its nesting in a list of its own, not on the stack, so a
// refused text costs one pass up to the point where it went too deep.
class LimitedReader {
public:
    LimitedReader() : root(std::make_unique<Json>()), dom_(std::make_unique<Dom>(*root, false)) {}

    bool null() { return dom_->null(); }
    bool boolean(bool v) { return dom_->boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_->number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_->number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_->number_float(v, s); }
    bool string(Json::string_t& v) { return dom_->string(v); }
    bool binary(Json::binary_t& v) { return dom_->binary(v); }
    bool start_object(std::size_t n) { return Deeper() && dom_->start_object(n); }
    bool key(Json::string_t& v) { return dom_->key(v); }
    bool end_object() {
        --depth_;
        return dom_->end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && dom_->start_array(n); }
    bool end_array() {
        --depth_;
        return dom_->end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        errorId = ex.id;
        error = ex.what();
        return false;
    }

    std::unique_ptr<Json> root;
    bool tooDeep = false;
    int errorId = 0;
    std::string error;

private:
    bool Deeper() {
        if (++depth_ <= kMaxDepth) return true;
        tooDeep = true;
        return false;
    }
    std::unique_ptr<Dom> dom_;
    std::size_t depth_ = 0;
};

// The text with every number that does not fit a double written as null. Strings are passed
// over whole (a number inside one is text).
std::string NullForHugeNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto digit = [&](std::size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    while (i < n) {
        char c = text[i];
        if (c == '"') {
            std::size_t j = i + 1;
            while (j < n && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
            j = std::min(n, j + 1);
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        if (c == '-' || digit(i)) {
            std::size_t j = i + (c == '-' ? 1 : 0);
            while (digit(j)) ++j;
            if (j < n && text[j] == '.') {
                ++j;
                while (digit(j)) ++j;
            }
            if (j < n && (text[j] == 'e' || text[j] == 'E')) {
                ++j;
                if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
                while (digit(j)) ++j;
            }
            std::string token(text.substr(i, j - i));
            // strtod under the "C" locale the game keeps; an overflow gives an infinity.
            double d = std::strtod(token.c_str(), nullptr);
            out.append(std::isinf(d) ? "null" : token);
            i = std::max(j, i + 1);
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}


// Reads the whole top-level object member by member, each member's value built as the library's
// own reader builds a value; every member is kept, a key that occurs twice included.
class MembersReader {
public:
    std::vector<std::pair<std::string, Json>> members;
    bool notObject = false, tooDeep = false;
    int errorId = 0;
    std::string error;

    bool null() { return Scalar(nullptr); }
    bool boolean(bool v) { return Scalar(v); }
    bool number_integer(Json::number_integer_t v) { return Scalar(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Scalar(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        if (depth_ > 1) return nested_->number_float(v, s);
        return Scalar(v);
    }
    bool string(Json::string_t& v) {
        if (depth_ > 1) return nested_->string(v);
        return Scalar(v);
    }
    bool binary(Json::binary_t& v) { return depth_ > 1 ? nested_->binary(v) : Scalar(Json::binary(v)); }
    bool key(Json::string_t& v) {
        if (depth_ > 1) return nested_->key(v);
        key_ = v;
        return true;
    }
    bool start_object(std::size_t n) { return Open(n, true); }
    bool start_array(std::size_t n) { return Open(n, false); }
    bool end_object() { return Close(true); }
    bool end_array() { return Close(false); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        errorId = ex.id;
        error = ex.what();
        return false;
    }

private:
    template <class T>
    bool Scalar(T&& v) {
        if (depth_ == 0) {
            notObject = true;
            return false;
        }
        if (depth_ > 1) {
            if constexpr (std::is_same_v<std::decay_t<T>, std::nullptr_t>) return nested_->null();
            else if constexpr (std::is_same_v<std::decay_t<T>, bool>) return nested_->boolean(v);
            else if constexpr (std::is_same_v<std::decay_t<T>, Json::number_integer_t>) return nested_->number_integer(v);
            else if constexpr (std::is_same_v<std::decay_t<T>, Json::number_unsigned_t>) return nested_->number_unsigned(v);
            else return nested_->null();  // not reached: floats, strings and binaries go straight to it
        }
        members.emplace_back(key_, Json(std::forward<T>(v)));
        return true;
    }
    bool Open(std::size_t n, bool object) {
        if (++depth_ > kMaxDepth) {
            tooDeep = true;
            return false;
        }
        if (depth_ == 1) {
            if (object) return true;
            notObject = true;
            return false;
        }
        if (depth_ == 2) {
            value_ = Json();
            nested_ = std::make_unique<Dom>(value_, false);
        }
        return object ? nested_->start_object(n) : nested_->start_array(n);
    }
    bool Close(bool object) {
        const std::size_t was = depth_--;
        if (was == 1) return true;
        bool ok = object ? nested_->end_object() : nested_->end_array();
        if (was == 2) {
            members.emplace_back(key_, std::move(value_));
            nested_.reset();
        }
        return ok;
    }

    std::size_t depth_ = 0;
    std::string key_;
    Json value_;
    std::unique_ptr<Dom> nested_;
};

// Runs a reader over the text within the limits; on a number too large for a double, when
// `hugeAsNull`, once more with such numbers read as null. False with `why` when the text is
// refused.
template <class Reader, class Check>
bool Run(std::string_view text, Reader& reader, std::string& why, bool hugeAsNull, Check&& refused) {
    why.clear();
    if (text.size() > kMaxBytes) {
        why = "it is larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
        return false;
    }
    auto once = [&](std::string_view t) {
        reader = Reader{};
        return Json::sax_parse(t.begin(), t.end(), &reader, nlohmann::json::input_format_t::json, /*strict=*/true,
                               /*ignore_comments=*/false);
    };
    bool ok = once(text);
    if (!ok && hugeAsNull && reader.errorId == 406 && !reader.tooDeep) ok = once(NullForHugeNumbers(text));
    if (ok) return true;
    if (reader.tooDeep) {
        why = "it is nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    if (refused(reader)) return false;
    why = "it is not JSON";
    if (!reader.error.empty()) {
        // "[json.exception.parse_error.101] parse error at line 1, column 6: ..." without the tag.
        std::string e = reader.error;
        if (auto close = e.find("] "); e.rfind("[json.exception.", 0) == 0 && close != std::string::npos) e.erase(0, close + 2);
        why += " (" + e + ")";
    }
    return false;
}

}  // namespace

std::optional<Json> Parse(std::string_view text, std::string& why) {
    LimitedReader reader;
    if (!Run(text, reader, why, false, [](const LimitedReader&) { return false; })) return std::nullopt;
    return std::move(*reader.root);
}

std::optional<std::vector<std::pair<std::string, Json>>> ParseMembers(std::string_view text, std::string& why) {
    MembersReader reader;
    if (!Run(text, reader, why, true, [&](const MembersReader& r) {
            if (r.notObject) why = "it is not a JSON object";
            return r.notObject;
        }))
        return std::nullopt;
    return std::move(reader.members);
}

}  // namespace engine::json
