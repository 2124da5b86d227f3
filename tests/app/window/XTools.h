#pragma once
// The few Xlib calls the real-window tests need, kept apart: Xlib's macros (None, Status, ...)
// clash with other headers.
#include <string>

namespace xtools {
// Sends the window what a window manager sends when the user closes it: a WM_PROTOCOLS client
// message with WM_DELETE_WINDOW.
bool RequestClose(const std::string& display, unsigned long window);
// An X server answers on the display.
bool CanConnect(const std::string& display);
// A window manager that follows the freedesktop hints runs on the display.
bool WindowManagerRunning(const std::string& display);

// A window's inside on the screen: its top-left corner in screen coordinates and its size.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};
Box Geometry(const std::string& display, unsigned long window);

// Another application's window, shown and given the keyboard's focus while this lives.
class OtherWindow {
public:
    explicit OtherWindow(const std::string& display);
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    bool shown() const { return window_ != 0; }

private:
    void* x_ = nullptr;
    unsigned long window_ = 0;
};
}  // namespace xtools
