#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;

namespace tessarine {

class AppStore;
class SettingsBindings;
class SettingsServices;

/// The "通用" tab: the panel's default layout, the paste and sound switches, text recognition,
/// the universal clipboard switch this desktop cannot carry out, and the login item. Main thread.
class GeneralSettingsTab final : public QWidget {
    Q_OBJECT
public:
    GeneralSettingsTab(AppStore& store, SettingsServices& services, SettingsBindings& bindings,
                       QWidget* parent = nullptr);

    /// What the login-item switch shows.
    bool launchAtLogin() const { return m_launchAtLogin; }
    /// Reads the login item from the system again, as the window appears.
    void readLoginItem();

private:
    void setLaunchAtLoginFromUser(bool enabled);
    void refreshLayoutPicker();

    AppStore& m_store;
    SettingsServices& m_services;
    SettingsBindings& m_bindings;
    bool m_launchAtLogin = false;
    QButtonGroup* m_layoutGroup = nullptr;
    QCheckBox* m_loginToggle = nullptr;
};

}  // namespace tessarine
