#include "app/coordinator/AppStore.h"

#include "app/coordinator/AppIconCache.h"
#include "app/coordinator/CaptureDropNotice.h"
#include "app/coordinator/HistoryWriteStatus.h"
#include "app/coordinator/HistoryWriter.h"
#include "app/coordinator/HotKeyRegistrar.h"
#include "app/coordinator/PasteToasts.h"
#include "app/coordinator/PauseStatusText.h"
#include "app/coordinator/SettingsServices.h"
#include "app/coordinator/StoreFailures.h"
#include "app/coordinator/ToastQueue.h"
#include "core/Logging.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/ocr/StoredImageReader.h"
#include "core/ocr/VisionOCRService.h"
#include "core/platform/Platform.h"
#include "core/storage/BlobStore.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/StorageError.h"
#include "core/system/DirectPasteService.h"
#include "core/system/PasteStackController.h"

#include <QDir>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <new>
#include <utility>

namespace tessarine {

namespace {

const QString kBlobFolderName = QStringLiteral("Blobs");
const QString kDatabaseFileName = QStringLiteral("tessarine.sqlite");

const QString kToastStoreFailed = QStringLiteral("写入剪贴板历史失败：");
const QString kToastCredentialsFiled = QStringLiteral("已自动归入「账号密码」标签");
const QString kToastHistoryCleared = QStringLiteral("已清空未固定的剪贴板历史");
const QString kToastDonationDone = QStringLiteral("感谢赞赏支持 Tessarine！二维码卡片已移除");
const QString kTinkSound = QStringLiteral("Tink");

}  // namespace

QString AppStore::defaultDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("Tessarine"));
}

AppStore::AppStore(Platform& platform, const QString& dataFolder, QObject* parent)
    : QObject(parent),
      m_platform(platform),
      m_dataFolder(dataFolder),
      m_pasteboardPermissionStatus(PasteboardPermissionStatus::granted),
      m_pasteLoader(std::make_unique<QThreadPool>()),
      m_statusTimer(std::make_unique<QTimer>()),
      m_toasts(std::make_unique<ToastQueue>(*platform.clock, toastDurationMs)),
      m_iconCache(std::make_unique<AppIconCache>(*platform.appIcons))
{
    // Initial state: the accessibility trust is read once, without a prompt.
    m_isAccessibilityGranted = DirectPasteService::isAccessibilityTrusted(*m_platform.keys, false);
    m_pasteStack = std::make_unique<PasteStackController>();
    m_pasteLoader->setMaxThreadCount(1);
    // The thread goes when idle, so nothing of it stays at rest.
    m_pasteLoader->setExpiryTimeout(2000);
    connect(m_toasts.get(), &ToastQueue::expired, this, &AppStore::toastExpired);

    // The first settings are taken as stored, without saving and without side effects.
    m_settings = AppSettings::load(*m_platform.userDefaults);

    if (dataFolder.isEmpty())
        throw FileSystemError("The system names no folder for application data.");
    const QDir folder(dataFolder);
    m_blobStore = std::make_unique<BlobStore>(folder.filePath(kBlobFolderName));
    const Clock& clock = *m_platform.clock;
    ClipboardDatabase::FileChecks checks;
    // Reported from the checking thread; the call is dropped if this object is gone by then.
    checks.onRefused = [this](const QString& reason) {
        QMetaObject::invokeMethod(
            this, [this, reason] { refuseHistoryFile(reason); }, Qt::QueuedConnection);
    };
    checks.onWritesSettled = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_writer)
                    m_writer->writesSettled();
            },
            Qt::QueuedConnection);
    };
    m_database = std::make_unique<ClipboardDatabase>(
        folder.filePath(kDatabaseFileName), *m_blobStore, [&clock] { return clock.now(); }, std::move(checks));
    m_imageReader = std::make_shared<StoredImageReader>(*m_database);
    m_writer = std::make_unique<HistoryWriter>(*m_database);
    connect(m_writer.get(), &HistoryWriter::captureWritten, this, &AppStore::captureStored);
    connect(m_writer.get(), &HistoryWriter::written, this, &AppStore::historyWritten);
    m_writeStatus = std::make_unique<HistoryWriteStatus>(m_platform.notifier.get());

    // Nothing below can fail the construction.
    const AppSettings loaded = m_settings;
    m_monitor = std::make_unique<ClipboardMonitor>(*m_platform.pasteboard, *m_platform.workspace, *m_blobStore,
                                                   *m_platform.userDefaults, *m_platform.clock, selfBundleID,
                                                   [loaded] { return loaded; });
    // The monitor always sees the current settings, so a changed rule applies to the next pass.
    QPointer<AppStore> self(this);
    m_monitor->settingsProvider = [self, loaded] { return self ? self->m_settings : loaded; };

    wireCallbacks();

    ignoringStoreFailure("Reading the pinboards", [this] { setPinboards(m_database->fetchPinboards()); });
    refreshItems(true);
    refreshStorageStats();

    // The actions run on the main thread later, and nothing once this object is gone.
    m_hotKeys = std::make_unique<HotKeyRegistrar>(
        m_platform.hotKeys.get(),
        [self] {
            if (self)
                QMetaObject::invokeMethod(self, &AppStore::toggleMainPanel, Qt::QueuedConnection);
        },
        [self] {
            if (self)
                QMetaObject::invokeMethod(self, &AppStore::togglePasteStackMode, Qt::QueuedConnection);
        });
    m_settingsServices = std::make_unique<SettingsServices>(*this, *m_hotKeys, m_platform.applications.get(),
                                                            *m_platform.loginItem, m_platform.hotKeys.get());
    registerGlobalHotKeys();
    startStatusTimer();

    m_monitor->start();
    setPasteboardPermissionStatus(m_monitor->currentPermissionStatus());
}

AppStore::~AppStore()
{
    // Recognition requests still queued find no history to read.
    if (m_imageReader)
        m_imageReader->detach();
    // The hot-key actions point at this object: released before anything else goes.
    m_settingsServices.reset();
    m_hotKeys.reset();
    // A payload still queued for a paste is not loaded for nobody.
    m_pasteLoader->clear();
    // What is queued for the history is written before it closes; the views no longer follow.
    m_writer.reset();
}

// MARK: Observable state

void AppStore::setItems(const QList<ClipboardItemRecord>& items)
{
    m_itemsAreLoadedPage = false;
    announce(m_items, items, &AppStore::itemsChanged);
}

void AppStore::setPinboards(const QList<PinboardRecord>& pinboards)
{
    announce(m_pinboards, pinboards, &AppStore::pinboardsChanged);
}

void AppStore::setSelectedItemID(const std::optional<QString>& itemID)
{
    announce(m_selectedItemID, itemID, &AppStore::selectedItemIDChanged);
}

void AppStore::setSearchQuery(const QString& query)
{
    announce(m_searchQuery, query, &AppStore::searchQueryChanged);
    refreshItems(true);
}

void AppStore::setSelectedKindFilter(std::optional<ClipboardItemKind> kind)
{
    announce(m_selectedKindFilter, kind, &AppStore::selectedKindFilterChanged);
    refreshItems(true);
}

void AppStore::setActiveScope(const ActiveScopeFilter& scope)
{
    announce(m_activeScope, scope, &AppStore::activeScopeChanged);
    refreshItems(true);
}

void AppStore::setSettings(const AppSettings& settings)
{
    const AppSettings oldValue = m_settings;
    announce(m_settings, settings, &AppStore::settingsChanged);
    // Saved on every assignment, also when nothing changed.
    AppSettings::save(m_settings, *m_platform.userDefaults);
    applySettingsSideEffects(oldValue);
}

void AppStore::setIsAccessibilityGranted(bool granted)
{
    announce(m_isAccessibilityGranted, granted, &AppStore::isAccessibilityGrantedChanged);
}

void AppStore::setPasteboardPermissionStatus(PasteboardPermissionStatus status)
{
    announce(m_pasteboardPermissionStatus, status, &AppStore::pasteboardPermissionStatusChanged);
}

void AppStore::setIsPaused(bool paused)
{
    announce(m_isPaused, paused, &AppStore::isPausedChanged);
}

void AppStore::setPauseStatusText(const std::optional<QString>& text)
{
    announce(m_pauseStatusText, text, &AppStore::pauseStatusTextChanged);
}

void AppStore::setToastMessage(const std::optional<QString>& text)
{
    announce(m_toastMessage, text, &AppStore::toastMessageChanged);
}

void AppStore::setStorageStats(const StorageStats& stats)
{
    announce(m_storageStats, stats, &AppStore::storageStatsChanged);
}

void AppStore::syncStackMirrors()
{
    announce(m_isStackCollecting, m_pasteStack->isCollecting(), &AppStore::isStackCollectingChanged);
    announce(m_stackDirection, m_pasteStack->direction(), &AppStore::stackDirectionChanged);
    announce(m_stackItems, m_pasteStack->queue(), &AppStore::stackItemsChanged);
}

// MARK: Construction helpers

void AppStore::wireCallbacks()
{
    QPointer<AppStore> self(this);
    m_monitor->onPermissionStatusChanged = [self](PasteboardPermissionStatus status) {
        if (self)
            self->setPasteboardPermissionStatus(status);
    };
    m_monitor->onPackageCaptured = [self](const ExtractedClipboardPackage& package) {
        if (self)
            self->handleCapturedPackage(package);
    };
    m_monitor->onCaptureDropped = [self](CaptureDropReason reason) {
        if (self)
            self->handleDroppedCapture(reason);
    };
    m_pasteStack->setOnChange([self] {
        if (self)
            self->syncStackMirrors();
    });
}

void AppStore::registerGlobalHotKeys()
{
    m_hotKeys->registerHotKeys(m_settings.togglePanelHotKey, m_settings.toggleStackHotKey);
}

void AppStore::startStatusTimer()
{
    m_statusTimer->setInterval(statusIntervalMs);
    connect(m_statusTimer.get(), &QTimer::timeout, this, [this] {
        refreshStatus();
        updateStatusTimer();
    });
    updateStatusTimer();
}

bool AppStore::statusTimerNeeded() const
{
    // Nothing that the tick refreshes is seen otherwise: the pause banner counts down only
    // for a timed pause, and the trust is shown by the panels. A trust that cannot change
    // (X11) is read when the panel opens, so a shown panel needs no tick. The cheap tests
    // come first: asking whether a panel is shown costs X round trips.
    if (m_monitor->pausedUntilDate().has_value())
        return true;
    if (!m_platform.keys->canTrustChange())
        return false;
    return (m_panelController && m_panelController->isVisible())
        || (m_stackPanelController && m_stackPanelController->isVisible());
}

void AppStore::updateStatusTimer()
{
    const bool needed = statusTimerNeeded();
    if (needed && !m_statusTimer->isActive())
        m_statusTimer->start();
    else if (!needed && m_statusTimer->isActive())
        m_statusTimer->stop();
}

bool AppStore::isStatusTimerRunning() const
{
    return m_statusTimer->isActive();
}

void AppStore::refreshStatus()
{
    const bool trusted = DirectPasteService::isAccessibilityTrusted(*m_platform.keys, false);
    // Only a change redraws the views; the tick comes every 1.5 s.
    if (trusted != m_isAccessibilityGranted)
        setIsAccessibilityGranted(trusted);
    // Likewise the pause state: an equal banner assigned again would redraw the header.
    const bool paused = m_monitor->isCurrentlyPaused();
    const std::optional<QString> text = currentPauseStatusText();
    if (paused != m_isPaused)
        setIsPaused(paused);
    if (text != m_pauseStatusText)
        setPauseStatusText(text);
}

void AppStore::applySettingsSideEffects(const AppSettings& oldValue)
{
    if (oldValue.togglePanelHotKey != m_settings.togglePanelHotKey
        || oldValue.toggleStackHotKey != m_settings.toggleStackHotKey)
        registerGlobalHotKeys();

    if (oldValue.hideFromScreenSharing != m_settings.hideFromScreenSharing) {
        if (m_panelController)
            m_panelController->applyScreenSharingPolicy(m_settings.hideFromScreenSharing);
        if (m_stackPanelController)
            m_stackPanelController->applyScreenSharingPolicy(m_settings.hideFromScreenSharing);
    }

    if (oldValue.layoutMode != m_settings.layoutMode && m_panelController)
        m_panelController->relayoutForMode(m_settings.layoutMode, true);
}

// MARK: Capture

void AppStore::handleCapturedPackage(const ExtractedClipboardPackage& package)
{
    // The write and its pruning cost the most of a copy at 100,000 items: they go to the
    // writer, with the settings of the moment and the statistics' counts made before it.
    m_writer->storeCapture(package, m_settings, m_storageStatsCounts);
}

bool AppStore::isStoringCaptures() const
{
    return m_writer->isStoringCaptures();
}

bool AppStore::isWritingHistory() const
{
    return m_monitor->isCaptureInFlight() || m_writer->isWriting();
}

void AppStore::afterWrite(quint64 ticket, std::function<void()> then)
{
    m_afterWrite.emplace(ticket, std::move(then));
}

void AppStore::historyWritten(const HistoryWriteDone& done)
{
    // A failed user operation is dropped: the list is reloaded from what the file holds.
    const auto found = m_afterWrite.find(done.ticket);
    if (found == m_afterWrite.end())
        return;
    const std::function<void()> then = std::move(found->second);
    m_afterWrite.erase(found);
    then();
}

void AppStore::captureStored(const StoredCapture& stored)
{
    if (stored.outOfMemory) {
        qCWarning(tessarineCapture, "Storing a capture ran out of memory; it was dropped");
        handleDroppedCapture(CaptureDropReason::tooLarge);
        return;
    }
    const CaptureRecord& record = stored.record;
    if (!record.stored) {
        qCDebug(tessarineCapture, "Storing a capture failed, shown as a toast: %s", qUtf8Printable(record.error));
        showToast(kToastStoreFailed + record.error);
        m_writeStatus->noteFailure(record.failureKind, record.error);
        announce(m_historyWriteFailure, m_writeStatus->failure(), &AppStore::historyWriteFailureChanged);
        return;
    }
    if (m_writeStatus->noteSuccess())
        announce(m_historyWriteFailure, m_writeStatus->failure(), &AppStore::historyWriteFailureChanged);
    const UpsertResult& result = *record.stored;

    if (m_pasteStack->isCollecting()) {
        m_pasteStack->enqueue(result.item);
        showStackPanelInFront();
    }

    if (m_settings.playSoundEffects)
        m_platform.sounds->playSystemSound(kTinkSound);

    if (result.item.pinboardID == PinboardRecord::credentialsPinboardID) {
        const bool listed = std::any_of(m_pinboards.cbegin(), m_pinboards.cend(), [](const PinboardRecord& p) {
            return p.id == PinboardRecord::credentialsPinboardID;
        });
        if (!listed)
            reloadPinboards();
        if (result.wasInsertedNew)
            showToast(kToastCredentialsFiled);
    }

    // The selection follows the newest copy only while it is on the first row: a capture that
    // lands after the user moved down the list leaves the chosen item selected.
    const bool userMovedDown = m_selectedItemID && !m_items.isEmpty() && *m_selectedItemID != m_items.constFirst().id;
    if (!listNewItemOnTop(result, record, userMovedDown))
        refreshItems(userMovedDown);
    noteCaptureInStorageStats(stored);

    if (stored.wantsTextRecognition)
        startTextRecognition(result.item.id);
}

void AppStore::handleDroppedCapture(CaptureDropReason reason)
{
    showToast(CaptureDropNotice::toastText(reason));
    if (m_platform.notifier)
        m_platform.notifier->notify(CaptureDropNotice::notificationSummary,
                                    CaptureDropNotice::notificationBody(reason));
    Q_EMIT captureDropped(reason);
}

void AppStore::refuseHistoryFile(const QString& reason)
{
    m_monitor->stop();
    Q_EMIT historyFileRefused(reason);
}

void AppStore::startTextRecognition(const QString& itemID)
{
    // The database outlives nothing here: the completion never runs once this object is gone.
    QPointer<AppStore> self(this);
    auto source = [reader = m_imageReader, itemID] { return reader->imageBytes(itemID); };
    VisionOCRService::recognizeText(
        *m_platform.textRecognizer, std::move(source), this, [self, itemID](std::optional<QString> text) {
            if (!self)
                return;
            // No text found stores nothing, but is told in its turn too.
            const bool found = text.has_value();
            const quint64 ticket = self->m_writer->storeRecognizedText(itemID, text.value_or(QString()));
            self->afterWrite(ticket, [self, itemID, found] {
                if (found)
                    self->refreshItems(true);
                Q_EMIT self->textRecognitionFinished(itemID, found);
            });
        });
}

// MARK: History list

void AppStore::refreshItems(bool keepSelection)
{
    std::optional<QString> pinboardID;
    if (m_activeScope.kind() == ActiveScopeFilter::Kind::pinboard)
        pinboardID = m_activeScope.pinboardID();
    const bool pinnedOnly = m_activeScope.kind() == ActiveScopeFilter::Kind::pinnedOnly;

    QList<ClipboardItemRecord> loaded;
    bool isPage = false;
    try {
        loaded = m_database->searchItems(m_searchQuery, m_selectedKindFilter, pinboardID, pinnedOnly, std::nullopt,
                                         listLimit);
        isPage = true;
    } catch (const StorageError& error) {
        qCDebug(tessarineStore, "Loading the history list failed, showing none: %s", error.what());
        loaded.clear();
    }
    setItems(loaded);
    m_itemsAreLoadedPage = isPage;

    selectAfterListing(keepSelection);
}

void AppStore::selectAfterListing(bool keepSelection)
{
    if (keepSelection && m_selectedItemID) {
        const QString& selected = *m_selectedItemID;
        if (std::any_of(m_items.cbegin(), m_items.cend(),
                        [&](const ClipboardItemRecord& item) { return item.id == selected; }))
            return;
    }
    setSelectedItemID(m_items.isEmpty() ? std::nullopt : std::optional<QString>(m_items.constFirst().id));
}

bool AppStore::listNewItemOnTop(const UpsertResult& result, const CaptureRecord& record, bool keepSelection)
{
    // The whole history newest first gains just the new item on top, as long as the new item
    // is strictly the newest and the pruning deleted no listed item: it deletes only unpinned
    // items used no later than prunedUpTo.
    if (!m_itemsAreLoadedPage || !result.wasInsertedNew || !record.pruned || !m_searchQuery.isEmpty()
        || m_selectedKindFilter || m_activeScope.kind() != ActiveScopeFilter::Kind::allHistory)
        return false;
    if (!m_items.isEmpty() && !(result.item.lastUsedAt > m_items.constFirst().lastUsedAt))
        return false;
    // The rows that stay listed under the new one.
    const qsizetype kept = std::min<qsizetype>(m_items.size(), listLimit - 1);
    if (record.prunedUpTo) {
        const auto mayBePruned = [&](const ClipboardItemRecord& item) {
            return !item.isPinned && !item.pinboardID && !(item.lastUsedAt > *record.prunedUpTo);
        };
        if (mayBePruned(result.item) || std::any_of(m_items.cbegin(), m_items.cbegin() + kept, mayBePruned))
            return false;
    }
    // The capture hands back the row exactly as it inserted it: no second read. The list is
    // changed in place; copying its records on every copy was most of the listing's time.
    {
        QList<ClipboardItemRecord> items = std::move(m_items);
        if (items.size() > kept)
            items.remove(kept, items.size() - kept);
        items.prepend(result.item);
        setItems(items);
    }
    m_itemsAreLoadedPage = true;
    selectAfterListing(keepSelection);
    return true;
}

std::optional<ClipboardItemRecord> AppStore::selectedItem() const
{
    if (m_items.isEmpty())
        return std::nullopt;
    if (m_selectedItemID) {
        for (const ClipboardItemRecord& item : m_items) {
            if (item.id == *m_selectedItemID)
                return item;
        }
    }
    return m_items.first();
}

void AppStore::moveSelection(int delta)
{
    if (m_items.isEmpty())
        return;
    qsizetype position = 0;
    if (m_selectedItemID) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items[i].id == *m_selectedItemID) {
                position = i;
                break;
            }
        }
    }
    const qsizetype target = std::max<qsizetype>(0, std::min<qsizetype>(position + delta, m_items.size() - 1));
    setSelectedItemID(m_items[target].id);
}

// MARK: Toast

void AppStore::showToast(const QString& text)
{
    setToastMessage(text);
    m_toasts->add(text);
}

void AppStore::toastExpired(const QString& text)
{
    // Each showing clears only its own text: a newer, different toast stays its full time.
    if (m_toastMessage == text)
        setToastMessage(std::nullopt);
}

// MARK: Pause and status

void AppStore::syncPauseState()
{
    setIsPaused(m_monitor->isCurrentlyPaused());
    setPauseStatusText(currentPauseStatusText());
}

std::optional<QString> AppStore::currentPauseStatusText() const
{
    return tessarine::pauseStatusText(m_monitor->isManuallyPaused(), m_monitor->pausedUntilDate(),
                                      m_platform.clock->now());
}

void AppStore::pauseCapture(std::optional<int> minutes)
{
    if (minutes)
        m_monitor->pauseForMinutes(*minutes);
    else
        m_monitor->pauseIndefinitely();
    syncPauseState();
    updateStatusTimer();
}

void AppStore::resumeCapture()
{
    m_monitor->resume();
    syncPauseState();
    updateStatusTimer();
}

void AppStore::reloadPinboards()
{
    QList<PinboardRecord> loaded;
    try {
        loaded = m_database->fetchPinboards();
    } catch (const StorageError& error) {
        qCDebug(tessarineStore, "Reading the pinboards failed, showing none: %s", error.what());
        loaded.clear();
    }
    setPinboards(loaded);
}

void AppStore::refreshStorageStats()
{
    ignoringStoreFailure("Reading the statistics", [this] {
        setStorageStats(m_database->fetchStorageStats());
        ++m_storageStatsCounts;
    });
}

void AppStore::noteCaptureInStorageStats(const StoredCapture& stored)
{
    // A repeated copy filed into a pinboard may or may not have been pinned before; that, a
    // failed pruning and a count made while the write was under way (it may hold the write
    // already) leave the counts unknown, so they are recounted.
    const UpsertResult& result = *stored.record.stored;
    const std::optional<int>& pruned = stored.record.pruned;
    const bool countsKnown = m_storageStatsCounts > 0 && stored.tag == m_storageStatsCounts && pruned
        && (result.wasInsertedNew || !stored.cameFiled);
    if (m_settingsServices->isStorageStatsShown() || !countsKnown) {
        refreshStorageStats();
        return;
    }
    // Counting stays off the capture path: the capture itself says what changed. Pruning
    // removes only items that are neither pinned nor filed.
    StorageStats stats = m_storageStats;
    if (result.wasInsertedNew) {
        stats.totalItems += 1;
        if (result.item.isPinned || result.item.pinboardID)
            stats.pinnedItems += 1;
    }
    stats.totalItems -= *pruned;
    setStorageStats(stats);
}

QIcon AppStore::appIcon(const std::optional<QString>& bundleID)
{
    return m_iconCache->icon(bundleID);
}

// MARK: Panel

void AppStore::captureTargetAppIfExternal()
{
    const auto front = m_platform.workspace->frontApplication();
    if (!front)
        return;
    // With this program in front (its settings window, say) the previous target stays.
    if (m_platform.workspace->isCurrentProcess(*front))
        return;
    m_targetFrontmostApp = front;
}

void AppStore::captureDueCopy()
{
    // A copy made just before the hot key may still wait for its burst to settle. Read now, it
    // is stored as soon as its owner has handed it over (a text within milliseconds) instead of
    // a debounce later, so a paste, which replaces the clipboard that holds it, does not lose it.
    m_monitor->capturePendingNow();
}

void AppStore::toggleMainPanel()
{
    if (!m_panelController)
        return;
    if (m_panelController->isVisible()) {
        dismissMainPanel();
        return;
    }
    captureTargetAppIfExternal();
    setIsAccessibilityGranted(DirectPasteService::isAccessibilityTrusted(*m_platform.keys, false));
    setPasteboardPermissionStatus(m_monitor->currentPermissionStatus());
    captureDueCopy();
    refreshItems(false);
    if (!m_panelController)
        return;
    m_panelController->relayoutForMode(m_settings.layoutMode, false);
    m_panelController->makeKeyAndOrderFront();
    m_panelController->installEventMonitors();
    updateStatusTimer();
}

void AppStore::showMainPanel()
{
    captureTargetAppIfExternal();
    captureDueCopy();
    refreshItems(false);
    if (!m_panelController)
        return;
    m_panelController->relayoutForMode(m_settings.layoutMode, false);
    m_panelController->makeKeyAndOrderFront();
    m_panelController->installEventMonitors();
    updateStatusTimer();
}

void AppStore::hideMainPanel()
{
    dismissMainPanel();
}

void AppStore::dismissMainPanel()
{
    if (!m_panelController)
        return;
    m_panelController->removeEventMonitors();
    m_panelController->orderOut();
}

void AppStore::showStackPanelInFront()
{
    if (!m_stackPanelController)
        return;
    if (!m_stackPanelController->isVisible())
        m_stackPanelController->positionTopRight();
    m_stackPanelController->orderFrontRegardless();
    updateStatusTimer();
}

// MARK: Paste

void AppStore::pasteItem(const ClipboardItemRecord& chosen, bool forcePlainText, bool copyOnly)
{
    // A copy: storing a due capture reloads the list the chosen item may live in.
    const ClipboardItemRecord item = chosen;
    captureDueCopy();
    const bool asPlainText = forcePlainText || m_settings.defaultPlainTextPaste;
    runPaste(item, asPlainText, copyOnly, PasteOrigin::panel);
}

void AppStore::afterClipboardRead(std::function<void()> write)
{
    // Writing replaces the clipboard: a copy still being read from it is read first, or it
    // would be lost.
    m_monitor->afterContentsRead([self = QPointer<AppStore>(this), write = std::move(write)] {
        if (self)
            write();
    });
}

void AppStore::runPaste(const ClipboardItemRecord& item, bool asPlainText, bool copyOnly, PasteOrigin origin)
{
    afterClipboardRead(
        [this, item, asPlainText, copyOnly, origin] { startPaste(item, asPlainText, copyOnly, origin); });
}

void AppStore::copyTextToClipboard(const QString& text, const QString& toast)
{
    afterClipboardRead([this, text, toast] {
        // The bare text alone, without our source marker: the monitor records it as a new copy.
        m_platform.pasteboard->writeString(text);
        showToast(toast);
    });
}

void AppStore::startPaste(const ClipboardItemRecord& item, bool asPlainText, bool copyOnly, PasteOrigin origin)
{
    QPointer<AppStore> self(this);
    std::function<void()> dismiss;
    if (origin == PasteOrigin::panel) {
        dismiss = [self] {
            if (self)
                self->dismissMainPanel();
        };
    }
    auto completion = [self, itemID = item.id, asPlainText, origin](PasteExecutionOutcome outcome) {
        if (self)
            self->pasteEnded(outcome, itemID, asPlainText, origin);
    };
    // A missing or damaged payload refuses the paste: the item's preview is not the item.
    const ClipboardDatabase* database = m_database.get();
    // Only the part that is written is read out of it: a large text is stored twice.
    const PayloadParts parts = asPlainText ? PayloadParts::plainTextFallback : PayloadParts::items;
    DirectPasteService::PasteRequest request;
    request.item = item;
    request.loadPayload = [database, item, parts] { return database->loadPayload(item, parts); };
    // A payload may be large: it is read and decoded off the event loop, every one in the same
    // queue, so that pastes reach the clipboard in the order they were asked for.
    request.loaderPool = m_pasteLoader.get();
    request.asPlainText = asPlainText;
    request.copyOnly = copyOnly;
    request.enableDirectPaste = m_settings.enableDirectPaste;
    request.targetApplication = m_targetFrontmostApp;
    request.dismissPanelBeforePaste = dismiss;
    request.selfBundleID = selfBundleID;
    // The paste service answers through its outcome; it throws nothing of its own.
    DirectPasteService::performPaste(m_platform, std::move(request), this, std::move(completion));
}

void AppStore::pasteEnded(PasteExecutionOutcome outcome, const QString& itemID, bool asPlainText, PasteOrigin origin)
{
    if (outcome == PasteExecutionOutcome::failedToRestorePayload
        || outcome == PasteExecutionOutcome::storedPayloadUnreadable)
        qCDebug(tessarinePaste, "A paste could not write the clipboard; shown as a toast");
    if (const auto toast = pasteOutcomeToast(outcome, asPlainText, origin))
        showToast(*toast);
    const bool refused = outcome == PasteExecutionOutcome::failedToRestorePayload
        || outcome == PasteExecutionOutcome::storedPayloadUnreadable;
    if (origin == PasteOrigin::panel && !refused) {
        // Counted as used once the clipboard holds it; the list follows the write.
        afterWrite(m_writer->markUsed(itemID), [this, outcome] {
            refreshItems(false);
            Q_EMIT pasteFinished(outcome);
        });
        return;
    }
    if (origin == PasteOrigin::panel) {
        // A refused paste leaves the item where it was.
        refreshItems(false);
    } else if (m_pasteStack->queue().isEmpty() && !m_pasteStack->isCollecting() && m_stackPanelController) {
        m_stackPanelController->orderOut();
    }
    Q_EMIT pasteFinished(outcome);
}

void AppStore::pasteSelected(bool forcePlainText, bool copyOnly)
{
    if (const auto item = selectedItem())
        pasteItem(*item, forcePlainText, copyOnly);
}

void AppStore::pasteQuickIndex(int position, bool forcePlainText)
{
    if (position < 1 || position > m_items.size())
        return;
    // A copy: the paste reloads the list while the item is still in use.
    const ClipboardItemRecord item = m_items[position - 1];
    pasteItem(item, forcePlainText, false);
}

// MARK: Paste stack

void AppStore::pushToPasteStack(const ClipboardItemRecord& item)
{
    // A copy: `item` may be a reference into the queue mirror that enqueue() replaces.
    const ClipboardItemRecord record = item;
    m_pasteStack->enqueue(record);
    showStackPanelInFront();
    showToast(QStringLiteral("已加入连续粘贴栈（共 %1 项）").arg(m_pasteStack->queue().size()));
}

void AppStore::togglePasteStackMode()
{
    captureTargetAppIfExternal();
    m_pasteStack->toggleCollecting();
    if (m_pasteStack->isCollecting()) {
        showStackPanelInFront();
    } else if (m_pasteStack->queue().isEmpty() && m_stackPanelController) {
        m_stackPanelController->orderOut();
    }
}

void AppStore::popAndPasteFromStack()
{
    captureTargetAppIfExternal();
    captureDueCopy();
    const auto item = m_pasteStack->popNext();
    if (!item)
        return;
    runPaste(*item, m_settings.defaultPlainTextPaste, false, PasteOrigin::stack);
}

// MARK: Items and pinboards

void AppStore::deleteItem(const ClipboardItemRecord& item)
{
    const QString itemID = item.id;
    qsizetype position = 0;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == itemID) {
            position = i;
            break;
        }
    }
    // Gone from the list at once; the reload after the write confirms it.
    QList<ClipboardItemRecord> items = m_items;
    items.removeIf([&](const ClipboardItemRecord& listedItem) { return listedItem.id == itemID; });
    setItems(items);
    if (!m_items.isEmpty())
        setSelectedItemID(m_items[std::min(position, m_items.size() - 1)].id);
    afterWrite(m_writer->deleteItem(itemID), [this] {
        refreshItems(true);
        refreshStorageStats();
    });
}

void AppStore::changeListedItem(const QString& itemID, const std::function<void(ClipboardItemRecord&)>& change)
{
    QList<ClipboardItemRecord> items = m_items;
    for (ClipboardItemRecord& listedItem : items) {
        if (listedItem.id == itemID)
            change(listedItem);
    }
    setItems(items);
}

void AppStore::togglePin(const ClipboardItemRecord& item)
{
    const QString itemID = item.id;
    changeListedItem(itemID, [](ClipboardItemRecord& listedItem) {
        listedItem.isPinned = !listedItem.isPinned;
        if (!listedItem.isPinned)
            listedItem.pinboardID.reset();
    });
    afterWrite(m_writer->togglePin(itemID), [this] {
        refreshItems(true);
        refreshStorageStats();
    });
}

void AppStore::assign(const ClipboardItemRecord& item, const std::optional<QString>& pinboardID)
{
    const QString itemID = item.id;
    const std::optional<QString> target = pinboardID;
    changeListedItem(itemID, [&](ClipboardItemRecord& listedItem) {
        listedItem.pinboardID = target;
        if (target)
            listedItem.isPinned = true;
    });
    afterWrite(m_writer->assignPinboard(itemID, target), [this] {
        refreshItems(true);
        refreshStorageStats();
    });
}

void AppStore::rename(const ClipboardItemRecord& item, const std::optional<QString>& newTitle)
{
    const QString itemID = item.id;
    const std::optional<QString> title = newTitle;
    afterWrite(m_writer->rename(itemID, title), [this] { refreshItems(true); });
}

void AppStore::createPinboard(const QString& name, const QString& colorHex)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    afterWrite(m_writer->createPinboard(trimmed, colorHex), [this] { reloadPinboards(); });
}

void AppStore::deletePinboard(const PinboardRecord& pinboard)
{
    const QString pinboardID = pinboard.id;
    if (m_activeScope.isPinboard(pinboardID))
        setActiveScope(ActiveScopeFilter::allHistory());
    afterWrite(m_writer->deletePinboard(pinboardID), [this] {
        reloadPinboards();
        refreshItems(true);
    });
}

void AppStore::clearUnpinnedHistory()
{
    // What is copied before the clear is cleared with the rest: the list follows the write.
    afterWrite(m_writer->clearUnpinnedHistory(), [this] {
        refreshItems(false);
        refreshStorageStats();
    });
    showToast(kToastHistoryCleared);
}

void AppStore::pruneHistory()
{
    afterWrite(m_writer->prune(m_settings), [this] {
        refreshItems(true);
        refreshStorageStats();
    });
}

void AppStore::toggleLayoutMode()
{
    AppSettings changed = m_settings;
    changed.layoutMode = changed.layoutMode == PanelLayoutMode::splitInspector ? PanelLayoutMode::bottomDeck
                                                                               : PanelLayoutMode::splitInspector;
    setSettings(changed);
}

void AppStore::showSettings()
{
    dismissMainPanel();
    // The settings show the statistics: they are brought up to date first.
    refreshStorageStats();
    if (m_settingsWindowController)
        m_settingsWindowController->showWindowAndActivate();
}

bool AppStore::shouldShowDonationCard() const
{
    return !m_settings.hasCompletedDonation && m_searchQuery.trimmed().isEmpty();
}

void AppStore::completeDonationAndRemoveCard()
{
    AppSettings changed = m_settings;
    changed.hasCompletedDonation = true;
    setSettings(changed);
    if (m_selectedItemID == donationSentinelID)
        setSelectedItemID(m_items.isEmpty() ? std::nullopt : std::optional<QString>(m_items.first().id));
    showToast(kToastDonationDone);
}

}  // namespace tessarine
