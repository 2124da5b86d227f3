#include "engine/sdl/WindowPlace.h"

#include <algorithm>

#include "engine/Files.h"
#include "engine/Json.h"

namespace engine::sdl {

namespace {
constexpr int kMinW = 180, kMinH = 320, kMaxSide = 16384, kMaxCoord = 1 << 20;
}

std::optional<WindowPlace> ReadWindowPlace(const std::string& path, std::string& problem) {
    problem.clear();
    std::string text, why;
    files::ReadStatus st = files::ReadRegularFile(path, json::kMaxBytes, text, why);
    if (st == files::ReadStatus::Missing) return std::nullopt;
    if (st == files::ReadStatus::Refused) {
        problem = path + " is not a window place (" + why + ")";
        return std::nullopt;
    }
    std::optional<json::Json> parsed = json::Parse(text, why);
    if (!parsed) {
        problem = path + " is not a window place (" + why + ")";
        return std::nullopt;
    }
    const json::Json& j = *parsed;
    WindowPlace p;
    auto whole = [&](const char* key, int& out, int lo, int hi) {
        if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return false;
        auto v = j[key].get<long long>();
        if (v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    };
    if (!j.is_object()) {
        problem = path + " is not a window place (not a JSON object)";
        return std::nullopt;
    }
    if (!whole("x", p.x, -kMaxCoord, kMaxCoord) || !whole("y", p.y, -kMaxCoord, kMaxCoord) ||
        !whole("width", p.width, kMinW, kMaxSide) || !whole("height", p.height, kMinH, kMaxSide)) {
        problem = path + " does not hold a usable x, y, width and height";
        return std::nullopt;
    }
    if (j.contains("maximized")) {
        if (!j["maximized"].is_boolean()) {
            problem = path + " has a 'maximized' that is neither true nor false";
            return std::nullopt;
        }
        p.maximized = j["maximized"].get<bool>();
    }
    return p;
}

bool WriteWindowPlace(const std::string& path, const WindowPlace& place, std::string& error) {
    json::Json j = {{"x", place.x}, {"y", place.y}, {"width", place.width}, {"height", place.height},
                    {"maximized", place.maximized}};
    return files::WriteFileAtomically(path, j.dump() + "\n", error);
}

bool ReachableOn(const WindowPlace& place, const std::vector<DisplayBounds>& displays) {
    // The top strip: the window's width, 24 points high from its top edge.
    long long left = place.x, right = static_cast<long long>(place.x) + place.width;
    long long top = place.y, bottom = static_cast<long long>(place.y) + 24;
    for (const DisplayBounds& d : displays) {
        long long w = std::min<long long>(right, d.x + static_cast<long long>(d.w)) - std::max<long long>(left, d.x);
        long long h = std::min<long long>(bottom, d.y + static_cast<long long>(d.h)) - std::max<long long>(top, d.y);
        if (w >= 48 && h >= 24) return true;
    }
    return false;
}

}  // namespace engine::sdl
