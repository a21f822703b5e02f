#pragma once

#include "core/platform/ApplicationCatalog.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tessarine {

class AppStore;
class SettingsServices;

/// Chooses one installed application by name from the desktop's entries: a search
/// field over a list of names with their icons and identifiers. Main thread.
class ApplicationPickerDialog final : public QDialog {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("选择要忽略的应用");
    static inline const QString searchPlaceholder = QStringLiteral("搜索应用名称或 ID");
    static inline const QString emptyText = QStringLiteral("没有找到已安装的应用");

    ApplicationPickerDialog(AppStore& store, SettingsServices& services, QWidget* parent = nullptr);

    /// The application chosen in the list; none while nothing is chosen.
    std::optional<InstalledApplication> chosenApplication() const;
    /// Chooses the listed application with this identifier; false when it is not listed.
    bool choose(const QString& bundleID);

    QLineEdit& searchField() const { return *m_search; }
    QListWidget& list() const { return *m_list; }
    QPushButton& confirmButton() const { return *m_confirm; }
    /// Identifiers of the applications now listed, in order.
    QStringList listedIDs() const;

private:
    void applyFilter(const QString& text);

    QList<InstalledApplication> m_applications;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_confirm = nullptr;
};

}  // namespace tessarine
