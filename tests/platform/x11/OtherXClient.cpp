#include "OtherXClient.h"

#include <X11/Xlib.h>

namespace {

bool g_failed = false;

int recordError(Display*, XErrorEvent*)
{
    g_failed = true;
    return 0;
}

Display* asDisplay(void* p)
{
    return static_cast<Display*>(p);
}

}  // namespace

OtherXClient::OtherXClient() : m_display(XOpenDisplay(nullptr)) {}

OtherXClient::~OtherXClient()
{
    if (m_display)
        XCloseDisplay(asDisplay(m_display));
}

bool OtherXClient::grabKey(quint32 keysym, quint32 modifiers)
{
    Display* dpy = asDisplay(m_display);
    const KeyCode code = XKeysymToKeycode(dpy, keysym);
    if (code == 0)
        return false;
    XSync(dpy, False);
    g_failed = false;
    auto* previous = XSetErrorHandler(recordError);
    XGrabKey(dpy, code, modifiers, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return !g_failed;
}

void OtherXClient::ungrabKey(quint32 keysym, quint32 modifiers)
{
    Display* dpy = asDisplay(m_display);
    XUngrabKey(dpy, XKeysymToKeycode(dpy, keysym), modifiers, DefaultRootWindow(dpy));
    XSync(dpy, False);
}

quint32 OtherXClient::keycodeForKeysym(quint32 keysym) const
{
    return m_display ? XKeysymToKeycode(asDisplay(m_display), keysym) : 0;
}
