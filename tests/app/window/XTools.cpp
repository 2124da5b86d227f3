/*
 * Asks an X server to close a window, tell a window's place, or show a competing window that takes
 * the focus. The free functions open a connection of their own and close it before returning,
 * while OtherWindow holds one for as long as it lives. Where a stale window must not end the
 * process, NoteError replaces Xlib's process-wide handler for the length of the call and reports
 * through the shared flag.
 */
#include "XTools.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace xtools {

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
    // Cleared first, since an error noted by an earlier call would still be set.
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

bool WindowManagerRunning(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property also returns Success, with type None and count 0, so the type and count
    // decide.
    bool running = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                      &data) == Success &&
                   type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    XCloseDisplay(x);
    return running;
}

Box Geometry(const std::string& display, unsigned long window) {
    Box b;
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return b;
    failed = false;
    XErrorHandler previous = XSetErrorHandler(NoteError);
    XWindowAttributes a{};
    Window child = 0;
    if (XGetWindowAttributes(x, window, &a)) {
        // The attributes' own x and y are relative to the parent, which may be a window manager's
        // frame: a borderless window at 5,20 in a borderless frame at 100,50 comes out as 105,70.
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &b.x, &b.y, &child);
        b.width = a.width;
        b.height = a.height;
    }
    // Late errors must arrive while NoteError is still installed.
    XSync(x, False);
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return failed ? Box{} : b;
}

OtherWindow::OtherWindow(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return;
    x_ = x;
    Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 40, 40, 300, 200, 0, 0, WhitePixel(x, DefaultScreen(x)));
    XStoreName(x, w, "another application");
    XSelectInput(x, w, StructureNotifyMask);
    XMapRaised(x, w);
    // Mapped (a window manager may take a moment to show it), then given the focus.
    for (int i = 0; i < 200; ++i) {
        // Focusing a window that is not viewable is a BadMatch error, hence the wait of up to 200
        // x 10 ms, about two seconds.
        XWindowAttributes a{};
        XGetWindowAttributes(x, w, &a);
        if (a.map_state == IsViewable) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSetInputFocus(x, w, RevertToParent, CurrentTime);
    XSync(x, False);
    // Set last, so shown() stays false when no display opened.
    window_ = w;
}

OtherWindow::~OtherWindow() {
    auto* x = static_cast<Display*>(x_);
    if (!x) return;
    if (window_) XDestroyWindow(x, window_);
    XCloseDisplay(x);
}

}  // namespace xtools
