#include "app/coordinator/HistoryWriter.h"

#include "core/Logging.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/StorageError.h"

#include <QMetaObject>
#include <QThreadPool>

#include <new>
#include <utility>

namespace tessarine {

HistoryWriter::HistoryWriter(ClipboardDatabase& database, QObject* parent)
    : QObject(parent), m_database(database), m_recorder(database), m_thread(std::make_unique<QThreadPool>())
{
    m_thread->setMaxThreadCount(1);
    // The thread goes when idle, so nothing of it stays at rest.
    m_thread->setExpiryTimeout(2000);
}

HistoryWriter::~HistoryWriter()
{
    // What the thread holds is written before the history closes. Writes still kept back
    // go too: on the thread they wait until the check of the whole file, which goes on until
    // the history closes, has let them in, and fail with the file if it refused it.
    for (Queued& queued : std::exchange(m_held, {}))
        start(std::move(queued));
    m_thread->waitForDone();
}

void HistoryWriter::storeCapture(const ExtractedClipboardPackage& package, const AppSettings& settings, quint64 tag)
{
    Write write = [this, package = ExtractedClipboardPackage(package), settings, tag]() mutable {
        StoredCapture stored;
        try {
            stored.record = m_recorder.record(package, settings);
            stored.cameFiled = package.record.pinboardID.has_value();
            stored.wantsTextRecognition = stored.record.stored
                && CaptureRecorder::wantsTextRecognition(package, stored.record.stored->item, settings);
        } catch (const std::bad_alloc&) {
            stored = {};
            stored.outOfMemory = true;
        }
        stored.tag = tag;
        // The package's large buffers are let go on this thread.
        package = {};
        return std::function<void()>([this, stored = std::move(stored)] {
            --m_capturesInFlight;
            Q_EMIT captureWritten(stored);
        });
    };
    queue(Queued{std::move(write), true});
}

quint64 HistoryWriter::queueOperation(std::function<bool(ClipboardDatabase&)> change)
{
    const quint64 ticket = ++m_lastTicket;
    Write write = [this, ticket, change = std::move(change)] {
        bool succeeded = false;
        try {
            succeeded = change(m_database);
        } catch (const StorageError& error) {
            qCDebug(tessarineStore, "A history write failed, ignored: %s", error.what());
        }
        return std::function<void()>([this, done = HistoryWriteDone{ticket, succeeded}] { Q_EMIT written(done); });
    };
    queue(Queued{std::move(write), false});
    return ticket;
}

quint64 HistoryWriter::deleteItem(const QString& itemID)
{
    return queueOperation([itemID](ClipboardDatabase& database) {
        database.deleteItem(itemID);
        return true;
    });
}

quint64 HistoryWriter::togglePin(const QString& itemID)
{
    return queueOperation([itemID](ClipboardDatabase& database) {
        database.togglePin(itemID);
        return true;
    });
}

quint64 HistoryWriter::assignPinboard(const QString& itemID, const std::optional<QString>& pinboardID)
{
    return queueOperation([itemID, pinboardID](ClipboardDatabase& database) {
        database.assignPinboard(pinboardID, itemID);
        return true;
    });
}

quint64 HistoryWriter::rename(const QString& itemID, const std::optional<QString>& title)
{
    return queueOperation([itemID, title](ClipboardDatabase& database) {
        database.renameItem(itemID, title);
        return true;
    });
}

quint64 HistoryWriter::markUsed(const QString& itemID)
{
    return queueOperation([itemID](ClipboardDatabase& database) {
        database.markItemUsed(itemID);
        return true;
    });
}

quint64 HistoryWriter::clearUnpinnedHistory()
{
    return queueOperation([](ClipboardDatabase& database) {
        database.clearUnpinnedHistory();
        return true;
    });
}

quint64 HistoryWriter::prune(const AppSettings& settings)
{
    return queueOperation([this, settings](ClipboardDatabase&) { return m_recorder.prune(settings).has_value(); });
}

quint64 HistoryWriter::storeRecognizedText(const QString& itemID, const QString& text)
{
    return queueOperation(
        [this, itemID, text](ClipboardDatabase&) { return m_recorder.storeRecognizedText(itemID, text); });
}

quint64 HistoryWriter::createPinboard(const QString& name, const QString& colorHex)
{
    return queueOperation([name, colorHex](ClipboardDatabase& database) {
        database.createPinboard(name, colorHex);
        return true;
    });
}

quint64 HistoryWriter::deletePinboard(const QString& pinboardID)
{
    return queueOperation([pinboardID](ClipboardDatabase& database) {
        database.deletePinboard(pinboardID);
        return true;
    });
}

void HistoryWriter::queue(Queued queued)
{
    ++m_queued;
    // Behind writes kept back, a new one waits its turn too, so that the order holds.
    if (!m_held.empty() || m_database.writesHeld()) {
        m_held.push_back(std::move(queued));
        return;
    }
    start(std::move(queued));
}

void HistoryWriter::writesSettled()
{
    if (m_database.writesHeld())
        return;
    std::deque<Queued> held = std::exchange(m_held, {});
    for (Queued& queued : held)
        start(std::move(queued));
}

void HistoryWriter::start(Queued queued)
{
    if (queued.isCapture)
        ++m_capturesInFlight;
    m_thread->start([this, write = std::move(queued.write)]() mutable {
        std::function<void()> report = write();
        write = {};
        // The destructor waits for this thread, so this object is there to post to; the call
        // is dropped when it is gone before the event loop runs it.
        QMetaObject::invokeMethod(
            this,
            [this, report = std::move(report)] {
                --m_queued;
                report();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace tessarine
