#pragma once

#include "app/coordinator/CaptureRecorder.h"
#include "core/models/AppSettings.h"
#include "core/models/ClipboardModels.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace tessarine {

class ClipboardDatabase;

/// What came of writing one capture, reported on the main thread.
struct StoredCapture {
    CaptureRecord record;
    /// Whether the copy came filed into a pinboard (a detected password, say).
    bool cameFiled = false;
    bool wantsTextRecognition = false;
    /// The write ran out of memory (a copy near the size cap): dropped as too large.
    bool outOfMemory = false;
    /// The caller's tag, handed back unchanged.
    quint64 tag = 0;
};

/// What came of one of the user's writes, reported on the main thread.
struct HistoryWriteDone {
    /// The number the queuing call returned.
    quint64 ticket = 0;
    /// False when the store refused the write (its error is dropped).
    bool succeeded = false;
};

/// The one way into the history file: captures and every user operation are queued and
/// written one at a time on a thread of their own, in the order they were made, so that
/// an operation applies to what was copied before it and the main thread never waits for
/// the file. While the history's writes are held (the check of the whole file after a
/// start) the queue is kept back and goes once they settle. Each write is reported by a
/// signal on the main thread. Main thread, except for the writes themselves.
class HistoryWriter final : public QObject {
    Q_OBJECT

public:
    explicit HistoryWriter(ClipboardDatabase& database, QObject* parent = nullptr);
    /// Writes what was handed to the thread before returning; reports no longer follow.
    ~HistoryWriter() override;

    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    /// Stores the capture and prunes by `settings`; captureWritten() follows with `tag`.
    void storeCapture(const ExtractedClipboardPackage& package, const AppSettings& settings, quint64 tag = 0);

    // The user's writes; each returns the ticket its written() report carries.
    quint64 deleteItem(const QString& itemID);
    quint64 togglePin(const QString& itemID);
    quint64 assignPinboard(const QString& itemID, const std::optional<QString>& pinboardID);
    quint64 rename(const QString& itemID, const std::optional<QString>& title);
    quint64 markUsed(const QString& itemID);
    /// Deletes what is neither pinned nor filed and collects the blob files no row refers to,
    /// both in the one turn of the queue, so that no capture commits between them.
    quint64 clearUnpinnedHistory();
    /// Prunes to the count and age limits of `settings`.
    quint64 prune(const AppSettings& settings);
    quint64 storeRecognizedText(const QString& itemID, const QString& text);
    quint64 createPinboard(const QString& name, const QString& colorHex);
    quint64 deletePinboard(const QString& pinboardID);

    /// Whether captures handed to the thread still wait for their write or their report
    /// (captures kept back while writes are held are not counted).
    bool isStoringCaptures() const { return m_capturesInFlight > 0; }
    /// Whether any write, kept back or handed to the thread, still waits for its report.
    bool isWriting() const { return m_queued > 0; }
    /// The history's held writes have been released or refused: what was kept back goes.
    void writesSettled();

Q_SIGNALS:
    void captureWritten(const tessarine::StoredCapture& stored);
    void written(const tessarine::HistoryWriteDone& done);

private:
    /// Runs on the writer thread and returns what the main thread then reports.
    using Write = std::function<std::function<void()>()>;
    struct Queued {
        Write write;
        bool isCapture = false;
    };
    /// `change` answers whether it was written; a StorageError it throws counts as refused.
    quint64 queueOperation(std::function<bool(ClipboardDatabase&)> change);
    void queue(Queued queued);
    void start(Queued queued);

    ClipboardDatabase& m_database;
    CaptureRecorder m_recorder;
    std::deque<Queued> m_held;
    quint64 m_lastTicket = 0;
    int m_queued = 0;
    int m_capturesInFlight = 0;
    /// Last, so that it ends first: one thread keeps the writes in their order.
    std::unique_ptr<QThreadPool> m_thread;
};

}  // namespace tessarine
