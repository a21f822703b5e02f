#pragma once

#include "app/brand/DonationQRImport.h"

#include <QList>
#include <QMessageBox>
#include <QWidget>

class QTabWidget;

namespace tessarine {

class AboutSettingsTab;
class AppStore;
class ExcludedApplicationsEditor;
class GeneralSettingsTab;
class PrivacySettingsTab;
class SettingsBindings;
class SettingsServices;
class ShortcutRecorderButton;
class ShortcutsSettingsTab;
class StorageSettingsTab;

/// The settings window's whole content: five tabs, one class each, that edit every user
/// setting through the coordinator (each change is saved and takes effect at once), reach the
/// rest of the program through its settings services, and show the
/// paste and clipboard status, the excluded applications, the storage figures with two
/// maintenance actions, the login item, and the About tab. Each tab's view is built the first
/// time the tab shows (or is asked for), so a window that is never opened costs its tab bar
/// only. Put away, it brings its status and figures up to date when it shows again. Main thread.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int viewWidth = 640;
    static constexpr int viewHeight = 490;

    enum class Tab { general, shortcuts, privacy, storage, about };

    SettingsView(AppStore& store, SettingsServices& services, QWidget* parent = nullptr);
    ~SettingsView() override;

    /// What the login-item switch shows; read from the system when the view appears.
    bool launchAtLogin();

    /// Lets the user choose an image that replaces the channel's donation QR code.
    void importCustomQRImage(DonationPaymentChannel channel);
    /// How the replacement image is chosen (tests); the open dialog by default.
    void setImageChooser(DonationQRImport::FileChooser chooser);

    /// Runs the pruning with the current limits, unless one of them is out of range.
    void pruneNow();
    /// Asks before deleting every unpinned item; confirming clears them.
    void requestClearUnpinnedHistory();

    QTabWidget& tabs() const { return *m_tabs; }
    void showTab(Tab tab);
    /// The tab's view, built now if it has not been yet.
    QWidget& tabView(Tab tab);
    /// Whether the tab's view has been built.
    bool isTabBuilt(Tab tab) const;
    ShortcutRecorderButton& panelRecorder();
    ShortcutRecorderButton& stackRecorder();
    ExcludedApplicationsEditor& excludedApplications();
    /// The confirmation of the clear action while it is open.
    QMessageBox* clearConfirmation() const;
    /// The widget that holds the donation showcase in the About tab.
    QWidget& donationShowcaseSlot();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyAppearance();
    GeneralSettingsTab& general();
    ShortcutsSettingsTab& shortcuts();
    PrivacySettingsTab& privacy();
    StorageSettingsTab& storage();
    AboutSettingsTab& about();

    AppStore& m_store;
    SettingsServices& m_services;
    SettingsBindings* m_bindings = nullptr;
    QTabWidget* m_tabs = nullptr;
    // The tabs' pages, which hold each tab's view once it is built.
    QList<QWidget*> m_pages;
    GeneralSettingsTab* m_general = nullptr;
    ShortcutsSettingsTab* m_shortcuts = nullptr;
    PrivacySettingsTab* m_privacy = nullptr;
    StorageSettingsTab* m_storage = nullptr;
    AboutSettingsTab* m_about = nullptr;
};

}  // namespace tessarine
