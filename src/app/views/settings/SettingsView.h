#pragma once

#include "app/brand/DonationQRImport.h"
#include "core/models/AppSettings.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace tessarine {

class AppStore;
class ExcludedApplicationsEditor;
class ShortcutRecorderButton;

/// The settings window's whole content: five tabs that edit every user setting through
/// the coordinator (each change is saved and takes effect at once), show the paste and
/// clipboard status, the excluded applications, the storage figures with two
/// maintenance actions, the login item, and the About tab. Main thread.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int viewWidth = 640;
    static constexpr int viewHeight = 490;

    enum class Tab { general, shortcuts, privacy, storage, about };

    /// Valid limits of the two retention settings; a stored value outside them is
    /// shown and kept, but no pruning is run with it from here.
    static constexpr qint64 minimumHistoryCount = 1;
    static constexpr qint64 maximumHistoryCount = 1000000;
    static constexpr qint64 minimumRetentionDays = 1;
    static constexpr qint64 maximumRetentionDays = 3650;

    explicit SettingsView(AppStore& store, QWidget* parent = nullptr);
    ~SettingsView() override;

    /// What the login-item switch shows; read from the system when the view appears.
    bool launchAtLogin() const { return m_launchAtLogin; }

    /// Lets the user choose an installed application and excludes it.
    void pickApplicationToExclude();

    /// Lets the user choose an image that replaces the channel's donation QR code.
    void importCustomQRImage(DonationPaymentChannel channel);
    /// How the replacement image is chosen (tests); the open dialog by default.
    void setImageChooser(DonationQRImport::FileChooser chooser) { m_chooseImage = std::move(chooser); }

    /// Runs the pruning with the current limits, unless one of them is out of range.
    void pruneNow();
    /// Asks before deleting every unpinned item; confirming clears them.
    void requestClearUnpinnedHistory();

    QTabWidget& tabs() const { return *m_tabs; }
    void showTab(Tab tab);
    ShortcutRecorderButton& panelRecorder() const { return *m_panelRecorder; }
    ShortcutRecorderButton& stackRecorder() const { return *m_stackRecorder; }
    ExcludedApplicationsEditor& excludedApplications() const { return *m_excluded; }
    /// The confirmation of the clear action while it is open.
    QMessageBox* clearConfirmation() const { return m_clearConfirmation.data(); }
    /// The widget that holds the donation showcase in the About tab.
    QWidget& donationShowcaseSlot() const { return *m_showcaseSlot; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGeneralTab();
    QWidget* buildShortcutsTab();
    QWidget* buildPrivacyTab();
    QWidget* buildStorageTab();
    QWidget* buildAboutTab();

    /// A check box bound to a Boolean setting: it shows the setting and writes it.
    QCheckBox* boundToggle(const QString& objectName, const QString& text, bool AppSettings::*field);
    /// A check box that shows a setting this desktop cannot carry out: disabled, explained.
    QCheckBox* unavailableToggle(const QString& objectName, const QString& text, bool AppSettings::*field,
                                 const QString& help);
    QComboBox* boundPicker(const QString& objectName, const QList<std::pair<QString, qint64>>& options,
                           qint64 AppSettings::*field, const QString& unit);
    void writeSetting(const std::function<void(AppSettings&)>& change);

    void setLaunchAtLoginFromUser(bool enabled);
    void refreshFromSettings();
    void refreshPickers();
    void refreshStatusRows();
    void refreshStatistics();
    void refreshRetentionMessage();
    std::optional<QString> retentionProblem() const;
    std::optional<QString> hotKeyProblem(const HotKeyCombo& combo, bool forPanel) const;
    void applyAppearance();

    AppStore& m_store;
    bool m_launchAtLogin = false;

    QTabWidget* m_tabs = nullptr;
    QButtonGroup* m_layoutGroup = nullptr;
    QCheckBox* m_loginToggle = nullptr;
    ShortcutRecorderButton* m_panelRecorder = nullptr;
    ShortcutRecorderButton* m_stackRecorder = nullptr;
    QLabel* m_hotKeyMessage = nullptr;
    QLabel* m_accessibilitySymbol = nullptr;
    QLabel* m_accessibilityCaption = nullptr;
    QLabel* m_pasteboardSymbol = nullptr;
    ExcludedApplicationsEditor* m_excluded = nullptr;
    QComboBox* m_countPicker = nullptr;
    QComboBox* m_daysPicker = nullptr;
    QLabel* m_retentionMessage = nullptr;
    QLabel* m_totalValue = nullptr;
    QLabel* m_sqliteValue = nullptr;
    QLabel* m_blobValue = nullptr;
    QLabel* m_logo = nullptr;
    QWidget* m_showcaseSlot = nullptr;
    QPointer<QMessageBox> m_clearConfirmation;
    DonationQRImport::FileChooser m_chooseImage = DonationQRImport::chooseImageFile;
    QList<std::pair<QCheckBox*, bool AppSettings::*>> m_toggles;
    QList<std::pair<QComboBox*, qint64 AppSettings::*>> m_pickers;
};

}  // namespace tessarine
