#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// Waiting for the window manager to let go of windows that are gone.
//
// The X server gives a new client the id base of the last client that left, so the first
// windows of a test (or of a helper process it starts) take the ids of the windows the one
// before had. A window manager still unmanaging an old window then sends its late requests
// (clear the event mask, erase the state, take the focus away) to the new window with that
// id: openbox, on a loaded machine, lost the focus for good that way ("went to a black hole").
// So whoever makes windows waits, once they are destroyed, until the manager is done with them.
namespace window_manager_sync {

namespace detail {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// One connection for the whole process: its id base is never handed to anyone else, so the
// probe window below cannot share an id with a window of another client.
inline xcb_connection_t* connection()
{
    static const std::unique_ptr<xcb_connection_t, Disconnect> shared(xcb_connect(nullptr, nullptr));
    return xcb_connection_has_error(shared.get()) ? nullptr : shared.get();
}

inline xcb_window_t root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

inline xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

inline bool exists(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    std::free(reply);
    return reply != nullptr;
}

inline bool hasProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    const bool present = reply && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return present;
}

template <typename Condition>
bool pollUntil(Condition condition, QDeadlineTimer deadline)
{
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

}  // namespace detail

/// The windows the window manager manages (its _NET_CLIENT_LIST).
inline QList<quint32> managedWindows()
{
    xcb_connection_t* c = detail::connection();
    if (!c)
        return {};
    const xcb_atom_t clientList = detail::atom(c, "_NET_CLIENT_LIST");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, detail::root(c), clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    QList<quint32> windows;
    if (reply && reply->format == 32) {
        const auto* ids = static_cast<const quint32*>(xcb_get_property_value(reply));
        windows = QList<quint32>(ids, ids + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return windows;
}

/// The managed windows of process `pid` (by their _NET_WM_PID).
inline QList<quint32> managedWindowsOf(qint64 pid)
{
    xcb_connection_t* c = detail::connection();
    QList<quint32> windows;
    if (!c || pid <= 0)
        return windows;
    const xcb_atom_t wmPid = detail::atom(c, "_NET_WM_PID");
    for (quint32 window : managedWindows()) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4
            && *static_cast<const quint32*>(xcb_get_property_value(reply)) == quint32(pid))
            windows << window;
        std::free(reply);
    }
    return windows;
}

/// Answers once the window manager has handled every event the server sent it before this
/// call: asked for the frame extents of a window of ours, it answers by setting a property on
/// it, in turn with everything else it reads.
inline bool roundTripWithWindowManager(QDeadlineTimer deadline)
{
    xcb_connection_t* c = detail::connection();
    if (!c)
        return false;
    static const xcb_window_t probe = [c] {
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, detail::root(c), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }();
    const xcb_atom_t extents = detail::atom(c, "_NET_FRAME_EXTENTS");
    xcb_delete_property(c, probe, extents);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = detail::atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, detail::root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    return detail::pollUntil([&] { return detail::hasProperty(c, probe, extents); }, deadline);
}

/// After `windows` were destroyed (or their client ended): waits until the server has
/// destroyed them and the window manager has handled that and no longer lists them.
inline bool waitUntilWindowManagerLetGo(const QList<quint32>& windows, int timeoutMs = 10000)
{
    xcb_connection_t* c = detail::connection();
    if (!c)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    const bool destroyed = detail::pollUntil(
        [&] {
            for (quint32 window : windows) {
                if (detail::exists(c, window))
                    return false;
            }
            return true;
        },
        deadline);
    // A map request still queued for a window that never got managed is handled by now too.
    if (!destroyed || !roundTripWithWindowManager(deadline))
        return false;
    return detail::pollUntil(
        [&] {
            const QList<quint32> managed = managedWindows();
            for (quint32 window : windows) {
                if (managed.contains(window))
                    return false;
            }
            return true;
        },
        deadline);
}

}  // namespace window_manager_sync
