#pragma once
#include <string>

namespace xclose {
// Sends the window what a window manager sends when the user closes it: a WM_PROTOCOLS client
// message with WM_DELETE_WINDOW.
bool RequestClose(const std::string& display, unsigned long window);
// An X server answers on the display.
bool CanConnect(const std::string& display);
}  // namespace xclose
