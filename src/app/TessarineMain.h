#pragma once

#include "app/windows/StatusMenuModel.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace tessarine {

class AppStore;
class FloatingClipboardPanelController;
class PasteStackPanelController;
class SettingsWindowController;
struct Platform;

/// The running program: builds the coordinator and the three windows once launching
/// has finished, owns them for the life of the process, and keeps the tray icon
/// whose menu is rebuilt each time it opens. Main thread.
class TessarineAppDelegate final : public QObject {
    Q_OBJECT
public:
    /// Shows the start-up failure with the error's description.
    using FailureReporter = std::function<void(const QString& description)>;
    /// Ends the program.
    using QuitHandler = std::function<void()>;
    /// Ends the program with a failure status.
    using FailureExitHandler = std::function<void(int exitCode)>;

    /// The status of a program that found its history file damaged after the start.
    static constexpr int refusedHistoryExitCode = 1;

    static inline const QString startupFailureTitle = QStringLiteral("Tessarine 初始化失败");

    TessarineAppDelegate(Platform& platform, QString dataFolder, QObject* parent = nullptr);
    ~TessarineAppDelegate() override;

    /// The launch sequence. False when the coordinator could not be built: the failure
    /// was reported, nothing else was created, and the program is to end non-zero.
    bool applicationDidFinishLaunching();
    /// The program was started again: shows the panel. Always true.
    bool applicationShouldHandleReopen();
    /// Refills the status menu from the current state.
    void menuNeedsUpdate();

    AppStore* store() const { return m_store.get(); }
    FloatingClipboardPanelController* panelController() const { return m_panelController.get(); }
    PasteStackPanelController* stackPanelController() const { return m_stackPanelController.get(); }
    SettingsWindowController* settingsWindowController() const { return m_settingsWindowController.get(); }
    QSystemTrayIcon* statusItem() const { return m_statusItem.get(); }
    QMenu* statusMenu() const { return m_statusMenu.get(); }

    /// What the status menu shows for the coordinator's current state.
    static StatusMenuState statusMenuState(const AppStore& store);

    /// The tray icon while the history cannot be written: the usual one with a warning badge.
    static QIcon failingStatusIcon();

    /// The critical alert "Tessarine 初始化失败", modal. Not shown once termination was
    /// requested; closed when it is requested while shown.
    static void showStartupFailureAlert(const QString& description);

    /// A termination signal arrived: ends the event loop, or the start-up failure alert, or
    /// whichever runs, so that the program ends even before its event loop has started.
    /// Main thread.
    static void requestTermination();
    /// Whether requestTermination() was called; the event loop is then not to be started.
    static bool terminationRequested();

    void setFailureReporter(FailureReporter reporter) { m_reportFailure = std::move(reporter); }
    void setQuitHandler(QuitHandler handler) { m_quit = std::move(handler); }
    void setFailureExitHandler(FailureExitHandler handler) { m_exitWithFailure = std::move(handler); }

    void handleTogglePanel();
    void handleToggleStack();
    void handleToggleLayout();
    void handlePause15m();
    void handlePause60m();
    void handlePauseManual();
    void handleResumeCapture();
    void handleClearHistory();
    void handleOpenSettings();
    void handleQuit();

protected:
    /// The menu's key equivalents, typed while it is open.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupStatusBarItem();
    /// Tray icon and tooltip for whether the history can be written.
    void showWriteStatus();
    void fillMenu(QMenu& menu, const std::vector<StatusMenuEntry>& entries);
    /// The history file was refused after the start: the start-up failure is shown, then the
    /// program ends, leaving the file as it was found.
    void handleHistoryFileRefused(const QString& reason);
    void run(StatusMenuCommand command);

    Platform& m_platform;
    QString m_dataFolder;
    FailureReporter m_reportFailure;
    QuitHandler m_quit;
    FailureExitHandler m_exitWithFailure;

    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<FloatingClipboardPanelController> m_panelController;
    std::unique_ptr<PasteStackPanelController> m_stackPanelController;
    std::unique_ptr<SettingsWindowController> m_settingsWindowController;
    std::unique_ptr<QMenu> m_statusMenu;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
};

}  // namespace tessarine
