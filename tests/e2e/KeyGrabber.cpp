// Another program holding a global hot key, for the end-to-end stories: grabs one key
// combination on the root window, as desktop tools do, and reports what it receives.
// Usage: tessarine_e2e_key_grabber KEYSYM MODIFIERS OUTPUT
//   MODIFIERS: a '+'-separated list of shift, control, alt and super.
// Writes "grabbed" to OUTPUT once the grab holds, then one "press" per key press it gets.
// Exits 3 when the combination cannot be grabbed.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool grabFailed = false;

int recordError(Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess)
        grabFailed = true;
    return 0;
}

bool parseModifiers(const std::string& text, unsigned& mask)
{
    mask = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('+', start), text.size());
        const std::string name = text.substr(start, end - start);
        if (name == "shift")
            mask |= ShiftMask;
        else if (name == "control")
            mask |= ControlMask;
        else if (name == "alt")
            mask |= Mod1Mask;
        else if (name == "super")
            mask |= Mod4Mask;
        else
            return false;
        start = end + 1;
    }
    return true;
}

void append(const char* path, const char* line)
{
    if (FILE* file = std::fopen(path, "a")) {
        std::fputs(line, file);
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned modifiers = 0;
    if (argc != 4 || !parseModifiers(argv[2], modifiers))
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const KeySym keysym = XStringToKeysym(argv[1]);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0)
        return 2;
    const Window root = DefaultRootWindow(display);
    XSetErrorHandler(recordError);
    // Caps Lock and Num Lock (Mod2 on common servers) must not defeat the grab.
    for (unsigned locks : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(display, keycode, modifiers | locks, root, True, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    if (grabFailed)
        return 3;
    append(argv[3], "grabbed\n");
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress)
            append(argv[3], "press\n");
    }
}
