#pragma once
// Where the window was when the game last closed: the position of its frame's top-left corner
// (the title bar's, where a window manager draws one; the window's own without one), the size of
// the window's inside in points, the frame's width on each side (left, top, right, bottom) and
// whether it was maximised, kept in a small JSON file in the data folder
// ({"x": 120, "y": 80, "width": 540, "height": 960, "frame": [1, 20, 1, 1], "maximized": false};
// "frame" may be left out). A window is opened with its frame at that position, which is how
// window managers place a new window, so it comes back exactly where it was. A maximised or
// fullscreen window keeps the place it had before, to come back to when it is restored.
#include <optional>
#include <string>
#include <vector>

namespace engine::sdl {

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    // The window with its frame.
    int outerWidth() const { return width + frameLeft + frameRight; }
    int outerHeight() const { return height + frameTop + frameBottom; }
};

// The smallest window: the game's area is then never narrower than 360 points, half its design
// width, where its smallest labels are still about 17 pixels high.
constexpr int kMinWindowWidth = 360, kMinWindowHeight = 480;

struct DisplayBounds {
    int x = 0, y = 0, w = 0, h = 0;
};

// The place kept in `path`. Nothing when there is no file (the first start) or when it cannot
// be used; then `problem` says why (a damaged file, sizes out of range), else it is empty. A
// size below the smallest window is raised to it.
std::optional<WindowPlace> ReadWindowPlace(const std::string& path, std::string& problem);
// Writes the place atomically (a temporary file renamed over `path`).
bool WriteWindowPlace(const std::string& path, const WindowPlace& place, std::string& error);

// Where to open a window remembered at `place` (frame included), given the displays' usable
// areas: when at least half of it lies on one display, its position moved as little as it takes
// to bring it whole onto that display (its top-left corner, title bar included, on the display
// when it is larger than the display). Nothing when no display holds half of it (a screen that
// has gone, a window left hanging over an edge): it then opens at its usual place.
struct Position {
    int x = 0, y = 0;
    bool operator==(const Position&) const = default;
};
std::optional<Position> PlaceOnDisplays(const WindowPlace& place, const std::vector<DisplayBounds>& displays);

}  // namespace engine::sdl
