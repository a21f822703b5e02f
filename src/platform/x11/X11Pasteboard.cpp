#include "platform/x11/X11Pasteboard.h"

#include "core/models/ClipboardModels.h"
#include "platform/x11/X11ClipboardLoader.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/X11SelectionServer.h"
#include "platform/x11/XcbAtom.h"
#include "platform/x11/XcbReply.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <utility>

namespace tessarine {

namespace {

// How long a write waits for the toolkit to see the server's time, once refused.
constexpr int catchUpWaitMs = 500;

xcb_connection_t* toolkitConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Notes when the server's PropertyNotify for one window reaches the toolkit.
class PropertyNotifyWatch final : public QAbstractNativeEventFilter {
public:
    explicit PropertyNotifyWatch(xcb_window_t window) : m_window(window) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == m_window)
            seen = true;
        return false;
    }

    bool seen = false;

private:
    xcb_window_t m_window;
};

}  // namespace

// The last change of the CLIPBOARD's owner the server announced to the toolkit (the XFixes
// notice behind QClipboard::changed), seen before the toolkit handles it.
class SelectionChangeWatch final : public QAbstractNativeEventFilter {
public:
    explicit SelectionChangeWatch(xcb_connection_t* connection)
    {
        // The toolkit has queried the extension already: this costs no round trip.
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (xfixes && xfixes->present)
            m_selectionNotify = quint8(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        m_clipboard = internAtom(connection, "CLIPBOARD");
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SelectionChangeWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (m_selectionNotify == 0 || eventType != "xcb_generic_event_t")
            return false;
        const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
        if ((notify->response_type & 0x7f) != m_selectionNotify)
            return false;
        const X11SelectionChange change{notify->owner, notify->timestamp, notify->selection_timestamp};
        if (notify->selection == m_clipboard)
            last = change;
        else if (notify->selection == XCB_ATOM_PRIMARY)
            lastPrimary = change;
        return false;
    }

    std::optional<X11SelectionChange> last;
    /// The same for PRIMARY.
    std::optional<X11SelectionChange> lastPrimary;

private:
    quint8 m_selectionNotify = 0;
    xcb_atom_t m_clipboard = XCB_NONE;
};

// Hands the SelectionRequests the selection server answers over to it, before the toolkit
// sees them.
class SelectionRequestFilter final : public QAbstractNativeEventFilter {
public:
    explicit SelectionRequestFilter(std::function<bool(const void*)> take) : m_take(std::move(take))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SelectionRequestFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        return (event->response_type & 0x7f) == XCB_SELECTION_REQUEST && m_take(message);
    }

private:
    std::function<bool(const void*)> m_take;
};

X11Pasteboard::X11Pasteboard(QClipboard& clipboard) : m_clipboard(clipboard)
{
    if (xcb_connection_t* connection = toolkitConnection()) {
        m_changeWatch = std::make_unique<SelectionChangeWatch>(connection);
        m_requestFilter =
            std::make_unique<SelectionRequestFilter>([this](const void* request) { return takeRequest(request); });
    }
    QObject::connect(&m_clipboard, &QClipboard::changed, &m_context, [this](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard)
            return;
        ++m_changeCount;
        if (m_changeHandler)
            m_changeHandler();
    });
}

X11Pasteboard::~X11Pasteboard() = default;

int X11Pasteboard::changeCount() const
{
    return m_changeCount;
}

bool X11Pasteboard::announcesChanges() const
{
    return true;
}

void X11Pasteboard::setChangeHandler(std::function<void()> handler)
{
    m_changeHandler = std::move(handler);
    // The loader hears of the owners from now on, so that the first load after a change
    // already knows which change it reads after.
    if (m_changeHandler)
        loader().listen();
}

X11ClipboardLoader& X11Pasteboard::loader()
{
    if (!m_loader) {
        m_loader = std::make_unique<X11ClipboardLoader>([this](quint64 ticket, X11ClipboardContents contents) {
            // Handed to the main thread; dropped with m_context should this object go first.
            QMetaObject::invokeMethod(
                &m_context,
                [this, ticket, contents = std::move(contents)]() mutable {
                    contentsLoaded(ticket, std::move(contents));
                },
                Qt::QueuedConnection);
        });
    }
    return *m_loader;
}

void X11Pasteboard::loadContents(std::function<void()> ready)
{
    if (m_clipboard.ownsClipboard()) {
        m_loadReady = {};
        ++m_loadTicket;
        ready();
        return;
    }
    if (!loader().load(m_loadTicket + 1, m_changeWatch ? m_changeWatch->last : std::nullopt)) {
        // The contents are those the last load read, for a change this one came after. Not
        // handed over yet: they go to this call instead of the one it replaces.
        if (m_loadReady) {
            m_loadReady = std::move(ready);
            m_loadChangeCount = m_changeCount;
        }
        return;
    }
    m_loadReady = std::move(ready);
    m_loadChangeCount = m_changeCount;
    ++m_loadTicket;
}

void X11Pasteboard::contentsLoaded(quint64 ticket, X11ClipboardContents contents)
{
    if (ticket != m_loadTicket || !m_loadReady)
        return;
    const std::function<void()> ready = std::exchange(m_loadReady, {});
    m_snapshot = snapshotOf(m_loadChangeCount, std::move(contents));
    m_servingLoaded = true;
    ready();
    m_servingLoaded = false;
    // What the capture keeps it holds itself; nothing large stays here at rest.
    m_snapshot = Snapshot{};
}

X11Pasteboard::Snapshot X11Pasteboard::snapshotOf(int changeCount, X11ClipboardContents contents)
{
    Snapshot snapshot;
    snapshot.changeCount = changeCount;
    snapshot.failed = contents.failed;
    snapshot.failure = contents.failure;
    if (!contents.failed) {
        snapshot.items = std::move(contents.items);
        snapshot.fetched = std::move(contents.fetched);
    }
    return snapshot;
}

X11Pasteboard::Snapshot X11Pasteboard::localSnapshot() const
{
    Snapshot snapshot;
    snapshot.changeCount = m_changeCount;
    snapshot.local = true;
    const QMimeData* mime = m_clipboard.mimeData(QClipboard::Clipboard);
    if (!mime)
        return snapshot;
    snapshot.items = X11ClipboardMapping::planItems(mime->formats(), [mime](const QString& target) {
        return mime->hasFormat(target) ? std::optional<QByteArray>(mime->data(target)) : std::nullopt;
    });
    return snapshot;
}

const X11Pasteboard::Snapshot& X11Pasteboard::snapshot() const
{
    if (m_servingLoaded || m_snapshot.changeCount == m_changeCount)
        return m_snapshot;
    if (m_clipboard.ownsClipboard()) {
        m_snapshot = localSnapshot();
        return m_snapshot;
    }
    if (!m_reader)
        m_reader = std::make_unique<X11SelectionReader>();
    m_snapshot = snapshotOf(m_changeCount, X11ClipboardLoader::read(*m_reader));
    return m_snapshot;
}

std::optional<QByteArray> X11Pasteboard::fetch(const QString& target) const
{
    if (auto it = m_snapshot.fetched.constFind(target); it != m_snapshot.fetched.constEnd())
        return *it;
    std::optional<QByteArray> bytes;
    if (m_snapshot.local) {
        if (const QMimeData* mime = m_clipboard.mimeData(QClipboard::Clipboard)) {
            if (mime->hasFormat(target))
                bytes = X11ClipboardMapping::convertReadBytes(target, mime->data(target));
        }
    }
    m_snapshot.fetched.insert(target, bytes);
    return bytes;
}

int X11Pasteboard::itemCount() const
{
    return int(snapshot().items.size());
}

QStringList X11Pasteboard::types(int index) const
{
    const Snapshot& current = snapshot();
    QStringList result;
    if (index < 0 || index >= current.items.size())
        return result;
    for (const auto& representation : current.items[index])
        result.append(representation.type);
    return result;
}

std::optional<QByteArray> X11Pasteboard::data(int index, const QString& type) const
{
    const Snapshot& current = snapshot();
    if (index < 0 || index >= current.items.size())
        return std::nullopt;
    for (const auto& representation : current.items[index]) {
        if (representation.type != type)
            continue;
        if (representation.bytes)
            return representation.bytes;
        return fetch(representation.target);
    }
    return std::nullopt;
}

std::optional<QString> X11Pasteboard::string(const QString& type) const
{
    const Snapshot& current = snapshot();
    for (int i = 0; i < current.items.size(); ++i) {
        if (auto bytes = data(i, type)) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString text = decoder.decode(*bytes);
            if (decoder.hasError())
                return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}

bool X11Pasteboard::contentsUnreadable() const
{
    return snapshot().failed;
}

PasteboardReadFailure X11Pasteboard::unreadableReason() const
{
    return snapshot().failure;
}

PasteboardAccessBehavior X11Pasteboard::accessBehavior() const
{
    return PasteboardAccessBehavior::alwaysAllow;
}

void X11Pasteboard::clearContents()
{
    m_offered.clear();
    m_served.reset();
    m_clipboard.clear(QClipboard::Clipboard);
}

std::shared_ptr<const X11ServedContents> X11Pasteboard::servedContents(
    const QHash<QString, X11ClipboardMapping::ServedTarget>& targets)
{
    xcb_connection_t* connection = toolkitConnection();
    if (!connection)
        return nullptr;
    if (!m_server)
        m_server = std::make_unique<X11SelectionServer>();
    if (!m_server->isValid())
        return nullptr;
    // Every name asked at once: one round trip, and none for a name asked before.
    QList<std::pair<QString, xcb_intern_atom_cookie_t>> asked;
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
        if (!m_atoms.contains(it.key())) {
            const QByteArray name = it.key().toLatin1();
            asked.append({it.key(), xcb_intern_atom(connection, 0, quint16(name.size()), name.constData())});
        }
    }
    for (const auto& [name, cookie] : asked) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
        if (reply && reply->atom != XCB_NONE)
            m_atoms.insert(name, reply->atom);
    }
    auto contents = std::make_shared<X11ServedContents>();
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
        if (const quint32 atom = m_atoms.value(it.key()); atom != XCB_NONE)
            contents->targets.insert(atom, {it.key(), it.value()});
    }
    return contents;
}

bool X11Pasteboard::takeRequest(const void* event)
{
    if (!m_server || !m_changeWatch)
        return false;
    const auto* request = static_cast<const xcb_selection_request_event_t*>(event);
    static const xcb_atom_t clipboard = internAtom(toolkitConnection(), "CLIPBOARD");
    const bool primary = request->selection == XCB_ATOM_PRIMARY;
    if (request->selection != clipboard && !primary)
        return false;
    static const xcb_atom_t targetsAtom = internAtom(toolkitConnection(), "TARGETS");
    if (!primary && request->target == targetsAtom && m_clipboard.ownsClipboard()) {
        // The toolkit answers it; what it answered may be kept for a while.
        m_typesListed = QSet<QString>(m_offered.keyBegin(), m_offered.keyEnd());
        m_typesListedKept = QDeadlineTimer(oldTypesKeptMs, Qt::PreciseTimer);
        return false;
    }
    const std::shared_ptr<const X11ServedContents>& served = primary ? m_primaryServed : m_served;
    if (!served || !served->targets.contains(request->target)
        || !(primary ? m_clipboard.ownsSelection() : m_clipboard.ownsClipboard()))
        return false;
    // A request made before this program took the selection is the toolkit's to refuse; so is
    // one for an owner window the last change did not name (it is not ours any more).
    const std::optional<X11SelectionChange>& taken = primary ? m_changeWatch->lastPrimary : m_changeWatch->last;
    if (!taken || taken->owner != request->owner
        || (request->time != XCB_CURRENT_TIME && qint32(request->time - taken->selectionTime) < 0))
        return false;
    m_server->answer({request->requestor, request->selection, request->target, request->property, request->time},
                     served);
    return true;
}

int X11Pasteboard::msUntilOldTypesForgotten() const
{
    if (m_typesListedKept.hasExpired() || m_typesListed == QSet<QString>(m_offered.keyBegin(), m_offered.keyEnd()))
        return 0;
    return int(m_typesListedKept.remainingTime());
}

bool X11Pasteboard::copyToPrimary()
{
    if (!m_clipboard.ownsClipboard())
        return false;
    // A terminal pastes text only.
    auto* mime = new QMimeData;
    QHash<QString, X11ClipboardMapping::ServedTarget> text;
    for (auto it = m_offered.cbegin(); it != m_offered.cend(); ++it) {
        const bool mimeText = it.key().startsWith(QLatin1String("text/"));
        if (it->images
            || !(mimeText || it.key() == QLatin1String("UTF8_STRING") || it.key() == QLatin1String("STRING")
                 || it.key() == QLatin1String("TEXT")))
            continue;
        text.insert(it.key(), it.value());
        if (mimeText)
            mime->setData(it.key(), it->bytes);
    }
    m_primaryServed = servedContents(text);
    m_clipboard.setMimeData(mime, QClipboard::Selection);
    return true;
}

bool X11Pasteboard::writeItems(const QList<PasteboardRepresentations>& items)
{
    if (items.isEmpty()) {
        clearContents();
        return false;
    }
    // Ready before the selection is ours: the first request may come at once.
    const X11ClipboardMapping::ClipboardOffer offer = X11ClipboardMapping::offerForItems(items);
    m_offered = offer.served;
    m_served = servedContents(offer.served);
    m_clipboard.setMimeData(offer.mime, QClipboard::Clipboard);
    if (ownsSelection())
        return true;
    // The server ignores an owner stamped before the clipboard's last change, and the toolkit
    // stamps with the last event time it saw: a client that took the clipboard since then,
    // while no input reached our windows, wins. Catch up with the server's time and ask again.
    catchUpWithServerTime();
    m_clipboard.setMimeData(X11ClipboardMapping::mimeDataForItems(items), QClipboard::Clipboard);
    return ownsSelection();
}

bool X11Pasteboard::ownsSelection() const
{
    xcb_connection_t* connection = toolkitConnection();
    if (!connection)
        return m_clipboard.ownsClipboard();
    static const xcb_atom_t clipboard = internAtom(connection, "CLIPBOARD");
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    // The toolkit's clipboard window is one of this connection's resources.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    return owner != XCB_NONE && (owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

void X11Pasteboard::catchUpWithServerTime()
{
    xcb_connection_t* connection = toolkitConnection();
    if (!connection)
        return;
    if (!m_timeWindow) {
        m_timeWindow = std::make_unique<QWindow>();
        m_timeWindow->create();
    }
    // The toolkit takes the server's time from the PropertyNotify that appending nothing to a
    // property of its own window brings.
    const auto window = xcb_window_t(m_timeWindow->winId());
    static const xcb_atom_t stamp = internAtom(connection, "_TESSARINE_TIMESTAMP");
    PropertyNotifyWatch watch(window);
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, stamp, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    const QDeadlineTimer deadline(catchUpWaitMs);
    while (!watch.seen && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QCoreApplication::instance()->removeNativeEventFilter(&watch);
}

bool X11Pasteboard::writeString(const QString& text)
{
    return writeItems({PasteboardRepresentations{{PasteboardType::utf8PlainText, text.toUtf8()}}});
}

}  // namespace tessarine
