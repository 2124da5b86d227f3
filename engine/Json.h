#pragma once
// JSON through nlohmann/json: the one way the game reads JSON that comes from outside its own
// code (the save, the online parameters, the host's replies, scenarios, window.json). Parsing
// never throws into the game: text that does not parse reads as absent. Records keep their
// declared key order by writing ordered_json by hand.
#include <nlohmann/json.hpp>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::json {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// The limits on what is read. Copying, comparing and writing a JSON value recurse once per level
// of nesting, so a value nested deep enough overflows the stack; what the game writes itself is
// nested 5 levels at most. A text past either limit is refused whole, like one that does not
// parse. Files read from outside are held to kMaxBytes too.
inline constexpr std::size_t kMaxDepth = 64;
inline constexpr std::size_t kMaxBytes = std::size_t{2} << 20;  // 2 MiB

// The text as a JSON value, or nothing, with `why` saying what is wrong ("it is nested deeper
// than 64 levels", "it is not JSON (...)"; a number too large for a double, "1e400", is not
// JSON either).
std::optional<Json> Parse(std::string_view text, std::string& why);
inline std::optional<Json> Parse(std::string_view text) {
    std::string why;
    return Parse(text, why);
}
// The members of a text that is one JSON object, in the text's order, a key that occurs more
// than once with each of its values, within the same limits. For a store of entries, where one
// bad entry must not cost the others: a number too large for a double reads as null here, a
// member of its own that is unusable, not a text that is not JSON.
std::optional<std::vector<std::pair<std::string, Json>>> ParseMembers(std::string_view text, std::string& why);

// Compact text; invalid UTF-8 in strings is replaced rather than thrown about.
template <class J>
std::string Dump(const J& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A JSON string literal for a text, quotes included: "a\"b".
inline std::string Quote(std::string_view s) { return Dump(Json(std::string(s))); }

// Typed reads that leave `out` alone and return false when the value (or the key) is missing or
// of another type. Integers must be integers in range; floats accept any finite number.
template <class T, class J>
bool As(const J& v, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
        out = v.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!v.is_number_integer()) return false;
        if (v.is_number_unsigned()) {
            auto u = v.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(u);
        } else {
            auto s = v.template get<std::int64_t>();
            if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return false;
            out = static_cast<T>(s);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) return false;
        double d = v.template get<double>();
        if (!std::isfinite(d)) return false;
        out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return false;
        out = v.template get<std::string>();
    } else {
        static_assert(sizeof(T) == 0, "unsupported type");
    }
    return true;
}

template <class T, class J>
bool Get(const J& j, const char* key, T& out) {
    if (!j.is_object()) return false;
    auto it = j.find(key);
    if (it == j.end()) return false;
    return As(*it, out);
}

// A whole number in any JSON form (7, 7.0, 7e0, 1e2) that fits T; false, and `out` left alone,
// for a fraction, a value out of T's range or anything that is not a number.
template <class T, class J>
bool WholeNumber(const J& v, T& out) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (v.is_number_unsigned()) {
        auto u = v.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto s = v.template get<std::int64_t>();
        if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
            return false;
        out = static_cast<T>(s);
        return true;
    }
    if (!v.is_number_float()) return false;
    double d = v.template get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return false;
    // T's range is [min, 2^digits), both ends exact as doubles.
    const double top = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double bottom = std::is_signed_v<T> ? -top : 0.0;
    if (d < bottom || d >= top) return false;
    out = static_cast<T>(d);
    return true;
}

}  // namespace engine::json
