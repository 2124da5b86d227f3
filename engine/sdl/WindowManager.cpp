#include "engine/sdl/WindowManager.h"

#include <SDL_syswm.h>

#ifdef QORB_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine::sdl {

#ifdef QORB_HAVE_X11
namespace {
bool gBadWindow = false;
int NoteError(Display*, XErrorEvent*) {
    gBadWindow = true;
    return 0;
}

// The window named by `property` on `w`, or None.
Window WindowProperty(Display* d, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
}
}  // namespace
#endif

bool WindowManaged(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
#ifdef QORB_HAVE_X11
    // A running window manager names a window of its own on the root window, and that window
    // names itself (a name left behind by a manager that has gone names a window that is gone).
    Display* d = info.info.x11.display;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Window own = WindowProperty(d, DefaultRootWindow(d), check);
    if (own == None) return false;
    XSync(d, False);
    gBadWindow = false;
    auto previous = XSetErrorHandler(NoteError);
    Window again = WindowProperty(d, own, check);
    XSync(d, False);
    XSetErrorHandler(previous);
    return !gBadWindow && again == own;
#else
    return true;
#endif
}

}  // namespace engine::sdl
