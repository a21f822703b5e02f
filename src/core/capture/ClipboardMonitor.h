#pragma once

#include "core/capture/PasteboardExtractor.h"
#include "core/models/AppSettings.h"
#include "core/models/ClipboardModels.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace tessarine {

class BlobStore;
class Clock;
class Pasteboard;
class UserDefaults;
class Workspace;

/// Whether the program may read the clipboard.
enum class PasteboardPermissionStatus { granted, askEveryTime, denied };

/// Watches the clipboard's change count, waits until a burst of changes settles, applies
/// the pause, permission, own-echo, exclusion and marker rules and hands each accepted
/// capture to its owner. Main thread only, except for the reading of the clipboard, which
/// waits wherever the pasteboard waits (Pasteboard::loadContents), and the building of large
/// captures and of images: decoding, classification, checksum, encoding and the blob file of a
/// capture of backgroundCaptureBytes or more, or whose thumbnail decodes an image, run on a
/// capture thread of its own. Captures reach their
/// owner in the order they were copied, also when a small one follows a large one still
/// being built.
class ClipboardMonitor final : public QObject {
    Q_OBJECT

public:
    static inline const QString changeCountKey = QStringLiteral("com.tessarine.pasteboard.changeCount");
    static inline const QString pasteboardPrivacySettingsURL =
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Pasteboard");
    static constexpr int pollIntervalMs = 250;
    static constexpr int debounceIntervalMs = 300;
    /// Captures holding this many raw bytes or more are built off the main thread.
    static constexpr qint64 backgroundCaptureBytes = 1024 * 1024;
    // So are captures whose thumbnail decodes an image or reads an image file, however few
    // bytes or pixels they hold: on a loaded machine even a photo's decode and thumbnail
    // holds the event loop for a tenth of a second or more.

    ClipboardMonitor(Pasteboard& pasteboard, Workspace& workspace, BlobStore& blobStore, UserDefaults& defaults,
                     const Clock& clock, QString selfBundleID, std::function<AppSettings()> settingsProvider,
                     QObject* parent = nullptr);
    ~ClipboardMonitor() override;

    /// Receives each accepted package, on the main thread.
    std::function<void(const ExtractedClipboardPackage&)> onPackageCaptured;
    /// Receives the access status on every capture pass that no pause stopped.
    std::function<void(PasteboardPermissionStatus)> onPermissionStatusChanged;
    /// Asked for the current settings at every capture pass.
    std::function<AppSettings()> settingsProvider;
    /// Told, on the main thread, of every copy that was not recorded because it was too
    /// large or took too long to read.
    std::function<void(CaptureDropReason)> onCaptureDropped;

    const QString& selfBundleID() const { return m_selfBundleID; }

    /// Starts watching; what the clipboard holds now is never captured. Where the
    /// clipboard announces its changes, each announcement runs the poll step and nothing
    /// runs in between; otherwise a timer polls every 0.25 s.
    void start();
    /// Stops watching and drops any pending capture pass.
    void stop();
    bool isRunning() const;
    /// Whether the 0.25 s poll timer is running (not while changes are announced).
    bool isPolling() const;

    /// True while paused; a timed pause that has run out is cleared here.
    bool isCurrentlyPaused();
    bool isManuallyPaused() const { return m_isManuallyPaused; }
    std::optional<QDateTime> pausedUntilDate() const { return m_pausedUntilDate; }
    void pauseForMinutes(int minutes);
    void pauseIndefinitely();
    /// Ends any pause; nothing copied during it is captured afterwards.
    void resume();

    PasteboardPermissionStatus currentPermissionStatus() const;

    /// The system has no pane for clipboard access here: nothing to open.
    static void openPasteboardPrivacySettings();

    /// One poll tick. The poll timer calls it; tests may too.
    void pollStep();
    /// One capture pass. The debounce timer calls it; tests may too. The pass finishes once
    /// the pasteboard has the contents ready, at once where it need not wait; a newer pass
    /// or stop() before then leaves it unfinished.
    void capturePass();
    /// Whether a capture pass is waiting for the burst to settle.
    bool isCapturePending() const;
    /// Runs now the capture pass that a change already announced (or polled) would run
    /// once its burst settles, so that the history holds every copy made before a caller
    /// lists it. Returns whether a pass ran. A stopped monitor captures nothing.
    bool capturePendingNow();
    /// Whether the clipboard's contents are being read for a capture pass.
    bool isReadingContents() const;
    /// Runs `then` on the main thread once no capture pass waits for the clipboard's contents
    /// (they were read, or the pass was dropped), but after readWaitLimitMs at the latest;
    /// at once when none waits. A write to the clipboard meanwhile would take it from the
    /// copy being read, which would then be lost. Calls run in the order they were made.
    void afterContentsRead(std::function<void()> then);
    /// How long afterContentsRead() waits at most for a slow owner.
    int readWaitLimitMs = 2000;
    /// Whether captures are being built off the main thread; their delivery follows.
    bool isCaptureInFlight() const { return m_capturesInFlight > 0; }
    /// The size from which captures are built off the main thread (0: every capture).
    void setBackgroundCaptureBytes(qint64 bytes) { m_backgroundCaptureBytes = bytes; }

private:
    /// A read capture and the settings of its pass, to be built.
    struct CaptureJob {
        PasteboardReading reading;
        bool autoCollectCredentials = false;
        bool skipDetectedSecrets = false;
        QDateTime now;
    };

    /// The part of a capture pass that reads the contents, once they are ready.
    void finishCapturePass(const AppSettings& settings, const std::optional<RunningApplication>& frontApp);
    /// Builds the package; none when there is nothing to keep or it is a secret to skip.
    /// Any thread.
    static std::optional<ExtractedClipboardPackage> buildCapture(const CaptureJob& job);
    void startBackgroundCapture(CaptureJob job);
    /// Hands a built capture to the owner. Main thread.
    void deliverCapture(std::optional<ExtractedClipboardPackage> package, bool outOfMemory);
    void reportDrop(CaptureDropReason reason);
    /// A copy that ran out of memory is dropped and told as too large; the next one is taken.
    void dropOutOfMemory();
    /// A read ended or was dropped: the calls waiting for that run, from the event loop
    /// rather than inside the pasteboard's own call.
    void contentsReadOrDropped();
    void runAfterRead();

    Pasteboard& m_pasteboard;
    Workspace& m_workspace;
    BlobStore& m_blobStore;
    UserDefaults& m_defaults;
    const Clock& m_clock;
    QString m_selfBundleID;
    QTimer* m_pollTimer = nullptr;
    QTimer* m_debounceTimer = nullptr;
    bool m_listening = false;
    int m_lastObservedChangeCount = 0;
    bool m_isManuallyPaused = false;
    std::optional<QDateTime> m_pausedUntilDate;
    qint64 m_backgroundCaptureBytes = backgroundCaptureBytes;
    int m_capturesInFlight = 0;
    /// Advanced by stop(): captures in flight from before it are dropped on delivery.
    quint64 m_generation = 0;
    /// Advanced by every capture pass and by stop(): only the latest pass finishes.
    quint64 m_passTicket = 0;
    std::vector<std::function<void()>> m_afterRead;
    QTimer* m_afterReadLimit = nullptr;
    /// One thread, so captures are built in the order they were read.
    QThreadPool m_capturePool;
};

}  // namespace tessarine
