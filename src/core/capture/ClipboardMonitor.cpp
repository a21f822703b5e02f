#include "core/capture/ClipboardMonitor.h"

#include "core/Logging.h"

#include "core/capture/PasteboardExtractor.h"
#include "core/capture/PasteboardFilter.h"
#include "core/platform/Clock.h"
#include "core/platform/Pasteboard.h"
#include "core/platform/UserDefaults.h"
#include "core/platform/Workspace.h"
#include "core/storage/BlobStore.h"
#include "core/storage/StorageError.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <new>
#include <utility>

namespace tessarine {

ClipboardMonitor::ClipboardMonitor(Pasteboard& pasteboard, Workspace& workspace, BlobStore& blobStore,
                                   UserDefaults& defaults, const Clock& clock, QString selfBundleID,
                                   std::function<AppSettings()> settingsProvider, QObject* parent)
    : QObject(parent),
      settingsProvider(std::move(settingsProvider)),
      m_pasteboard(pasteboard),
      m_workspace(workspace),
      m_blobStore(blobStore),
      m_defaults(defaults),
      m_clock(clock),
      m_selfBundleID(std::move(selfBundleID)),
      m_lastObservedChangeCount(pasteboard.changeCount())
{
    if (!m_defaults.contains(changeCountKey))
        m_defaults.setInteger(changeCountKey, m_lastObservedChangeCount);
    m_capturePool.setMaxThreadCount(1);
    // The thread goes when idle, so nothing of it stays at rest.
    m_capturePool.setExpiryTimeout(2000);
}

ClipboardMonitor::~ClipboardMonitor()
{
    stop();
    // A capture being built refers to this object and the blob store: it ends first.
    m_capturePool.clear();
    m_capturePool.waitForDone();
}

void ClipboardMonitor::start()
{
    stop();
    m_lastObservedChangeCount = m_pasteboard.changeCount();
    if (m_pasteboard.announcesChanges()) {
        // The same step as a poll tick, run later on the main thread, so that a burst is seen
        // whole; nothing wakes the program while the clipboard does not change.
        m_listening = true;
        m_pasteboard.setChangeHandler(
            [this] { QMetaObject::invokeMethod(this, &ClipboardMonitor::pollStep, Qt::QueuedConnection); });
        return;
    }
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(pollIntervalMs);
    m_pollTimer->setTimerType(Qt::CoarseTimer);
    connect(m_pollTimer, &QTimer::timeout, this, &ClipboardMonitor::pollStep);
    m_pollTimer->start();
}

void ClipboardMonitor::stop()
{
    if (m_listening) {
        m_pasteboard.setChangeHandler({});
        m_listening = false;
    }
    delete m_pollTimer;
    m_pollTimer = nullptr;
    delete m_debounceTimer;
    m_debounceTimer = nullptr;
    ++m_generation;
    ++m_passTicket;
    contentsReadOrDropped();
}

bool ClipboardMonitor::isRunning() const
{
    return m_pollTimer != nullptr || m_listening;
}

bool ClipboardMonitor::isPolling() const
{
    return m_pollTimer != nullptr;
}

bool ClipboardMonitor::isCurrentlyPaused()
{
    if (m_isManuallyPaused)
        return true;
    if (!m_pausedUntilDate)
        return false;
    if (m_clock.now() < *m_pausedUntilDate)
        return true;
    m_pausedUntilDate.reset();
    return false;
}

void ClipboardMonitor::pauseForMinutes(int minutes)
{
    m_isManuallyPaused = false;
    m_pausedUntilDate = m_clock.now().addSecs(qint64(minutes) * 60);
}

void ClipboardMonitor::pauseIndefinitely()
{
    m_pausedUntilDate.reset();
    m_isManuallyPaused = true;
}

void ClipboardMonitor::resume()
{
    m_isManuallyPaused = false;
    m_pausedUntilDate.reset();
    m_lastObservedChangeCount = m_pasteboard.changeCount();
}

PasteboardPermissionStatus ClipboardMonitor::currentPermissionStatus() const
{
    switch (m_pasteboard.accessBehavior()) {
    case PasteboardAccessBehavior::ask:
        return PasteboardPermissionStatus::askEveryTime;
    case PasteboardAccessBehavior::alwaysDeny:
        return PasteboardPermissionStatus::denied;
    case PasteboardAccessBehavior::defaultBehavior:
    case PasteboardAccessBehavior::alwaysAllow:
        break;
    }
    return PasteboardPermissionStatus::granted;
}

void ClipboardMonitor::openPasteboardPrivacySettings() {}

void ClipboardMonitor::pollStep()
{
    const int changeCount = m_pasteboard.changeCount();
    if (changeCount == m_lastObservedChangeCount)
        return;
    m_lastObservedChangeCount = changeCount;
    m_defaults.setInteger(changeCountKey, changeCount);
    if (isCurrentlyPaused())
        return;

    if (!m_debounceTimer) {
        m_debounceTimer = new QTimer(this);
        m_debounceTimer->setSingleShot(true);
        m_debounceTimer->setInterval(debounceIntervalMs);
        // A coarse timer may fire up to 5 % early, before the burst is surely over.
        m_debounceTimer->setTimerType(Qt::PreciseTimer);
        connect(m_debounceTimer, &QTimer::timeout, this, &ClipboardMonitor::capturePass);
    }
    m_debounceTimer->start();
}

bool ClipboardMonitor::isCapturePending() const
{
    return m_debounceTimer && m_debounceTimer->isActive();
}

bool ClipboardMonitor::capturePendingNow()
{
    if (!isRunning())
        return false;
    // The announcement of the latest change may still be waiting in the event queue.
    pollStep();
    if (!isCapturePending())
        return false;
    m_debounceTimer->stop();
    capturePass();
    return true;
}

void ClipboardMonitor::capturePass()
{
    if (m_isManuallyPaused)
        return;
    if (m_pausedUntilDate) {
        if (m_clock.now() < *m_pausedUntilDate)
            return;
        m_pausedUntilDate.reset();
    }

    const PasteboardPermissionStatus status = currentPermissionStatus();
    if (onPermissionStatusChanged)
        onPermissionStatusChanged(status);
    if (status == PasteboardPermissionStatus::denied)
        return;

    AppSettings settings = settingsProvider ? settingsProvider() : AppSettings{};
    std::optional<RunningApplication> frontApp = m_workspace.copySourceApplication();
    const quint64 pass = ++m_passTicket;
    // The rest waits for the contents without holding up the event loop; a newer pass or a
    // stop meanwhile leaves this one unfinished.
    m_pasteboard.loadContents(
        [self = QPointer(this), pass, settings = std::move(settings), frontApp = std::move(frontApp)] {
            if (!self)
                return;
            if (pass == self->m_passTicket)
                self->finishCapturePass(settings, frontApp);
            self->contentsReadOrDropped();
        });
}

bool ClipboardMonitor::isReadingContents() const
{
    return m_pasteboard.isLoadPending();
}

void ClipboardMonitor::afterContentsRead(std::function<void()> then)
{
    if (!isReadingContents() && m_afterRead.empty()) {
        then();
        return;
    }
    m_afterRead.push_back(std::move(then));
    if (!isReadingContents())
        return;  // already queued to run
    if (!m_afterReadLimit) {
        m_afterReadLimit = new QTimer(this);
        m_afterReadLimit->setSingleShot(true);
        connect(m_afterReadLimit, &QTimer::timeout, this, &ClipboardMonitor::runAfterRead);
    }
    if (!m_afterReadLimit->isActive())
        m_afterReadLimit->start(readWaitLimitMs);
}

void ClipboardMonitor::contentsReadOrDropped()
{
    if (!m_afterRead.empty())
        QMetaObject::invokeMethod(this, &ClipboardMonitor::runAfterRead, Qt::QueuedConnection);
}

void ClipboardMonitor::runAfterRead()
{
    if (m_afterReadLimit)
        m_afterReadLimit->stop();
    // A call may write the clipboard and start the next pass: it waits for the one after.
    std::vector<std::function<void()>> due = std::exchange(m_afterRead, {});
    for (std::function<void()>& then : due)
        then();
}

void ClipboardMonitor::finishCapturePass(const AppSettings& settings, const std::optional<RunningApplication>& frontApp)
{
    QList<QStringList> itemTypes;
    const int itemCount = m_pasteboard.itemCount();
    for (int i = 0; i < itemCount; ++i)
        itemTypes.append(m_pasteboard.types(i));

    const QString& sourceType = PasteboardFilter::sourceType();
    const bool hasSourceMarker = std::any_of(itemTypes.cbegin(), itemTypes.cend(),
                                             [&](const QStringList& types) { return types.contains(sourceType); });
    if (hasSourceMarker && m_pasteboard.string(sourceType) == m_selfBundleID)
        return;

    if (frontApp && !frontApp->bundleID.isEmpty()
        && settings.excludedBundleIDs.contains(frontApp->bundleID, Qt::CaseInsensitive))
        return;

    const bool dropConcealed = settings.skipDetectedSecrets || !settings.autoCollectCredentials;
    for (const QStringList& types : std::as_const(itemTypes)) {
        for (const QString& type : types) {
            if (PasteboardFilter::transientUTIs().contains(type))
                return;
            if (dropConcealed && PasteboardFilter::concealedUTIs().contains(type))
                return;
            if (settings.ignoreRemoteUniversalClipboard && type == PasteboardFilter::remoteClipboardType())
                return;
        }
    }

    // A copy too large for the memory left is dropped; the program goes on with the next one.
    try {
        const QDateTime now = m_clock.now();
        PasteboardExtractor::ReadResult read = PasteboardExtractor::read(m_pasteboard, frontApp);
        if (read.dropped) {
            reportDrop(*read.dropped);
            return;
        }
        if (!read.reading)
            return;
        CaptureJob job{std::move(*read.reading), settings.autoCollectCredentials, settings.skipDetectedSecrets, now};
        // A small copy behind a large one still being built waits its turn.
        if (m_capturesInFlight > 0 || job.reading.totalRawBytes >= m_backgroundCaptureBytes
            || PasteboardExtractor::buildDecodesImage(job.reading)) {
            startBackgroundCapture(std::move(job));
            return;
        }
        std::optional<ExtractedClipboardPackage> package = buildCapture(job);
        job = {};
        deliverCapture(std::move(package), false);
    } catch (const std::bad_alloc&) {
        dropOutOfMemory();
    }
}

std::optional<ExtractedClipboardPackage> ClipboardMonitor::buildCapture(const CaptureJob& job)
{
    std::optional<ExtractedClipboardPackage> package = PasteboardExtractor::build(
        job.reading, PasteboardExtractor::inlinePayloadThresholdBytes, job.autoCollectCredentials, job.now);
    if (package && job.skipDetectedSecrets && package->record.isSensitive)
        return std::nullopt;
    return package;
}

void ClipboardMonitor::startBackgroundCapture(CaptureJob job)
{
    ++m_capturesInFlight;
    const quint64 generation = m_generation;
    BlobStore* blobStore = &m_blobStore;
    m_capturePool.start([this, blobStore, generation, job = std::move(job)]() mutable {
        std::optional<ExtractedClipboardPackage> package;
        bool outOfMemory = false;
        try {
            package = buildCapture(job);
            job = {};
            // The file is named by its content and written once: the store finds it there
            // when the row follows, and writes it again itself should it be gone by then.
            if (package && package->externalBlobData && package->record.externalBlobKey) {
                try {
                    blobStore->write(*package->externalBlobData, *package->record.externalBlobKey);
                } catch (const StorageError&) {
                }
            }
        } catch (const std::bad_alloc&) {
            package.reset();
            outOfMemory = true;
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, outOfMemory, package = std::move(package)]() mutable {
                --m_capturesInFlight;
                // The large buffers are let go on the capture thread: giving hundreds of
                // megabytes back to the system holds up the thread that frees them.
                std::optional<StreamedBytes> blob;
                QByteArray image;
                if (package) {
                    blob = package->externalBlobData;
                    image = package->rawImageDataForOCR.value_or(QByteArray());
                }
                // Stopped meanwhile: the capture belongs to a watch that has ended.
                if (generation == m_generation)
                    deliverCapture(std::move(package), outOfMemory);
                package.reset();
                if (blob || !image.isEmpty()) {
                    m_capturePool.start([blob = std::move(blob), image = std::move(image)]() mutable {
                        blob.reset();
                        image = QByteArray();
                    });
                }
            },
            Qt::QueuedConnection);
    });
}

void ClipboardMonitor::deliverCapture(std::optional<ExtractedClipboardPackage> package, bool outOfMemory)
{
    if (!outOfMemory) {
        try {
            if (package && onPackageCaptured)
                onPackageCaptured(*package);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    dropOutOfMemory();
}

void ClipboardMonitor::dropOutOfMemory()
{
    qCWarning(tessarineCapture, "A capture ran out of memory and was dropped");
    reportDrop(CaptureDropReason::tooLarge);
}

void ClipboardMonitor::reportDrop(CaptureDropReason reason)
{
    if (onCaptureDropped)
        onCaptureDropped(reason);
}

}  // namespace tessarine
