#pragma once

#include "app/coordinator/ActiveScopeFilter.h"
#include "app/coordinator/WindowHosts.h"
#include "core/models/AppSettings.h"
#include "core/models/ClipboardModels.h"
#include "core/platform/Workspace.h"
#include "core/storage/StorageStats.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QThreadPool;
class QTimer;

namespace tessarine {

class AppIconCache;
class BlobStore;
class ClipboardDatabase;
class ClipboardMonitor;
class HistoryWriteStatus;
class HistoryWriter;
class HotKeyRegistrar;
class PasteStackController;
class SettingsServices;
class StoredImageReader;
class ToastQueue;
enum class CaptureDropReason;
enum class PasteboardPermissionStatus;
enum class PasteExecutionOutcome;
enum class PasteOrigin;
struct CaptureRecord;
struct HistoryWriteDone;
struct Platform;
struct StoredCapture;
struct UpsertResult;

/// The one coordinator of the running program: owns the history store, the blob
/// store, the clipboard monitor and the paste-stack queue, publishes the state the
/// windows show, and carries out every user operation. Every write to the history goes
/// through its HistoryWriter in the order it was made; the list and selection follow
/// each write's report. Main thread only.
///
/// Every setter announces every assignment, also of an equal value: the property's
/// own signal, then objectWillChange(). Assigning searchQuery, selectedKindFilter or
/// activeScope reloads the list keeping the selection; assigning settings saves them
/// and applies their side effects. No exception leaves an operation or a slot.
class AppStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<tessarine::ClipboardItemRecord> items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QList<tessarine::PinboardRecord> pinboards READ pinboards WRITE setPinboards NOTIFY pinboardsChanged)
    Q_PROPERTY(
        std::optional<QString> selectedItemID READ selectedItemID WRITE setSelectedItemID NOTIFY selectedItemIDChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(std::optional<tessarine::ClipboardItemKind> selectedKindFilter READ selectedKindFilter WRITE
                   setSelectedKindFilter NOTIFY selectedKindFilterChanged)
    Q_PROPERTY(tessarine::ActiveScopeFilter activeScope READ activeScope WRITE setActiveScope NOTIFY activeScopeChanged)
    Q_PROPERTY(tessarine::AppSettings settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool isAccessibilityGranted READ isAccessibilityGranted WRITE setIsAccessibilityGranted NOTIFY
                   isAccessibilityGrantedChanged)
    Q_PROPERTY(tessarine::PasteboardPermissionStatus pasteboardPermissionStatus READ pasteboardPermissionStatus WRITE
                   setPasteboardPermissionStatus NOTIFY pasteboardPermissionStatusChanged)
    Q_PROPERTY(bool isPaused READ isPaused WRITE setIsPaused NOTIFY isPausedChanged)
    Q_PROPERTY(std::optional<QString> pauseStatusText READ pauseStatusText WRITE setPauseStatusText NOTIFY
                   pauseStatusTextChanged)
    Q_PROPERTY(std::optional<QString> toastMessage READ toastMessage WRITE setToastMessage NOTIFY toastMessageChanged)
    Q_PROPERTY(std::optional<QString> historyWriteFailure READ historyWriteFailure NOTIFY historyWriteFailureChanged)
    Q_PROPERTY(tessarine::StorageStats storageStats READ storageStats WRITE setStorageStats NOTIFY storageStatsChanged)
    Q_PROPERTY(bool isStackCollecting READ isStackCollecting NOTIFY isStackCollectingChanged)
    Q_PROPERTY(tessarine::PasteStackDirection stackDirection READ stackDirection NOTIFY stackDirectionChanged)
    Q_PROPERTY(QList<tessarine::ClipboardItemRecord> stackItems READ stackItems NOTIFY stackItemsChanged)
    Q_PROPERTY(bool shouldShowDonationCard READ shouldShowDonationCard NOTIFY objectWillChange)

public:
    /// Selection identifier of the donation card; never names a stored item.
    static inline const QString donationSentinelID = QStringLiteral("__TESSARINE_DONATION_CARD__");
    /// The program's own application identifier, the source marker of its writes.
    static inline const QString selfBundleID = QStringLiteral("com.tessarine.app");
    /// How many items the history list holds at most.
    static constexpr int listLimit = 300;
    /// How long a toast stays, in milliseconds.
    static constexpr int toastDurationMs = 2600;
    /// Interval of the status refresh (accessibility trust, pause banner), in milliseconds.
    static constexpr int statusIntervalMs = 1500;

    /// "$XDG_DATA_HOME/Tessarine" (by default ~/.local/share/Tessarine); empty when the
    /// system names no data location.
    static QString defaultDataFolder();

    /// Builds the coordinator and starts the system: loads the settings, opens the
    /// blob store ("Blobs") and the database ("tessarine.sqlite") in `dataFolder`,
    /// loads the list, registers the hot keys, starts the status timer and the
    /// monitor. Throws the StorageError of the blob store or the database unchanged
    /// (and a StorageError when `dataFolder` is empty); nothing is started then.
    explicit AppStore(Platform& platform, const QString& dataFolder = defaultDataFolder(), QObject* parent = nullptr);
    ~AppStore() override;

    AppStore(const AppStore&) = delete;
    AppStore& operator=(const AppStore&) = delete;

    // Observable state.
    const QList<ClipboardItemRecord>& items() const { return m_items; }
    void setItems(const QList<ClipboardItemRecord>& items);
    const QList<PinboardRecord>& pinboards() const { return m_pinboards; }
    void setPinboards(const QList<PinboardRecord>& pinboards);
    const std::optional<QString>& selectedItemID() const { return m_selectedItemID; }
    void setSelectedItemID(const std::optional<QString>& itemID);
    const QString& searchQuery() const { return m_searchQuery; }
    /// Stores the text, then reloads the list keeping the selection.
    void setSearchQuery(const QString& query);
    std::optional<ClipboardItemKind> selectedKindFilter() const { return m_selectedKindFilter; }
    /// Stores the filter (none: all kinds), then reloads the list keeping the selection.
    void setSelectedKindFilter(std::optional<ClipboardItemKind> kind);
    const ActiveScopeFilter& activeScope() const { return m_activeScope; }
    /// Stores the scope, then reloads the list keeping the selection.
    void setActiveScope(const ActiveScopeFilter& scope);
    const AppSettings& settings() const { return m_settings; }
    /// Stores the record, saves it to the user defaults (always) and applies what
    /// changed: hot keys, the panels' sharing policy, the panel's layout.
    void setSettings(const AppSettings& settings);
    bool isAccessibilityGranted() const { return m_isAccessibilityGranted; }
    void setIsAccessibilityGranted(bool granted);
    PasteboardPermissionStatus pasteboardPermissionStatus() const { return m_pasteboardPermissionStatus; }
    void setPasteboardPermissionStatus(PasteboardPermissionStatus status);
    bool isPaused() const { return m_isPaused; }
    void setIsPaused(bool paused);
    const std::optional<QString>& pauseStatusText() const { return m_pauseStatusText; }
    void setPauseStatusText(const std::optional<QString>& text);
    const std::optional<QString>& toastMessage() const { return m_toastMessage; }
    /// Why the history cannot be written, from the last failed capture until one is
    /// stored again; none while writing works.
    const std::optional<QString>& historyWriteFailure() const { return m_historyWriteFailure; }
    /// Sets the toast line without an expiry; showToast() is the usual way.
    void setToastMessage(const std::optional<QString>& text);
    const StorageStats& storageStats() const { return m_storageStats; }
    void setStorageStats(const StorageStats& stats);
    /// Mirrors of the paste-stack queue; they change only when the queue reports.
    bool isStackCollecting() const { return m_isStackCollecting; }
    PasteStackDirection stackDirection() const { return m_stackDirection; }
    const QList<ClipboardItemRecord>& stackItems() const { return m_stackItems; }

    // Services, for the views that call them directly.
    ClipboardDatabase& database() { return *m_database; }
    ClipboardMonitor& monitor() { return *m_monitor; }
    PasteStackController& pasteStack() { return *m_pasteStack; }
    /// What the settings window asks of the program besides the settings.
    SettingsServices& settingsServices() { return *m_settingsServices; }
    /// The folder of the history ("…/Tessarine"); the donation images live below it.
    const QString& dataFolder() const { return m_dataFolder; }

    // The windows, attached by the program after construction; held without ownership.
    ClipboardPanelHost* panelController() const { return m_panelController.data(); }
    void setPanelController(ClipboardPanelHost* host) { m_panelController = host; }
    PasteStackPanelHost* stackPanelController() const { return m_stackPanelController.data(); }
    void setStackPanelController(PasteStackPanelHost* host) { m_stackPanelController = host; }
    SettingsWindowHost* settingsWindowController() const { return m_settingsWindowController.data(); }
    void setSettingsWindowController(SettingsWindowHost* host) { m_settingsWindowController = host; }

    /// The application a paste goes to: the last one in front that was not this program.
    const std::optional<RunningApplication>& targetFrontmostApp() const { return m_targetFrontmostApp; }

    // History list and status.
    /// Reloads `items` (at most 300, current search, kind filter and scope). The
    /// selection stays when `keepSelection` and the selected item is still listed;
    /// otherwise the first item (or nothing) becomes selected.
    void refreshItems(bool keepSelection);
    /// The selected item; the first listed item when the selection names none
    /// (also while the donation card is selected); none when the list is empty.
    std::optional<ClipboardItemRecord> selectedItem() const;
    /// Moves the selection by `delta` positions, clamped to the list.
    void moveSelection(int delta);
    /// Shows `text` in the toast line; it is cleared 2.6 s later unless replaced.
    void showToast(const QString& text);
    /// Recomputes isPaused and pauseStatusText from the monitor.
    void syncPauseState();
    /// Pauses recording for `minutes`, or until resumed when none.
    void pauseCapture(std::optional<int> minutes);
    /// Resumes recording; what was copied during the pause stays unrecorded.
    void resumeCapture();
    void reloadPinboards();
    /// Recounts the statistics in full.
    void refreshStorageStats();
    /// The icon of the application with this identifier (20 × 20); a generic symbol
    /// when none is given or the application is unknown. Always returns an icon.
    QIcon appIcon(const std::optional<QString>& bundleID);

    // Panel, paste and paste stack.
    /// Hides the panel when shown; otherwise remembers the front application, refreshes
    /// both permission statuses, stores a copy whose capture is still due, reloads the
    /// list with the newest selected and shows the panel.
    void toggleMainPanel();
    /// Shows the panel (the program was started again while running).
    void showMainPanel();
    void hideMainPanel();
    /// Writes the item back to the clipboard and, when allowed, pastes it into the
    /// remembered application; a copy whose capture is still due is stored first, so the
    /// paste cannot lose it. Asynchronous: pasteFinished() follows.
    void pasteItem(const ClipboardItemRecord& item, bool forcePlainText = false, bool copyOnly = false);
    void pasteSelected(bool forcePlainText = false, bool copyOnly = false);
    /// Pastes the item at 1-based `position` of `items`; nothing when out of range.
    void pasteQuickIndex(int position, bool forcePlainText = false);
    /// Queues the item (moving it to the end when already queued) and shows the stack panel.
    void pushToPasteStack(const ClipboardItemRecord& item);
    void togglePasteStackMode();
    /// Pastes the next queued item, after storing a copy whose capture is still due.
    /// Asynchronous: pasteFinished() follows.
    void popAndPasteFromStack();

    // Item and pinboard operations.
    /// Deletes the item; the selection stays at its position.
    void deleteItem(const ClipboardItemRecord& item);
    void togglePin(const ClipboardItemRecord& item);
    /// Files the item into a pinboard (pinning it), or takes it out with none.
    void assign(const ClipboardItemRecord& item, const std::optional<QString>& pinboardID);
    /// Sets the item's own title; none or blank clears it.
    void rename(const ClipboardItemRecord& item, const std::optional<QString>& newTitle);
    /// Creates a pinboard; a blank name does nothing.
    void createPinboard(const QString& name, const QString& colorHex);
    void deletePinboard(const PinboardRecord& pinboard);
    /// Deletes everything neither pinned nor filed; asks nothing.
    void clearUnpinnedHistory();
    /// Prunes the history to the current limits, after every write queued before it.
    void pruneHistory();
    /// Puts `text` alone on the clipboard, as a paste does: after a copy still being read
    /// from it, so that the copy is not lost. Shows `toast` once written.
    void copyTextToClipboard(const QString& text, const QString& toast);
    void toggleLayoutMode();
    /// Hides the panel and brings up the settings window.
    void showSettings();
    /// True while the donation is not completed and the search text is blank.
    bool shouldShowDonationCard() const;
    void completeDonationAndRemoveCard();

    /// (Re)registers both global hot keys from the current settings; while the hot-key
    /// recorder holds them back, only releases them.
    void registerGlobalHotKeys();
    /// The status timer's work: accessibility trust and the pause state, each assigned only on change.
    void refreshStatus();
    /// Whether the 1.5 s status timer runs: only while a timed pause counts down or one of
    /// the panels is shown, so that nothing wakes the program at rest.
    bool isStatusTimerRunning() const;
    /// Whether captures handed to the history's writer thread still wait for their write or
    /// for the views to follow it.
    bool isStoringCaptures() const;
    /// Whether any write to the history, a capture (also one still being built on the
    /// monitor's thread) or a user operation, still waits for its write or for the views to
    /// follow it.
    bool isWritingHistory() const;

    /// Announces a change that no property carries (a replaced donation image).
    void announceChange() { Q_EMIT objectWillChange(); }

Q_SIGNALS:
    void itemsChanged();
    void pinboardsChanged();
    void selectedItemIDChanged();
    void searchQueryChanged();
    void selectedKindFilterChanged();
    void activeScopeChanged();
    void settingsChanged();
    void isAccessibilityGrantedChanged();
    void pasteboardPermissionStatusChanged();
    void isPausedChanged();
    void pauseStatusTextChanged();
    void toastMessageChanged();
    void historyWriteFailureChanged();
    void storageStatsChanged();
    void isStackCollectingChanged();
    void stackDirectionChanged();
    void stackItemsChanged();
    /// After every assignment of any observable property, and by announceChange().
    void objectWillChange();
    /// A paste started by pasteItem() or popAndPasteFromStack() has ended.
    void pasteFinished(tessarine::PasteExecutionOutcome outcome);
    /// A copy was not recorded because it was too large or too slow to read; the user
    /// has been told.
    void captureDropped(tessarine::CaptureDropReason reason);
    /// A text recognition started after a capture has ended; `foundText` tells
    /// whether it stored a text.
    void textRecognitionFinished(const QString& itemID, bool foundText);
    /// The history file was found damaged after the start; nothing more is written to it.
    void historyFileRefused(const QString& reason);

private:
    // Every assignment announces, also of an equal value.
    template <typename T>
    void announce(T& field, const T& value, void (AppStore::*changed)())
    {
        field = value;
        Q_EMIT(this->*changed)();
        Q_EMIT objectWillChange();
    }

    void wireCallbacks();
    void startStatusTimer();
    bool statusTimerNeeded() const;
    /// Starts or stops the status timer as statusTimerNeeded() says.
    void updateStatusTimer();
    void applySettingsSideEffects(const AppSettings& oldValue);
    /// Hands the capture to the writer; captureStored() follows on the main thread.
    void handleCapturedPackage(const ExtractedClipboardPackage& package);
    /// The views follow a capture the writer thread has written (or failed to write).
    void captureStored(const StoredCapture& stored);
    /// Runs `then` once the write with this ticket has been reported.
    void afterWrite(quint64 ticket, std::function<void()> then);
    void historyWritten(const HistoryWriteDone& done);
    /// Runs `write` once a copy still being read from the clipboard is read.
    void afterClipboardRead(std::function<void()> write);
    /// A copy was not recorded for its size or read time: the user hears of it once.
    void handleDroppedCapture(CaptureDropReason reason);
    void noteCaptureInStorageStats(const StoredCapture& stored);
    /// Puts a newly stored item on top of the whole-history list without reloading it, when
    /// that gives exactly the list and selection a reload would; false when the list must be
    /// reloaded.
    bool listNewItemOnTop(const UpsertResult& result, const CaptureRecord& record, bool keepSelection);
    /// After the list changed: the selection stays when asked and still listed, else the first row.
    void selectAfterListing(bool keepSelection);
    /// The pause banner the monitor's state calls for now.
    std::optional<QString> currentPauseStatusText() const;
    /// Queues the item's image; it is read back from the history when its turn comes.
    void startTextRecognition(const QString& itemID);
    /// The background check found the history file damaged: recording stops.
    void refuseHistoryFile(const QString& reason);
    void syncStackMirrors();
    void captureTargetAppIfExternal();
    /// Stores a copy whose capture pass is still due: before the panel lists the history and
    /// before a paste replaces the clipboard that holds it.
    void captureDueCopy();
    void showStackPanelInFront();
    void dismissMainPanel();
    void runPaste(const ClipboardItemRecord& item, bool asPlainText, bool copyOnly, PasteOrigin origin);
    void startPaste(const ClipboardItemRecord& item, bool asPlainText, bool copyOnly, PasteOrigin origin);
    void pasteEnded(PasteExecutionOutcome outcome, const QString& itemID, bool asPlainText, PasteOrigin origin);
    /// Changes the listed rows of the item at once, ahead of the write that confirms it.
    void changeListedItem(const QString& itemID, const std::function<void(ClipboardItemRecord&)>& change);
    void toastExpired(const QString& text);

    Platform& m_platform;
    QString m_dataFolder;

    // Observable state, in the order the views know it.
    QList<ClipboardItemRecord> m_items;
    QList<PinboardRecord> m_pinboards;
    std::optional<QString> m_selectedItemID;
    QString m_searchQuery;
    std::optional<ClipboardItemKind> m_selectedKindFilter;
    ActiveScopeFilter m_activeScope;
    AppSettings m_settings;
    bool m_isAccessibilityGranted = false;
    PasteboardPermissionStatus m_pasteboardPermissionStatus;
    bool m_isPaused = false;
    std::optional<QString> m_pauseStatusText;
    std::optional<QString> m_toastMessage;
    std::optional<QString> m_historyWriteFailure;
    StorageStats m_storageStats{};
    /// Whether m_items is the page the database gave for the current search, filter and scope.
    bool m_itemsAreLoadedPage = false;
    bool m_isStackCollecting = false;
    PasteStackDirection m_stackDirection = PasteStackDirection::fifo;
    QList<ClipboardItemRecord> m_stackItems;

    // Services, owned for life. The database refers to the blob store.
    std::unique_ptr<PasteStackController> m_pasteStack;
    std::unique_ptr<BlobStore> m_blobStore;
    std::unique_ptr<ClipboardDatabase> m_database;
    std::shared_ptr<StoredImageReader> m_imageReader;
    std::unique_ptr<ClipboardMonitor> m_monitor;
    /// Writes to the history, in order; before the database in ending.
    std::unique_ptr<HistoryWriter> m_writer;
    std::unordered_map<quint64, std::function<void()>> m_afterWrite;
    std::unique_ptr<HistoryWriteStatus> m_writeStatus;
    std::unique_ptr<HotKeyRegistrar> m_hotKeys;
    std::unique_ptr<SettingsServices> m_settingsServices;
    /// Loads payloads of pastes from blob files; after the database, so it ends first.
    std::unique_ptr<QThreadPool> m_pasteLoader;
    /// How many full counts made m_storageStats: none yet means captures cannot adjust it, and
    /// a count made while a capture was being written may already hold that capture.
    quint64 m_storageStatsCounts = 0;

    QPointer<ClipboardPanelHost> m_panelController;
    QPointer<PasteStackPanelHost> m_stackPanelController;
    QPointer<SettingsWindowHost> m_settingsWindowController;

    std::optional<RunningApplication> m_targetFrontmostApp;
    std::unique_ptr<QTimer> m_statusTimer;
    std::unique_ptr<ToastQueue> m_toasts;
    std::unique_ptr<AppIconCache> m_iconCache;
};

}  // namespace tessarine
