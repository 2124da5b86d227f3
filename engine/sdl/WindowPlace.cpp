/*
 * Keeps a window's place between runs as a small JSON object and works out where it can be shown
 * again. Reading checks each value before accepting it, and one bad value discards the whole place
 * with a reason for the caller. Writing uses the same keys. Fitting a place to the displays is a
 * separate step that touches no file, so a place that reads well may still get no position.
 */
#include "engine/sdl/WindowPlace.h"

#include <algorithm>

#include "engine/Files.h"
#include "engine/Json.h"

namespace engine::sdl {

namespace {
// These limits also keep the int sums of position, size and frame made later far from overflowing.
constexpr int kMaxSide = 16384, kMaxCoord = 1 << 20;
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
    // The value is compared as a long long before it is narrowed, so a number too big for an int
    // is refused rather than cut down. On failure `out` keeps its old value.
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
        !whole("width", p.width, 1, kMaxSide) || !whole("height", p.height, 1, kMaxSide)) {
        problem = path + " does not hold a usable x, y, width and height";
        return std::nullopt;
    }
    // Raised only after the range check: a stored width of 1 is accepted and becomes 360, while 0
    // is refused above.
    p.width = std::max(p.width, kMinWindowWidth);
    p.height = std::max(p.height, kMinWindowHeight);
    if (j.contains("frame")) {
        const json::Json& f = j["frame"];
        int* sides[] = {&p.frameLeft, &p.frameTop, &p.frameRight, &p.frameBottom};
        bool ok = f.is_array() && f.size() == 4;
        // The order of `sides` must match the order WriteWindowPlace puts them in. The first bad
        // entry ends the loop; sides already set don't matter, as the whole place is then dropped.
        for (std::size_t i = 0; ok && i < 4; ++i) {
            ok = f[i].is_number_integer() && f[i].get<long long>() >= 0 && f[i].get<long long>() <= 1000;
            if (ok) *sides[i] = static_cast<int>(f[i].get<long long>());
        }
        if (!ok) {
            problem = path + " has a 'frame' that is not four sizes from 0 to 1000";
            return std::nullopt;
        }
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
    json::Json j = {{"x", place.x},
                    {"y", place.y},
                    {"width", place.width},
                    {"height", place.height},
                    {"frame", {place.frameLeft, place.frameTop, place.frameRight, place.frameBottom}},
                    {"maximized", place.maximized}};
    return files::WriteFileAtomically(path, j.dump() + "\n", error);
}

std::optional<Position> PlaceOnDisplays(const WindowPlace& place, const std::vector<DisplayBounds>& displays) {
    const int width = place.outerWidth(), height = place.outerHeight();
    const long long left = place.x, right = left + width, top = place.y, bottom = top + height;
    const long long area = static_cast<long long>(width) * height;
    const DisplayBounds* best = nullptr;
    long long bestArea = 0;
    for (const DisplayBounds& d : displays) {
        long long w = std::min<long long>(right, d.x + static_cast<long long>(d.w)) - std::max<long long>(left, d.x);
        long long h = std::min<long long>(bottom, d.y + static_cast<long long>(d.h)) - std::max<long long>(top, d.y);
        // Both must be positive: for a display apart on both axes the two negative lengths would
        // multiply to a positive area.
        long long on = w > 0 && h > 0 ? w * h : 0;
        if (on > bestArea) {
            bestArea = on;
            best = &d;
        }
    }
    // Exactly half is enough: a 1000 x 800 window needs 400000 of its 800000 pixels on one
    // display.
    if (!best || area <= 0 || bestArea * 2 < area) return std::nullopt;
    // Onto the display: the far edges first, then the near ones, so that a window larger than the
    // display keeps its top-left corner on it.
    auto onto = [](int at, int size, int from, int length) {
        // On a display from 0 to 1920, a window 600 wide at 1500 moves to 1320; one 2000 wide gets
        // -80 here, then 0 below.
        at = std::min(at, from + length - size);
        return std::max(at, from);
    };
    return Position{onto(place.x, width, best->x, best->w), onto(place.y, height, best->y, best->h)};
}

}  // namespace engine::sdl
