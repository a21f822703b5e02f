#include "platform/x11/X11ClipboardLoader.h"

#include "core/models/ClipboardModels.h"
#include "platform/x11/X11SelectionReader.h"

#include <utility>

namespace tessarine {

namespace {

PasteboardReadFailure failureOf(X11SelectionReader::Status status)
{
    switch (status) {
    case X11SelectionReader::Status::timedOut:
        return PasteboardReadFailure::timedOut;
    case X11SelectionReader::Status::tooLarge:
        return PasteboardReadFailure::tooLarge;
    default:
        return PasteboardReadFailure::other;
    }
}

}  // namespace

X11ClipboardLoader::X11ClipboardLoader(Done done) : m_done(std::move(done)) {}

X11ClipboardLoader::~X11ClipboardLoader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (m_reader)
            m_reader->cancel();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void X11ClipboardLoader::listen()
{
    const std::lock_guard lock(m_mutex);
    if (!m_reader)
        m_reader = std::make_unique<X11SelectionReader>();
}

bool X11ClipboardLoader::load(quint64 ticket, const std::optional<X11SelectionChange>& change)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_reader)
            m_reader = std::make_unique<X11SelectionReader>();
        // The load running, or the last one, already reads what came with this change: reading
        // it again would ask a slow owner (a browser converting an image) for everything twice.
        if (m_running && !m_pending && change && m_runningAfter && change->isNoLaterThan(*m_runningAfter)) {
            m_running = ticket;
            return true;
        }
        if (!m_running && !m_pending && change && m_readAfter && change->isNoLaterThan(*m_readAfter))
            return false;
        m_readAfter.reset();
        m_pending = ticket;
        m_runningAfter.reset();
        // The owner of what is being read has been replaced: nothing more of it can be had.
        m_reader->cancel();
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_all();
    return true;
}

void X11ClipboardLoader::run()
{
    for (;;) {
        quint64 ticket = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_pending; });
            if (m_stopping)
                return;
            m_running = std::exchange(m_pending, std::nullopt);
            m_runningAfter.reset();
            m_reader->resume();
        }
        X11ClipboardContents contents = read(*m_reader, [this] {
            const std::lock_guard lock(m_mutex);
            // A load cancelled meanwhile is read after nothing a newer one could take over.
            if (!m_reader->isCancelled())
                m_runningAfter = m_reader->ownerChange();
        });
        {
            const std::lock_guard lock(m_mutex);
            ticket = *std::exchange(m_running, std::nullopt);
            // Only contents read whole stand for their change; a failed read may be tried again.
            if (!m_pending && !contents.failed)
                m_readAfter = m_runningAfter;
            m_runningAfter.reset();
        }
        m_done(ticket, std::move(contents));
    }
}

X11ClipboardContents X11ClipboardLoader::read(X11SelectionReader& reader, const std::function<void()>& ownerKnown)
{
    X11ClipboardContents contents;
    const auto fail = [&contents](PasteboardReadFailure failure) {
        if (contents.failed)
            return;
        contents.failed = true;
        contents.failure = failure;
    };
    if (!reader.isValid()) {
        fail(PasteboardReadFailure::other);
        return contents;
    }
    const quint32 owner = reader.owner();
    if (ownerKnown)
        ownerKnown();
    if (owner == 0)
        return contents;
    const std::optional<QStringList> targets = reader.targets();
    if (!targets) {
        fail(failureOf(reader.lastFailure()));
        return contents;
    }

    qint64 total = 0;
    const auto fetch = [&](const QString& target) -> std::optional<QByteArray> {
        if (auto it = contents.fetched.constFind(target); it != contents.fetched.constEnd())
            return *it;
        if (contents.failed)
            return std::nullopt;
        // What one capture may hold, all targets together: a transfer past it is not read on.
        X11SelectionReader::Result result = reader.convert(target, maxCaptureBytes - total);
        std::optional<QByteArray> bytes;
        if (result.status == X11SelectionReader::Status::ok) {
            total += result.bytes.size();
            bytes = X11ClipboardMapping::convertReadBytes(target, result.bytes);
        } else if (result.status != X11SelectionReader::Status::noData) {
            fail(failureOf(result.status));
        }
        contents.fetched.insert(target, bytes);
        return bytes;
    };
    contents.items = X11ClipboardMapping::planItems(*targets, fetch);
    for (const X11ClipboardMapping::PlannedItem& item : std::as_const(contents.items)) {
        for (const X11ClipboardMapping::PlannedRepresentation& representation : item) {
            if (!representation.bytes)
                fetch(representation.target);
        }
    }
    // Targets read from two different owners are not one copy.
    if (reader.isCancelled() || reader.owner() != owner)
        fail(PasteboardReadFailure::other);
    return contents;
}

}  // namespace tessarine
