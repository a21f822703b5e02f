#pragma once

#include "app/brand/DonationQRImport.h"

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
/// maintenance actions, the login item, and the About tab. Put away, it brings its status
/// and figures up to date when it shows again. Main thread.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int viewWidth = 640;
    static constexpr int viewHeight = 490;

    enum class Tab { general, shortcuts, privacy, storage, about };

    SettingsView(AppStore& store, SettingsServices& services, QWidget* parent = nullptr);
    ~SettingsView() override;

    /// What the login-item switch shows; read from the system when the view appears.
    bool launchAtLogin() const;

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
    ShortcutRecorderButton& panelRecorder() const;
    ShortcutRecorderButton& stackRecorder() const;
    ExcludedApplicationsEditor& excludedApplications() const;
    /// The confirmation of the clear action while it is open.
    QMessageBox* clearConfirmation() const;
    /// The widget that holds the donation showcase in the About tab.
    QWidget& donationShowcaseSlot() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyAppearance();

    AppStore& m_store;
    SettingsBindings* m_bindings = nullptr;
    QTabWidget* m_tabs = nullptr;
    GeneralSettingsTab* m_general = nullptr;
    ShortcutsSettingsTab* m_shortcuts = nullptr;
    PrivacySettingsTab* m_privacy = nullptr;
    StorageSettingsTab* m_storage = nullptr;
    AboutSettingsTab* m_about = nullptr;
};

}  // namespace tessarine
