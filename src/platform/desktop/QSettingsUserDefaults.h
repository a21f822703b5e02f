#pragma once

#include "core/platform/UserDefaults.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tessarine {

/// User defaults in an INI file of our own, by default
/// $XDG_CONFIG_HOME/tessarine/tessarine.conf (~/.config when the variable is
/// unset or not absolute). Data values keep their bytes exactly; QSettings
/// writes the file in its own time and when the store is destroyed. The folder
/// is kept at mode 0700 and the file at 0600 (tightened when found wider).
///
/// Keys kept in memory hold values that change too often to rewrite the file for each
/// change (the clipboard's change count): they read back at once, and reach the file with the
/// next write of another key, or when the store is destroyed at the program's end.
class QSettingsUserDefaults final : public UserDefaults {
public:
    explicit QSettingsUserDefaults(QStringList keysKeptInMemory = {});
    explicit QSettingsUserDefaults(const QString& filePath, QStringList keysKeptInMemory = {});
    ~QSettingsUserDefaults() override;

    /// The file the default constructor uses, from the current environment.
    static QString defaultFilePath();
    QString filePath() const;

    bool contains(const QString& key) const override;
    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const QString& key, const QByteArray& value) override;
    bool boolValue(const QString& key) const override;
    void setBool(const QString& key, bool value) override;
    qint64 integer(const QString& key) const override;
    void setInteger(const QString& key, qint64 value) override;
    void remove(const QString& key) override;

private:
    QVariant valueOf(const QString& key) const;
    void store(const QString& key, const QVariant& value);

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    const QSet<QString> m_keysKeptInMemory;
    /// Values of those keys not yet handed to the file.
    QHash<QString, QVariant> m_pending;
};

}  // namespace tessarine
