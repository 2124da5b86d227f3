#include "engine/sdl/WindowPlace.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine::sdl {

namespace {
constexpr int kMinW = 180, kMinH = 320, kMaxSide = 16384, kMaxCoord = 1 << 20;
}

std::optional<WindowPlace> ReadWindowPlace(const std::string& path, std::string& problem) {
    problem.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    WindowPlace p;
    auto whole = [&](const char* key, int& out, int lo, int hi) {
        if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return false;
        auto v = j[key].get<long long>();
        if (v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    };
    if (j.is_discarded() || !j.is_object()) {
        problem = path + " is not a window place (not JSON)";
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
    nlohmann::json j = {{"x", place.x}, {"y", place.y}, {"width", place.width}, {"height", place.height},
                          {"maximized", place.maximized}};
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << j.dump() << '\n';
        if (!out.flush()) {
            error = "cannot write " + tmp;
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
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
