#pragma once
// Where the window was when the game last closed: its position and size in points, and whether
// it was maximised, kept in a small JSON file in the data folder
// ({"x": 120, "y": 80, "width": 540, "height": 960, "maximized": false}). A maximised window
// keeps the place it had before, to come back to when it is restored.
#include <optional>
#include <string>
#include <vector>

namespace engine::sdl {

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
};

struct DisplayBounds {
    int x = 0, y = 0, w = 0, h = 0;
};

// The place kept in `path`. Nothing when there is no file (the first start) or when it cannot
// be used; then `problem` says why (a damaged file, sizes out of range), else it is empty.
std::optional<WindowPlace> ReadWindowPlace(const std::string& path, std::string& problem);
// Writes the place atomically (a temporary file renamed over `path`).
bool WriteWindowPlace(const std::string& path, const WindowPlace& place, std::string& error);

// True when the window's top edge (where its title bar is grabbed) lies on one of the
// displays enough to be reached: at least 48 × 24 points of its top strip inside one display.
// A window remembered on a screen that has since gone fails this and opens centred.
bool ReachableOn(const WindowPlace& place, const std::vector<DisplayBounds>& displays);

}  // namespace engine::sdl
