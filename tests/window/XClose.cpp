// The one Xlib call the test needs, kept apart: Xlib's macros (None, Status, ...) clash with
// other headers.
#include "XClose.h"

#include <X11/Xlib.h>

namespace xclose {

bool RequestClose(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(x, window, False, NoEventMask, &e) != 0;
    XCloseDisplay(x);  // flushes the request
    return sent;
}

bool CanConnect(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (x) XCloseDisplay(x);
    return x != nullptr;
}

}  // namespace xclose
