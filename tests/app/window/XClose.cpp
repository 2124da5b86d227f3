// The one Xlib call the test needs, kept apart: Xlib's macros (None, Status, ...) clash with
// other headers.
#include "XClose.h"

#include <X11/Xlib.h>

namespace xclose {

namespace {
// Xlib's default handler ends the process on an error; a request that names a window which is
// gone is an answer the caller can act on.
bool failed = false;
int NoteError(Display*, XErrorEvent*) {
    failed = true;
    return 0;
}
}  // namespace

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
    failed = false;
    XErrorHandler previous = XSetErrorHandler(NoteError);
    bool sent = XSendEvent(x, window, False, NoEventMask, &e) != 0;
    XSync(x, False);  // the request reaches the server, and its error comes back here
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return sent && !failed;
}

bool CanConnect(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (x) XCloseDisplay(x);
    return x != nullptr;
}

}  // namespace xclose
