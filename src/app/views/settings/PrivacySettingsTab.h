#pragma once

#include <QWidget>

class QLabel;

namespace tessarine {

class AppStore;
class ExcludedApplicationsEditor;
class SettingsBindings;
class SettingsServices;

/// The "隐私与权限" tab: the paste and clipboard status rows, the credentials switches and the
/// excluded applications. Main thread.
class PrivacySettingsTab final : public QWidget {
    Q_OBJECT
public:
    PrivacySettingsTab(AppStore& store, SettingsServices& services, SettingsBindings& bindings,
                       QWidget* parent = nullptr);

    ExcludedApplicationsEditor& excludedApplications() const { return *m_excluded; }
    /// Shows the coordinator's paste and clipboard status in the appearance's colours.
    void refreshStatusRows();

private:
    AppStore& m_store;
    SettingsBindings& m_bindings;
    QLabel* m_accessibilitySymbol = nullptr;
    QLabel* m_accessibilityCaption = nullptr;
    QLabel* m_pasteboardSymbol = nullptr;
    ExcludedApplicationsEditor* m_excluded = nullptr;
};

}  // namespace tessarine
