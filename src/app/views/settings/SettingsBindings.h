#pragma once

#include "core/models/AppSettings.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;

namespace tessarine {

class AppStore;

/// The settings form's controls bound to the coordinator's settings: each shows its setting and
/// writes it at once (the coordinator saves and applies it), and every bound control shows the
/// settings again after a change from anywhere. Main thread.
class SettingsBindings final : public QObject {
    Q_OBJECT
public:
    explicit SettingsBindings(AppStore& store, QObject* parent = nullptr);

    /// A check box bound to a Boolean setting: it shows the setting and writes it.
    QCheckBox* toggle(const QString& objectName, const QString& text, bool AppSettings::*field);
    /// A check box that shows a setting this desktop cannot carry out: disabled, explained.
    QCheckBox* unavailableToggle(const QString& objectName, const QString& text, bool AppSettings::*field,
                                 const QString& help);
    /// Shows a Boolean setting in a check box that writes it its own way.
    void show(QCheckBox* toggle, bool AppSettings::*field);
    /// A picker of fixed values for a number setting; a stored value that is none of them is
    /// shown as one more entry with `unit`.
    QComboBox* picker(const QString& objectName, const QList<std::pair<QString, qint64>>& options,
                      qint64 AppSettings::*field, const QString& unit);
    /// Changes the coordinator's settings.
    void write(const std::function<void(AppSettings&)>& change);

private:
    void refresh();
    void refreshPickers();

    AppStore& m_store;
    QList<std::pair<QCheckBox*, bool AppSettings::*>> m_toggles;
    QList<std::pair<QComboBox*, qint64 AppSettings::*>> m_pickers;
};

}  // namespace tessarine
