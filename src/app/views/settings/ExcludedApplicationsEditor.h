#pragma once

#include "app/views/settings/ApplicationPickerDialog.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tessarine {

class AppStore;
class SettingsServices;

/// The list of applications whose copies are not recorded: one row per identifier
/// with its icon and a remove button, then a field to add one by typing and a button
/// to choose one among the installed applications. Writes the coordinator's settings.
/// Main thread.
class ExcludedApplicationsEditor final : public QWidget {
    Q_OBJECT
public:
    static inline const QString inputPlaceholder = QStringLiteral("应用 ID，如 firefox-esr");
    /// The field's tooltip says where the identifier comes from.
    static inline const QString inputHelp =
        QStringLiteral("应用 ID 即应用的 desktop 文件名（不含 .desktop），如 org.keepassxc.KeePassXC");
    static inline const QString addTitle = QStringLiteral("添加");
    static inline const QString chooseTitle = QStringLiteral("选择应用…");
    static constexpr int maximumIDLength = 255;

    ExcludedApplicationsEditor(AppStore& store, SettingsServices& services, QWidget* parent = nullptr);

    /// Why `trimmedID` cannot name an application; none when it can.
    static std::optional<QString> problemWithID(const QString& trimmedID);

    /// Adds the typed identifier (trimmed); a refusal is shown and the field keeps its text.
    void addTypedApplication();
    /// Opens the list of installed applications; the one confirmed there is added.
    void pickApplicationToExclude();
    /// Removes every entry equal to `bundleID`.
    void removeApplication(const QString& bundleID);

    QLineEdit& inputField() const { return *m_input; }
    QPushButton& addButton() const { return *m_add; }
    QPushButton& chooseButton() const { return *m_choose; }
    QLabel& message() const { return *m_message; }
    /// The picker while it is open.
    ApplicationPickerDialog* picker() const { return m_picker.data(); }
    /// The identifiers shown, in order.
    QStringList shownIDs() const;
    /// The remove button of the row at `index`; null when there is none.
    QPushButton* removeButton(int index) const;

private:
    void addChosenApplication(const QString& bundleID);
    void rebuildRows();

    AppStore& m_store;
    SettingsServices& m_services;
    QVBoxLayout* m_rows = nullptr;
    QLineEdit* m_input = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_choose = nullptr;
    QLabel* m_message = nullptr;
    QPointer<ApplicationPickerDialog> m_picker;
    QStringList m_shown;
};

}  // namespace tessarine
