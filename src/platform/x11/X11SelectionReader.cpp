#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/X11ClipboardMapping.h"
#include "platform/x11/XcbPropertyWindow.h"
#include "platform/x11/XcbReply.h"

#include <QSet>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xproto.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tessarine {

namespace {

// Distinct property names per request, so a late answer to an abandoned request
// cannot be taken for the answer to a new one.
constexpr int propertyRing = 16;
// Property reads in chunks of this many 32-bit units.
constexpr quint32 propertyChunkUnits = 1 << 20;

}  // namespace

X11SelectionReader::X11SelectionReader()
{
    const XcbPropertyWindow handle = openXcbPropertyWindow();
    m_connection = handle.connection;
    m_window = handle.window;
    if (!m_connection)
        return;
    m_clipboard = atom(QStringLiteral("CLIPBOARD"));
    m_incr = atom(QStringLiteral("INCR"));
    // The owner's changes come to this connection too, in order with its answers: a read then
    // knows which change it is reading after.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            m_connection, xcb_xfixes_query_version(m_connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        if (version) {
            m_selectionNotify = quint8(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
            xcb_xfixes_select_selection_input(m_connection, m_window, m_clipboard,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            // Once answered, the server has taken the request: no later change goes unheard.
            XcbReply<xcb_get_input_focus_reply_t> done(
                xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        }
    }
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

X11SelectionReader::~X11SelectionReader()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    closeXcbPropertyWindow({m_connection, 0, m_window});
}

void X11SelectionReader::cancel()
{
    m_cancelled = true;
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

void X11SelectionReader::resume()
{
    m_cancelled = false;
    if (m_wakeFd >= 0) {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
    }
}

bool X11SelectionReader::isValid() const
{
    return m_connection && !xcb_connection_has_error(m_connection);
}

quint32 X11SelectionReader::owner()
{
    if (!isValid())
        return XCB_NONE;
    const xcb_get_selection_owner_cookie_t cookie = xcb_get_selection_owner(m_connection, m_clipboard);
    if (m_ownerAsked) {
        xcb_flush(m_connection);
        m_ownerAsked(xcb_get_file_descriptor(m_connection));
    }
    XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(m_connection, cookie, nullptr));
    // Every change announced before the answer is queued by now. Events read in with the answer
    // may also have come after it: those carry the answer's own sequence number, and a change
    // among them is not the one the answer names (taking it for that would treat a new copy
    // as read already). The other events queued are left over from earlier reads, which
    // targets() drops anyway.
    bool pastAnswer = false;
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_queued_event(m_connection)}) {
        if (!pastAnswer && event->sequence == quint16(cookie.sequence)) {
            m_ownerChange = m_lastChange;
            pastAnswer = true;
        }
        noteEvent(event.get());
    }
    if (!pastAnswer)
        m_ownerChange = m_lastChange;
    return reply ? reply->owner : quint32(XCB_NONE);
}

void X11SelectionReader::noteEvent(const void* event)
{
    const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (m_selectionNotify == 0 || (notify->response_type & 0x7f) != m_selectionNotify
        || notify->selection != m_clipboard)
        return;
    m_lastChange = X11SelectionChange{notify->owner, notify->timestamp, notify->selection_timestamp};
}

quint32 X11SelectionReader::atom(const QString& name)
{
    if (auto it = m_atoms.constFind(name); it != m_atoms.constEnd())
        return *it;
    if (!isValid())
        return XCB_NONE;
    const QByteArray latin = name.toLatin1();
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(latin.size()), latin.constData()), nullptr));
    const quint32 value = reply ? reply->atom : quint32(XCB_NONE);
    if (value != XCB_NONE) {
        m_atoms.insert(name, value);
        m_names.insert(value, name);
    }
    return value;
}

QString X11SelectionReader::atomName(quint32 value)
{
    if (auto it = m_names.constFind(value); it != m_names.constEnd())
        return *it;
    XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, value), nullptr));
    if (!reply)
        return {};
    const QString name =
        QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    m_names.insert(value, name);
    m_atoms.insert(name, value);
    return name;
}

quint32 X11SelectionReader::nextProperty()
{
    m_propertyIndex = (m_propertyIndex + 1) % propertyRing;
    return atom(QStringLiteral("TESSARINE_SELECTION_%1").arg(m_propertyIndex));
}

std::optional<QStringList> X11SelectionReader::targets()
{
    // Answers to requests abandoned for an earlier clipboard content are of no use now.
    if (isValid()) {
        while (XcbReply<xcb_generic_event_t> stale{xcb_poll_for_event(m_connection)})
            noteEvent(stale.get());
    }
    const Result result = convert(QStringLiteral("TARGETS"), 1 << 20);
    if (result.status == Status::noData)
        return QStringList();
    if (result.status != Status::ok) {
        m_lastFailure = result.status;
        return std::nullopt;
    }
    const qsizetype count = result.bytes.size() / qsizetype(sizeof(quint32));
    const auto* offered = reinterpret_cast<const quint32*>(result.bytes.constData());
    // The first distinct atoms only: an owner may offer hundreds of thousands.
    QList<quint32> atoms;
    QSet<quint32> seenAtoms;
    for (qsizetype i = 0; i < count && atoms.size() < X11ClipboardMapping::maxTargets; ++i) {
        if (offered[i] != XCB_NONE && !seenAtoms.contains(offered[i])) {
            seenAtoms.insert(offered[i]);
            atoms.append(offered[i]);
        }
    }
    // Ask for every unknown name first, then collect: one round trip instead of one per atom.
    QList<std::pair<quint32, xcb_get_atom_name_cookie_t>> pending;
    for (const quint32 value : std::as_const(atoms)) {
        if (!m_names.contains(value))
            pending.append({value, xcb_get_atom_name(m_connection, value)});
    }
    for (const auto& [value, cookie] : pending) {
        XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(m_connection, cookie, nullptr));
        if (!reply)
            continue;
        const QString name =
            QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
        m_names.insert(value, name);
        m_atoms.insert(name, value);
    }
    QStringList names;
    for (const quint32 value : std::as_const(atoms)) {
        const QString name = m_names.value(value);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

X11SelectionReader::Result X11SelectionReader::convert(const QString& target, qint64 maxBytes)
{
    if (!isValid() || isCancelled())
        return {};
    const quint32 targetAtom = atom(target);
    const quint32 property = nextProperty();
    if (targetAtom == XCB_NONE || property == XCB_NONE)
        return {};
    xcb_delete_property(m_connection, m_window, property);
    m_currentTarget = targetAtom;
    xcb_convert_selection(m_connection, m_window, m_clipboard, targetAtom, property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    Result result = waitAndRead(property, maxBytes);
    if (result.status != Status::ok && result.status != Status::noData)
        m_lastFailure = result.status;
    return result;
}

X11SelectionReader::Result X11SelectionReader::waitAndRead(quint32 property, qint64 maxBytes)
{
    quint32 notifiedProperty = XCB_NONE;
    bool timedOut = false;
    if (!waitForEvent(XCB_SELECTION_NOTIFY, property, &notifiedProperty, &timedOut))
        return {timedOut ? Status::timedOut : Status::failed, {}};
    if (notifiedProperty == XCB_NONE)
        return {Status::noData, {}};

    quint32 type = XCB_NONE;
    bool tooLarge = false;
    QByteArray bytes;
    if (!readProperty(property, &type, maxBytes, &tooLarge, bytes))
        return {tooLarge ? Status::tooLarge : Status::failed, {}};
    if (type != m_incr)
        return {Status::ok, std::move(bytes)};

    // Incremental transfer: each chunk arrives as a new value of the property,
    // which we delete to ask for the next; an empty chunk ends it.
    QByteArray whole;
    // The INCR value is a lower bound of the size: room for it at once spares copying the
    // text over and over as it grows, and one over the limit is refused before a byte of it
    // is read.
    if (bytes.size() >= 4) {
        quint32 sizeHint = 0;
        std::memcpy(&sizeHint, bytes.constData(), sizeof sizeHint);
        if (qint64(sizeHint) > maxBytes)
            return {Status::tooLarge, {}};
        whole.reserve(qsizetype(sizeHint));
    }
    // No total time limit: a transfer that goes on arriving is read to its end (or the size
    // limit); only an owner that stops sending is given up on.
    for (;;) {
        if (!waitForEvent(XCB_PROPERTY_NOTIFY, property, nullptr, &timedOut))
            return {timedOut ? Status::timedOut : Status::failed, {}};
        // Straight into the whole: a chunk is never held twice.
        const qsizetype before = whole.size();
        if (!readProperty(property, &type, maxBytes, &tooLarge, whole))
            return {tooLarge ? Status::tooLarge : Status::failed, {}};
        if (whole.size() == before)
            break;
    }
    return {Status::ok, std::move(whole)};
}

bool X11SelectionReader::waitForEvent(quint8 responseType, quint32 property, quint32* notified, bool* timedOut)
{
    *timedOut = false;
    const QDeadlineTimer deadline(stepTimeoutMs);
    const int fd = xcb_get_file_descriptor(m_connection);
    for (;;) {
        if (isCancelled())
            return false;
        XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(m_connection));
        if (!event) {
            if (xcb_connection_has_error(m_connection))
                return false;
            const qint64 remaining = deadline.remainingTime();
            if (remaining == 0) {
                *timedOut = true;
                return false;
            }
            pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            ::poll(fds, m_wakeFd >= 0 ? 2 : 1, int(std::min<qint64>(remaining, 1000)));
            continue;
        }
        noteEvent(event.get());
        const quint8 type = event->response_type & 0x7f;
        if (type != responseType)
            continue;
        if (type == XCB_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor != m_window || notify->target != m_currentTarget)
                continue;
            // The owner answers with our property, or with None when it refuses.
            if (notify->property != property && notify->property != XCB_NONE)
                continue;
            if (notified)
                *notified = notify->property;
            return true;
        }
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->window == m_window && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE)
                return true;
        }
    }
}

bool X11SelectionReader::readProperty(quint32 property, quint32* type, qint64 maxBytes, bool* tooLarge,
                                      QByteArray& bytes)
{
    *tooLarge = false;
    quint32 offset = 0;
    for (;;) {
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, m_window, property, XCB_GET_PROPERTY_TYPE_ANY,
                                                    offset, propertyChunkUnits),
                                   nullptr));
        if (!reply)
            return false;
        *type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        if (bytes.size() + length > maxBytes) {
            *tooLarge = true;
            return false;
        }
        bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        if (reply->bytes_after == 0)
            break;
        offset += quint32(length / 4);
    }
    // Deleting the property tells an incremental sender to go on.
    xcb_delete_property(m_connection, m_window, property);
    xcb_flush(m_connection);
    return true;
}

}  // namespace tessarine
