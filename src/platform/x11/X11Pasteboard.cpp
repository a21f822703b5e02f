#include "platform/x11/X11Pasteboard.h"

#include "core/models/ClipboardModels.h"
#include "platform/x11/X11SelectionReader.h"

#include <QClipboard>
#include <QMimeData>
#include <QStringDecoder>

namespace tessarine {

namespace {

// Larger transfers could never be kept (the capture cap), so they are not read on.
constexpr qint64 maxTransferBytes = maxCaptureBytes;

}  // namespace

X11Pasteboard::X11Pasteboard(QClipboard& clipboard)
    : m_clipboard(clipboard)
{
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
}

const X11Pasteboard::Snapshot& X11Pasteboard::snapshot() const
{
    if (m_snapshot.changeCount == m_changeCount)
        return m_snapshot;

    m_snapshot = Snapshot{};
    m_snapshot.changeCount = m_changeCount;
    m_snapshot.budget = QDeadlineTimer(readBudgetMs);

    QStringList targets;
    if (m_clipboard.ownsClipboard()) {
        // Our own selection: answered from memory, since this thread would have to serve it.
        m_snapshot.local = true;
        if (const QMimeData* mime = m_clipboard.mimeData(QClipboard::Clipboard))
            targets = mime->formats();
    } else {
        if (!m_reader)
            m_reader = std::make_unique<X11SelectionReader>();
        if (!m_reader->isValid()) {
            m_snapshot.failed = true;
            return m_snapshot;
        }
        if (!m_reader->hasOwner())
            return m_snapshot;
        const std::optional<QStringList> offered = m_reader->targets(m_snapshot.budget);
        if (!offered) {
            noteReadFailure();
            return m_snapshot;
        }
        targets = *offered;
    }
    m_snapshot.items = X11ClipboardMapping::planItems(
        targets, [this]() { return fetch(QStringLiteral("text/uri-list")); });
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
                bytes = mime->data(target);
        }
    } else if (!m_snapshot.failed && m_reader) {
        X11SelectionReader::Result result =
            m_reader->convert(target, m_snapshot.budget, maxTransferBytes);
        if (result.status == X11SelectionReader::Status::ok)
            bytes = std::move(result.bytes);
        else if (result.status != X11SelectionReader::Status::noData)
            noteReadFailure();
    }
    if (bytes)
        bytes = X11ClipboardMapping::convertReadBytes(target, *bytes);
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

void X11Pasteboard::noteReadFailure() const
{
    if (m_snapshot.failed)
        return;
    m_snapshot.failed = true;
    switch (m_reader->lastFailure()) {
    case X11SelectionReader::Status::timedOut: m_snapshot.failure = PasteboardReadFailure::timedOut; break;
    case X11SelectionReader::Status::tooLarge: m_snapshot.failure = PasteboardReadFailure::tooLarge; break;
    default: m_snapshot.failure = PasteboardReadFailure::other; break;
    }
}

PasteboardAccessBehavior X11Pasteboard::accessBehavior() const
{
    return PasteboardAccessBehavior::alwaysAllow;
}

void X11Pasteboard::clearContents()
{
    m_clipboard.clear(QClipboard::Clipboard);
}

bool X11Pasteboard::writeItems(const QList<PasteboardRepresentations>& items)
{
    if (items.isEmpty()) {
        clearContents();
        return false;
    }
    m_clipboard.setMimeData(X11ClipboardMapping::mimeDataForItems(items), QClipboard::Clipboard);
    return m_clipboard.ownsClipboard();
}

bool X11Pasteboard::writeString(const QString& text)
{
    return writeItems({PasteboardRepresentations{{PasteboardType::utf8PlainText, text.toUtf8()}}});
}

}  // namespace tessarine
