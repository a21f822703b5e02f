#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbPropertyWindow.h"
#include "platform/x11/XcbReply.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QList>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <poll.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tessarine {

namespace {

constexpr int serverTimeWaitMs = 500;
// EWMH source indication of a pager: the user asked for this switch through us.
constexpr uint32_t sourceIndicationPager = 2;
// EWMH source indication of an ordinary application.
constexpr uint32_t sourceIndicationApplication = 1;
constexpr uint32_t netWmStateRemove = 0;
constexpr uint32_t netWmStateAdd = 1;
// _NET_WM_DESKTOP of a window shown on every desktop.
constexpr quint32 allDesktops = 0xFFFFFFFF;
// ICCCM WM_STATE of a managed window and of an iconified one.
constexpr quint32 wmStateNormal = 1;
constexpr quint32 wmStateIconic = 3;
// The buttons whose press is a click elsewhere: left and right (before any left-handed
// mapping, which swaps the two).
constexpr int leftButton = 1;
constexpr int rightButton = 3;
// Windows whose names are kept; a desktop rarely has more in front in a session.
constexpr qsizetype windowNamesKept = 256;

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// The program file a process runs, links resolved; empty when it cannot be read (a process
// of another user, or gone).
QString executableOf(qint64 processID)
{
    if (processID <= 0)
        return QString();
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(processID)).canonicalFilePath();
}

}  // namespace

X11Workspace::X11Workspace()
{
    const XcbPropertyWindow handle = openXcbPropertyWindow();
    m_connection = handle.connection;
    m_root = handle.root;
    m_window = handle.window;
    if (m_connection)
        openEventConnection();
}

X11Workspace::~X11Workspace()
{
    m_eventNotifier.reset();
    if (m_eventDisplay)
        XCloseDisplay(asDisplay(m_eventDisplay));
    closeXcbPropertyWindow({m_connection, m_root, m_window});
}

void X11Workspace::openEventConnection()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    m_eventDisplay = display;
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, PropertyChangeMask);
    m_activeWindowAtom = quint32(XInternAtom(display, "_NET_ACTIVE_WINDOW", False));
    m_netWmStateAtom = quint32(XInternAtom(display, "_NET_WM_STATE", False));
    int event = 0;
    int error = 0;
    // Raw events reach every client that selects them, grabs or not, from version 2.1 on.
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &m_xinputOpcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
        m_xinputOpcode = -1;
    XFlush(display);
    m_eventNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(m_eventNotifier.get(), &QSocketNotifier::activated, &m_context, [this] { readEvents(); });
}

void X11Workspace::readEvents()
{
    Display* display = asDisplay(m_eventDisplay);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == PropertyNotify) {
            const auto window = quint32(event.xproperty.window);
            if (quint32(event.xproperty.atom) == m_netWmStateAtom && m_panelWindows.contains(window)) {
                withdrawAttention(window);
                continue;
            }
            if (quint32(event.xproperty.atom) != m_activeWindowAtom || m_frontChangePending)
                continue;
            // A burst of changes is looked at once.
            m_frontChangePending = true;
            QTimer::singleShot(0, &m_context, [this] {
                m_frontChangePending = false;
                frontChanged();
            });
            continue;
        }
        if (event.type != GenericEvent || event.xcookie.extension != m_xinputOpcode)
            continue;
        bool pressed = false;
        if (XGetEventData(display, &event.xcookie)) {
            if (event.xcookie.evtype == XI_RawButtonPress) {
                const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
                pressed = raw->detail == leftButton || raw->detail == rightButton;
            }
            XFreeEventData(display, &event.xcookie);
        }
        // A copy: the handler may remove itself.
        if (const std::function<void()> handler = m_buttonPressHandler; pressed && handler)
            handler();
    }
}

void X11Workspace::frontChanged()
{
    noteFront(frontApplication());
    if (const std::function<void()> handler = m_frontChangeHandler)
        handler();
}

void X11Workspace::noteFront(const std::optional<RunningApplication>& front) const
{
    if (!front)
        m_copySource.noteFront(CopySourceTracker::Front::none);
    else if (isCurrentProcess(*front))
        m_copySource.noteFront(CopySourceTracker::Front::ownWindow);
    else
        m_copySource.noteFront(CopySourceTracker::Front::otherApplication, front);
}

bool X11Workspace::setFrontApplicationChangeHandler(std::function<void()> handler)
{
    m_frontChangeHandler = std::move(handler);
    return m_eventDisplay != nullptr;
}

bool X11Workspace::setButtonPressHandler(std::function<void()> handler)
{
    const bool supported = m_eventDisplay && m_xinputOpcode >= 0;
    m_buttonPressHandler = supported ? std::move(handler) : std::function<void()>();
    if (supported)
        selectButtonPresses(bool(m_buttonPressHandler));
    return supported;
}

void X11Workspace::selectButtonPresses(bool select)
{
    Display* display = asDisplay(m_eventDisplay);
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (select)
        XISetMask(bits.data(), XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, int(bits.size()), bits.data()};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
}

quint32 X11Workspace::atom(const char* name) const
{
    const QByteArray key(name);
    if (auto it = m_atoms.constFind(key); it != m_atoms.constEnd())
        return *it;
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(key.size()), name), nullptr));
    const quint32 value = reply ? reply->atom : quint32(XCB_NONE);
    if (value != XCB_NONE)
        m_atoms.insert(key, value);
    return value;
}

std::optional<QByteArray> X11Workspace::property(quint32 window, quint32 name, quint32 type) const
{
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->type == XCB_NONE)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::optional<quint32> X11Workspace::cardinal(quint32 window, const char* name) const
{
    const auto bytes = property(window, atom(name), XCB_ATOM_CARDINAL);
    if (!bytes || bytes->size() < qsizetype(sizeof(quint32)))
        return std::nullopt;
    quint32 value = 0;
    std::memcpy(&value, bytes->constData(), sizeof value);
    return value;
}

quint32 X11Workspace::activeWindow() const
{
    if (!m_connection)
        return 0;
    const auto bytes = property(m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!bytes || bytes->size() < qsizetype(sizeof(quint32)))
        return 0;
    quint32 window = 0;
    std::memcpy(&window, bytes->constData(), sizeof window);
    return window;
}

bool X11Workspace::activeWindowHasKeyboardFocus() const
{
    if (!m_connection)
        return true;
    const quint32 active = activeWindow();
    if (active == 0)
        return false;
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (!focus)
        return false;
    xcb_window_t window = focus->focus;
    if (window == XCB_INPUT_FOCUS_POINTER_ROOT) {
        // The keys go to the window under the pointer: the top-level it is in.
        const XcbReply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
        if (!pointer || pointer->child == XCB_NONE)
            return false;
        return isSameOrDescendant(active, pointer->child);
    }
    // A client may hold the focus in a window of its own inside its top-level.
    return window != XCB_NONE && isSameOrDescendant(window, active);
}

bool X11Workspace::isSameOrDescendant(quint32 window, quint32 ancestor) const
{
    // Windows nest a few levels deep; the bound only guards against a server gone strange.
    for (int depth = 0; depth < 64 && window != XCB_NONE && window != m_root; ++depth) {
        if (window == ancestor)
            return true;
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return false;
        window = tree->parent;
    }
    return false;
}

const DesktopEntryIndex& X11Workspace::desktopEntries() const
{
    return m_desktopEntries.index();
}

std::optional<RunningApplication> X11Workspace::frontApplication() const
{
    const quint32 window = activeWindow();
    if (window == 0)
        return std::nullopt;

    RunningApplication app;
    app.windowHandle = window;
    // Both properties are asked for at once: one round trip to the server, not two, on
    // every copy.
    const xcb_get_property_cookie_t pidCookie =
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1);
    const xcb_get_property_cookie_t classCookie =
        xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 4096);
    XcbReply<xcb_get_property_reply_t> pidReply(xcb_get_property_reply(m_connection, pidCookie, nullptr));
    if (pidReply && pidReply->type == XCB_ATOM_CARDINAL && pidReply->format == 32
        && xcb_get_property_value_length(pidReply.get()) >= int(sizeof(quint32))) {
        quint32 pid = 0;
        std::memcpy(&pid, xcb_get_property_value(pidReply.get()), sizeof pid);
        app.processID = pid;
    }
    XcbReply<xcb_get_property_reply_t> classReply(xcb_get_property_reply(m_connection, classCookie, nullptr));
    QByteArray classBytes;
    if (classReply && classReply->type != XCB_NONE)
        classBytes = QByteArray(static_cast<const char*>(xcb_get_property_value(classReply.get())),
                                xcb_get_property_value_length(classReply.get()));
    // Reads the entries again first when their folders changed.
    const DesktopEntryIndex& entries = desktopEntries();
    const quint64 generation = m_desktopEntries.generation();
    if (const auto known = m_windowNames.constFind(window); known != m_windowNames.constEnd()
        && known->processID == app.processID && known->wmClass == classBytes
        && known->entriesGeneration == generation) {
        app.bundleID = known->bundleID;
        app.localizedName = known->localizedName;
        return app;
    }
    QString instance;
    QString wmClass;
    if (classReply && classReply->type != XCB_NONE) {
        const QList<QByteArray> parts = classBytes.split('\0');
        if (!parts.isEmpty())
            instance = QString::fromLocal8Bit(parts.value(0));
        if (parts.size() > 1)
            wmClass = QString::fromLocal8Bit(parts.value(1));
    }
    if (const auto entry = entries.match(instance, wmClass, executableOf(app.processID))) {
        app.bundleID = entry->id;
        app.localizedName = entry->name.isEmpty() ? wmClass : entry->name;
    } else {
        app.bundleID = wmClass.isEmpty() ? instance : wmClass;
        app.localizedName = app.bundleID;
    }
    // Closed windows are not followed: the names are dropped now and then instead.
    if (m_windowNames.size() >= windowNamesKept)
        m_windowNames.clear();
    m_windowNames.insert(window, WindowName{app.processID, classBytes, generation, app.bundleID, app.localizedName});
    return app;
}

std::optional<RunningApplication> X11Workspace::copySourceApplication() const
{
    // What is in front now counts too: the window manager may have changed it since the
    // last event was read.
    noteFront(frontApplication());
    return m_copySource.copySource([this](const RunningApplication& app) { return isRunning(app); });
}

bool X11Workspace::isRunning(const RunningApplication& app) const
{
    if (!m_connection || app.windowHandle == 0)
        return false;
    XcbReply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, quint32(app.windowHandle)), nullptr));
    return reply != nullptr;
}

quint32 X11Workspace::serverTime()
{
    // Appending nothing to a property of our window makes the server send a
    // PropertyNotify stamped with its current time.
    const quint32 name = atom("_TESSARINE_TIMESTAMP");
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, name, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(m_connection);
    const QDeadlineTimer deadline(serverTimeWaitMs);
    const int fd = xcb_get_file_descriptor(m_connection);
    for (;;) {
        XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection));
        if (!event) {
            if (xcb_connection_has_error(m_connection) || deadline.hasExpired())
                return XCB_CURRENT_TIME;
            pollfd pfd{fd, POLLIN, 0};
            ::poll(&pfd, 1, int(deadline.remainingTime()));
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->window == m_window && notify->atom == name)
            return notify->time;
    }
}

bool X11Workspace::activate(const RunningApplication& app)
{
    if (!m_connection || !isRunning(app))
        return false;
    const quint32 netActiveWindow = atom("_NET_ACTIVE_WINDOW");
    if (netActiveWindow == XCB_NONE)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = quint32(app.windowHandle);
    message.type = netActiveWindow;
    message.data.data32[0] = sourceIndicationPager;
    message.data.data32[1] = serverTime();
    message.data.data32[2] = activeWindow();
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
    return !xcb_connection_has_error(m_connection);
}

bool X11Workspace::isCurrentProcess(const RunningApplication& app) const
{
    return app.processID != 0 && app.processID == QCoreApplication::applicationPid();
}

bool X11Workspace::hasCompositingManager() const
{
    if (!m_connection)
        return false;
    // The compositing manager of a screen owns the selection named after its number.
    int screenNumber = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem;
         xcb_screen_next(&it), ++screenNumber) {
        if (it.data->root == m_root)
            break;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    const quint32 selection = atom(name.constData());
    if (selection == XCB_ATOM_NONE)
        return false;
    XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

void X11Workspace::preparePanelWindow(quint64 windowHandle)
{
    if (!m_connection || windowHandle == 0)
        return;
    const quint32 window = quint32(windowHandle);
    const quint32 netWmState = atom("_NET_WM_STATE");
    const std::array<quint32, 2> wanted{atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    if (!attributes || netWmState == XCB_NONE)
        return;
    if (m_eventDisplay && !m_panelWindows.contains(window)) {
        // A window manager may mark a panel shown without the keyboard as demanding
        // attention (KWin does); the mark is taken back as soon as it appears.
        m_panelWindows.insert(window);
        XSelectInput(asDisplay(m_eventDisplay), Window(window), PropertyChangeMask);
        XFlush(asDisplay(m_eventDisplay));
    }
    if (attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        // A managed window's state belongs to the window manager: ask it.
        sendStateRequest(window, netWmStateAdd, wanted[0], wanted[1]);
        return;
    }
    QList<quint32> states;
    if (const auto bytes = property(window, netWmState, XCB_ATOM_ATOM)) {
        states.resize(bytes->size() / qsizetype(sizeof(quint32)));
        std::memcpy(states.data(), bytes->constData(), size_t(states.size()) * sizeof(quint32));
    }
    for (const quint32 state : wanted) {
        if (state != XCB_NONE && !states.contains(state))
            states.append(state);
    }
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.constData());
    // The toolkit merges its own states into the property when it maps the window, over
    // its own connection: the change must be in before.
    XcbReply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11Workspace::sendStateRequest(quint32 window, quint32 action, quint32 first, quint32 second)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = action;
    message.data.data32[1] = first;
    message.data.data32[2] = second;
    message.data.data32[3] = sourceIndicationApplication;
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

void X11Workspace::withdrawAttention(quint32 window)
{
    const quint32 demandsAttention = atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    const auto bytes = property(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    if (!bytes || demandsAttention == XCB_NONE)
        return;
    QList<quint32> states(bytes->size() / qsizetype(sizeof(quint32)));
    std::memcpy(states.data(), bytes->constData(), size_t(states.size()) * sizeof(quint32));
    if (states.contains(demandsAttention))
        sendStateRequest(window, netWmStateRemove, demandsAttention, 0);
}

bool X11Workspace::isOnCurrentDesktop(const WindowDesktopState& state)
{
    if (state.map == WindowDesktopState::Map::unviewable || state.wmState == wmStateIconic)
        return false;
    // Unmapped and withdrawn (or not yet taken in by the window manager, which puts it on
    // the current desktop): no other desktop holds it. Unmapped in the normal state is a
    // window the window manager hid with its desktop (icewm, xfwm4) or one just hidden:
    // its desktop tells.
    if (state.map == WindowDesktopState::Map::unmapped && state.wmState != wmStateNormal)
        return true;
    return !state.currentDesktop || !state.desktop || *state.desktop == allDesktops
        || *state.desktop == *state.currentDesktop;
}

bool X11Workspace::isWindowOnCurrentDesktop(quint64 windowHandle) const
{
    if (!m_connection || windowHandle == 0)
        return false;
    const quint32 window = quint32(windowHandle);
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    if (!attributes)
        return false;
    WindowDesktopState state;
    switch (attributes->map_state) {
    case XCB_MAP_STATE_UNMAPPED:
        state.map = WindowDesktopState::Map::unmapped;
        break;
    case XCB_MAP_STATE_UNVIEWABLE:
        state.map = WindowDesktopState::Map::unviewable;
        break;
    default:
        state.map = WindowDesktopState::Map::viewable;
        break;
    }
    const quint32 wmState = atom("WM_STATE");
    if (const auto bytes = property(window, wmState, wmState); bytes && bytes->size() >= qsizetype(sizeof(quint32))) {
        quint32 value = 0;
        std::memcpy(&value, bytes->constData(), sizeof value);
        state.wmState = value;
    }
    state.desktop = cardinal(window, "_NET_WM_DESKTOP");
    state.currentDesktop = cardinal(m_root, "_NET_CURRENT_DESKTOP");
    return isOnCurrentDesktop(state);
}

void X11Workspace::moveWindowToCurrentDesktop(quint64 windowHandle)
{
    if (!m_connection || windowHandle == 0)
        return;
    const auto current = cardinal(m_root, "_NET_CURRENT_DESKTOP");
    const quint32 netWmDesktop = atom("_NET_WM_DESKTOP");
    if (!current || netWmDesktop == XCB_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = quint32(windowHandle);
    message.type = netWmDesktop;
    message.data.data32[0] = *current;
    message.data.data32[1] = sourceIndicationPager;
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // The toolkit's activation request follows over its own connection: this one must
    // reach the window manager first.
    XcbReply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

}  // namespace tessarine
