#include "platform/x11/X11SelectionServer.h"

#include "platform/x11/XcbAtom.h"
#include "platform/x11/XcbReply.h"

#include <QDeadlineTimer>

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace tessarine {

namespace {

// A large answer goes in pieces of this size: each is one request the server takes in
// without holding up its other clients for long.
constexpr qsizetype preferredPieceBytes = 1 << 20;

}  // namespace

struct X11SelectionServer::Transfer {
    quint32 requestor = 0;
    quint32 property = 0;
    quint32 type = 0;
    QByteArray bytes;
    qsizetype offset = 0;
    QDeadlineTimer deadline;
};

X11SelectionServer::X11SelectionServer()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    m_incr = internAtom(m_connection, "INCR");
    m_string = XCB_ATOM_STRING;
    // xcb_get_maximum_request_length() turns on big requests where the server has them.
    const qsizetype maxRequest = qsizetype(xcb_get_maximum_request_length(m_connection)) * 4;
    m_pieceBytes = std::min(preferredPieceBytes, maxRequest - qsizetype(sizeof(xcb_change_property_request_t)) - 4);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0 || m_incr == XCB_NONE || m_pieceBytes <= 0)
        return;
    m_thread = std::thread([this] { run(); });
}

X11SelectionServer::~X11SelectionServer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_wakeFd >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11SelectionServer::isValid() const
{
    return m_thread.joinable();
}

void X11SelectionServer::answer(const Request& request, std::shared_ptr<const X11ServedContents> contents)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.append({request, std::move(contents)});
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void X11SelectionServer::run()
{
    const int fd = xcb_get_file_descriptor(m_connection);
    for (;;) {
        QList<Pending> pending;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            pending.swap(m_pending);
        }
        for (const Pending& one : std::as_const(pending))
            begin(one);
        // Every event already taken in is handled before the wait: the socket would not wake
        // the wait for them.
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)})
            handleEvent(event.get());
        if (xcb_connection_has_error(m_connection))
            break;
        // A requestor that stopped reading is given up on.
        qint64 wait = -1;
        for (qsizetype i = m_transfers.size() - 1; i >= 0; --i) {
            const qint64 remaining = m_transfers[i]->deadline.remainingTime();
            if (remaining == 0) {
                finish(i);
                continue;
            }
            wait = wait < 0 ? remaining : std::min(wait, remaining);
        }
        xcb_flush(m_connection);
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        ::poll(fds, 2, int(wait));
        if (fds[1].revents & POLLIN) {
            quint64 count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
        }
    }
    m_transfers.clear();
}

void X11SelectionServer::notify(const Request& request, quint32 property)
{
    xcb_selection_notify_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request.time;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;
    xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
}

void X11SelectionServer::begin(const Pending& pending)
{
    const Request& request = pending.request;
    const auto found = pending.contents->targets.constFind(request.target);
    const QByteArray bytes =
        found == pending.contents->targets.constEnd() ? QByteArray() : found->second.resolve(found->first);
    const quint32 property = request.property != XCB_NONE ? request.property : request.target;
    // Nothing to give (a picture that cannot be decoded): refused, as an owner says it.
    if (found == pending.contents->targets.constEnd() || (bytes.isEmpty() && found->second.images)) {
        notify(request, XCB_NONE);
        xcb_flush(m_connection);
        return;
    }
    // Text asked for as TEXT goes out as what it is.
    const bool latin1 = found->second.latin1;
    const quint32 type = latin1 ? m_string : request.target;
    if (bytes.size() <= m_pieceBytes) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                            quint32(bytes.size()), bytes.constData());
        notify(request, property);
        xcb_flush(m_connection);
        return;
    }
    // A new request on the same property replaces a transfer the requestor gave up on.
    for (qsizetype i = m_transfers.size() - 1; i >= 0; --i) {
        if (m_transfers[i]->requestor == request.requestor && m_transfers[i]->property == property)
            finish(i);
    }
    // The requestor deleting the property asks for the next piece; that notice comes to the
    // clients that listen to its window, as this one does from now on.
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK, &mask);
    const quint32 size = quint32(std::min<qsizetype>(bytes.size(), 0xffffffff));
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_incr, 32, 1, &size);
    notify(request, property);
    auto transfer = std::make_shared<Transfer>();
    transfer->requestor = request.requestor;
    transfer->property = property;
    transfer->type = type;
    transfer->bytes = bytes;
    transfer->deadline = QDeadlineTimer(pieceTimeoutMs);
    m_transfers.append(std::move(transfer));
    xcb_flush(m_connection);
}

void X11SelectionServer::handleEvent(const void* event)
{
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    const quint8 type = generic->response_type & 0x7f;
    if (type == 0) {
        // A requestor's window that is gone ends its transfers.
        const auto* error = static_cast<const xcb_generic_error_t*>(event);
        if (error->error_code != XCB_WINDOW)
            return;
        for (qsizetype i = m_transfers.size() - 1; i >= 0; --i) {
            if (m_transfers[i]->requestor == error->resource_id)
                m_transfers.removeAt(i);
        }
        return;
    }
    if (type != XCB_PROPERTY_NOTIFY)
        return;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(event);
    if (notify->state != XCB_PROPERTY_DELETE)
        return;
    for (qsizetype i = 0; i < m_transfers.size(); ++i) {
        Transfer& transfer = *m_transfers[i];
        if (transfer.requestor != notify->window || transfer.property != notify->atom)
            continue;
        const bool last = transfer.offset == transfer.bytes.size();
        sendPiece(transfer);
        // The empty piece ends it; the requestor deleting that one asks for nothing more.
        if (last)
            finish(i);
        return;
    }
}

void X11SelectionServer::sendPiece(Transfer& transfer)
{
    const qsizetype length = std::min(m_pieceBytes, transfer.bytes.size() - transfer.offset);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, transfer.type, 8,
                        quint32(length), transfer.bytes.constData() + transfer.offset);
    transfer.offset += length;
    transfer.deadline = QDeadlineTimer(pieceTimeoutMs);
    xcb_flush(m_connection);
}

void X11SelectionServer::finish(qsizetype index)
{
    const quint32 requestor = m_transfers[index]->requestor;
    m_transfers.removeAt(index);
    const bool stillListening = std::any_of(m_transfers.cbegin(), m_transfers.cend(),
                                            [requestor](const auto& other) { return other->requestor == requestor; });
    if (!stillListening) {
        const quint32 mask = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(m_connection, requestor, XCB_CW_EVENT_MASK, &mask);
    }
}

}  // namespace tessarine
