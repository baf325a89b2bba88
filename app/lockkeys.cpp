// lockkeys.cpp: lock-key state from the X server's keyboard indicators, when running on X11.
#include "app/lockkeys.h"

#ifdef QEL_HAVE_X11
#include <QGuiApplication>
#include <X11/XKBlib.h>
#endif

#ifdef QEL_HAVE_X11
// Lock states are asked from the X server by indicator name, and readLockKeys gathers them;
// without an X11 display it returns false and leaves `keys` untouched.
static bool indicatorOn(Display *display, const char *name)
{
    Bool on = False;
    // True means look up without creating, so a name the server does not know gives None and
    // counts as off.
    Atom atom = XInternAtom(display, name, True);
    return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) &&
           on;
}
#endif

bool readLockKeys(LockKeys &keys)
{
#ifdef QEL_HAVE_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    keys.caps = indicatorOn(display, "Caps Lock");
    keys.num = indicatorOn(display, "Num Lock");
    keys.scroll = indicatorOn(display, "Scroll Lock");
    return true;
#else
    (void)keys;
    return false;
#endif
}
