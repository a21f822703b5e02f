#include "platform/x11/X11KeySynthesizer.h"

#include "platform/x11/X11Pasteboard.h"

#include <QGuiApplication>
#include <QStringList>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace tessarine {

namespace {

struct XFreeDeleter {
    void operator()(void* p) const
    {
        if (p)
            XFree(p);
    }
};

Display* asDisplay(void* p)
{
    return static_cast<Display*>(p);
}

// Lower-case WM_CLASS names (class or instance) of terminal emulators, by the keys each
// pastes CLIPBOARD with out of the box.
// xterm (and uxterm, koi8rxterm) binds Shift+Insert to insert-selection(SELECT, CUT_BUFFER0),
// SELECT being PRIMARY unless selectToClipboard is set, and nothing to Control+Shift+V;
// rxvt-unicode pastes PRIMARY with Shift+Insert and CLIPBOARD only with Control+Meta+V.
constexpr std::array<QLatin1StringView, 6> kPrimaryTerminalClasses{
    QLatin1StringView("xterm"), QLatin1StringView("uxterm"), QLatin1StringView("koi8rxterm"),
    QLatin1StringView("urxvt"), QLatin1StringView("rxvt"),   QLatin1StringView("rxvt-unicode"),
};

// The VTE terminals (GNOME Terminal and Console, Ptyxis, Xfce, MATE, LXTerminal,
// Terminator, Tilix, Guake, Tilda, Sakura, elementary), Konsole and Yakuake, QTerminal,
// Terminology, Alacritty, kitty, WezTerm, foot, st and Deepin's all bind Control+Shift+V
// to paste CLIPBOARD.
constexpr std::array<QLatin1StringView, 29> kClipboardTerminalClasses{
    QLatin1StringView("gnome-terminal"),
    QLatin1StringView("gnome-terminal-server"),
    QLatin1StringView("org.gnome.terminal"),
    QLatin1StringView("org.gnome.console"),
    QLatin1StringView("kgx"),
    QLatin1StringView("org.gnome.ptyxis"),
    QLatin1StringView("ptyxis"),
    QLatin1StringView("konsole"),
    QLatin1StringView("org.kde.konsole"),
    QLatin1StringView("yakuake"),
    QLatin1StringView("xfce4-terminal"),
    QLatin1StringView("mate-terminal"),
    QLatin1StringView("lxterminal"),
    QLatin1StringView("qterminal"),
    QLatin1StringView("terminator"),
    QLatin1StringView("tilix"),
    QLatin1StringView("com.gexperts.tilix"),
    QLatin1StringView("guake"),
    QLatin1StringView("tilda"),
    QLatin1StringView("sakura"),
    QLatin1StringView("terminology"),
    QLatin1StringView("alacritty"),
    QLatin1StringView("kitty"),
    QLatin1StringView("wezterm"),
    QLatin1StringView("org.wezfurlong.wezterm"),
    QLatin1StringView("foot"),
    QLatin1StringView("st-256color"),
    QLatin1StringView("io.elementary.terminal"),
    QLatin1StringView("deepin-terminal"),
};

// Editors whose Control+V does something else. Emacs (class Emacs, instance emacs) binds
// Shift+Insert to yank CLIPBOARD. gvim (Gvim, gvim) pastes PRIMARY with Shift+Insert where
// Debian's vim configuration maps it; without that mapping, or in a mode that takes keys as
// commands, the keys paste nothing, so the user is told how to paste by hand.
constexpr std::array<QLatin1StringView, 1> kShiftInsertEditorClasses{QLatin1StringView("emacs")};
constexpr std::array<QLatin1StringView, 1> kModalEditorClasses{QLatin1StringView("gvim")};

template <std::size_t N>
bool listed(const std::array<QLatin1StringView, N>& names, const QString& lowerName)
{
    return std::find(names.begin(), names.end(), lowerName) != names.end();
}

}  // namespace

X11KeySynthesizer::X11KeySynthesizer(X11Pasteboard* pasteboard) : m_pasteboard(pasteboard)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11)
        m_display = x11->display();
}

bool X11KeySynthesizer::isTrusted(bool)
{
    if (!m_display)
        return false;
    if (!m_hasXTest) {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        m_hasXTest = XTestQueryExtension(asDisplay(m_display), &eventBase, &errorBase, &major, &minor) != 0;
    }
    return *m_hasXTest;
}

bool X11KeySynthesizer::canTrustChange() const
{
    // The server's extensions stay what they were when the connection was opened.
    return false;
}

PasteKeys X11KeySynthesizer::pasteKeysForWindowClass(QStringView windowClass)
{
    const QString lower = windowClass.toString().toLower();
    if (listed(kPrimaryTerminalClasses, lower))
        return PasteKeys::shiftInsertPrimary;
    if (listed(kClipboardTerminalClasses, lower))
        return PasteKeys::controlShiftV;
    if (listed(kShiftInsertEditorClasses, lower))
        return PasteKeys::shiftInsert;
    if (listed(kModalEditorClasses, lower))
        return PasteKeys::shiftInsertPrimaryInInsertMode;
    return PasteKeys::controlV;
}

PasteKeys X11KeySynthesizer::pasteKeysForWindowClasses(const QStringList& windowClasses)
{
    PasteKeys keys = PasteKeys::controlV;
    for (const QString& name : windowClasses) {
        const PasteKeys named = pasteKeysForWindowClass(name);
        if (named != PasteKeys::controlV)
            keys = named;
        if (named == PasteKeys::shiftInsertPrimary)
            break;
    }
    return keys;
}

QStringList X11KeySynthesizer::activeWindowClasses() const
{
    Display* dpy = asDisplay(m_display);
    Window window = 0;

    const Atom activeAtom = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", True);
    if (activeAtom != 0) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* raw = nullptr;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), activeAtom, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &raw)
            == Success) {
            std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
            if (data && type == XA_WINDOW && format == 32 && count == 1)
                window = *reinterpret_cast<Window*>(data.get());
        }
    }
    if (window == 0) {
        int revert = 0;
        XGetInputFocus(dpy, &window, &revert);
        if (window == PointerRoot)
            window = 0;
    }

    // The focus may sit on a child of the client window; WM_CLASS lives on the top-level.
    for (int depth = 0; window != 0 && depth < 16; ++depth) {
        XClassHint hint{};
        if (XGetClassHint(dpy, window, &hint) != 0) {
            QStringList classes;
            if (hint.res_class)
                classes.append(QString::fromLocal8Bit(hint.res_class));
            if (hint.res_name)
                classes.append(QString::fromLocal8Bit(hint.res_name));
            XFree(hint.res_class);
            XFree(hint.res_name);
            return classes;
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(dpy, window, &root, &parent, &children, &childCount) == 0)
            break;
        XFree(children);
        if (parent == root)
            break;
        window = parent;
    }
    return {};
}

void X11KeySynthesizer::releaseHeldModifiers()
{
    Display* dpy = asDisplay(m_display);
    std::array<char, 32> keys{};
    XQueryKeymap(dpy, keys.data());
    XModifierKeymap* map = XGetModifierMapping(dpy);
    if (!map)
        return;
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
        const KeyCode code = map->modifiermap[i];
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))))
            XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    }
    XFreeModifiermap(map);
}

PasteShortcutResult X11KeySynthesizer::postPasteShortcut(quint64 targetWindow)
{
    if (!isTrusted(false))
        return PasteShortcutResult::notPosted;
    Display* dpy = asDisplay(m_display);
    const PasteKeys keys = pasteKeysForWindowClasses(activeWindowClasses());
    const KeyCode control = XKeysymToKeycode(dpy, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
    const KeyCode v = XKeysymToKeycode(dpy, XK_v);
    const KeyCode insert = XKeysymToKeycode(dpy, XK_Insert);
    std::vector<KeyCode> chord;
    switch (keys) {
    case PasteKeys::controlV:
        chord = {control, v};
        break;
    case PasteKeys::controlShiftV:
        chord = {control, shift, v};
        break;
    case PasteKeys::shiftInsertPrimary:
    case PasteKeys::shiftInsert:
    case PasteKeys::shiftInsertPrimaryInInsertMode:
        chord = {shift, insert};
        break;
    }
    if (std::find(chord.begin(), chord.end(), KeyCode(0)) != chord.end())
        return PasteShortcutResult::notPosted;
    const bool throughPrimary =
        keys == PasteKeys::shiftInsertPrimary || keys == PasteKeys::shiftInsertPrimaryInInsertMode;
    if (throughPrimary && (m_pasteboard == nullptr || !m_pasteboard->copyToPrimary()))
        return PasteShortcutResult::notPosted;

    // A hot key or Shift/Option from the panel may still be down; it would turn
    // the paste keys into another shortcut.
    releaseHeldModifiers();

    // While the server is grabbed no other client is served: the target cannot close and
    // nobody can move the focus between a key's check and the key, which XTest delivers at
    // once. Without the grab a window closing just then passed the keys to the one behind it.
    const bool checked = targetWindow != 0;
    if (checked)
        XGrabServer(dpy);
    bool posted = true;
    bool lost = false;
    std::vector<KeyCode> pressed;
    for (const KeyCode code : chord) {
        if (checked && !holdsKeyboardFocus(targetWindow)) {
            lost = true;
            break;
        }
        posted = XTestFakeKeyEvent(dpy, code, True, CurrentTime) != 0 && posted;
        pressed.push_back(code);
    }
    // A key left down would turn the user's next key into a shortcut.
    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
        posted = XTestFakeKeyEvent(dpy, *it, False, CurrentTime) != 0 && posted;
    if (checked)
        XUngrabServer(dpy);
    XSync(dpy, False);
    if (lost)
        return PasteShortcutResult::targetLost;
    if (!posted)
        return PasteShortcutResult::notPosted;
    return keys == PasteKeys::shiftInsertPrimaryInInsertMode ? PasteShortcutResult::postedPastesOnlyInSomeModes
                                                             : PasteShortcutResult::posted;
}

bool X11KeySynthesizer::holdsKeyboardFocus(quint64 target) const
{
    Display* dpy = asDisplay(m_display);
    const Window root = DefaultRootWindow(dpy);
    const Atom activeAtom = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", True);
    if (activeAtom == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(dpy, root, activeAtom, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &raw)
        != Success)
        return false;
    std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    if (!data || type != XA_WINDOW || format != 32 || count != 1 || *reinterpret_cast<Window*>(data.get()) != target)
        return false;

    // Whether `ancestor` is `window` or contains it.
    const auto within = [dpy, root](Window window, Window ancestor) {
        for (int depth = 0; window != 0 && window != root && depth < 64; ++depth) {
            if (window == ancestor)
                return true;
            Window treeRoot = 0, parent = 0;
            Window* children = nullptr;
            unsigned int childCount = 0;
            if (XQueryTree(dpy, window, &treeRoot, &parent, &children, &childCount) == 0)
                return false;
            XFree(children);
            window = parent;
        }
        return false;
    };
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (focus == PointerRoot) {
        // The keys go to the window under the pointer: the top-level the target is in.
        Window pointerRoot = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(dpy, root, &pointerRoot, &child, &rootX, &rootY, &x, &y, &mask) || child == 0)
            return false;
        return within(Window(target), child);
    }
    return focus != None && within(focus, Window(target));
}

void X11KeySynthesizer::openSettingsLocation(const QString&)
{
    // X11 has no settings pane that grants synthetic input.
}

}  // namespace tessarine
