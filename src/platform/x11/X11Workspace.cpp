#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbPropertyWindow.h"
#include "platform/x11/XcbReply.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tessarine {

namespace {

constexpr int serverTimeWaitMs = 500;
// EWMH source indication of a pager: the user asked for this switch through us.
constexpr uint32_t sourceIndicationPager = 2;

}  // namespace

X11Workspace::X11Workspace()
{
    const XcbPropertyWindow handle = openXcbPropertyWindow();
    m_connection = handle.connection;
    m_root = handle.root;
    m_window = handle.window;
}

X11Workspace::~X11Workspace()
{
    closeXcbPropertyWindow({m_connection, m_root, m_window});
}

quint32 X11Workspace::atom(const char* name) const
{
    const QByteArray key(name);
    if (auto it = m_atoms.constFind(key); it != m_atoms.constEnd())
        return *it;
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(key.size()), name), nullptr));
    const quint32 value = reply ? reply->atom : quint32(XCB_NONE);
    if (value != XCB_NONE)
        m_atoms.insert(key, value);
    return value;
}

std::optional<QByteArray> X11Workspace::property(quint32 window, quint32 name, quint32 type) const
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->type == XCB_NONE)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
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

const DesktopEntryIndex& X11Workspace::desktopEntries() const
{
    if (!m_desktopEntries)
        m_desktopEntries = DesktopEntryIndex::fromStandardLocations();
    return *m_desktopEntries;
}

std::optional<RunningApplication> X11Workspace::frontApplication() const
{
    const quint32 window = activeWindow();
    if (window == 0)
        return std::nullopt;

    RunningApplication app;
    app.windowHandle = window;
    if (const auto pid = property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        pid && pid->size() >= qsizetype(sizeof(quint32))) {
        quint32 value = 0;
        std::memcpy(&value, pid->constData(), sizeof value);
        app.processID = value;
    }
    QString instance;
    QString wmClass;
    if (const auto bytes = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        const QList<QByteArray> parts = bytes->split('\0');
        if (!parts.isEmpty())
            instance = QString::fromLocal8Bit(parts.value(0));
        if (parts.size() > 1)
            wmClass = QString::fromLocal8Bit(parts.value(1));
    }
    if (const auto entry = desktopEntries().match(instance, wmClass)) {
        app.bundleID = entry->id;
        app.localizedName = entry->name.isEmpty() ? wmClass : entry->name;
    } else {
        app.bundleID = wmClass.isEmpty() ? instance : wmClass;
        app.localizedName = app.bundleID;
    }
    return app;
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
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, name, XCB_ATOM_STRING, 8, 0,
                        nullptr);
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
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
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

}  // namespace tessarine
