#pragma once
// JSON through nlohmann/json. Parsing never throws into the game: text that does not parse
// reads as absent. Records keep their declared key order by writing ordered_json by hand.
#include <nlohmann/json.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine::json {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

inline std::optional<Json> Parse(std::string_view text) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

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
