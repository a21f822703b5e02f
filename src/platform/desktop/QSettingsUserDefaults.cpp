#include "platform/desktop/QSettingsUserDefaults.h"

#include "core/storage/PrivateFolder.h"
#include "core/storage/StorageError.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace tessarine {

QSettingsUserDefaults::QSettingsUserDefaults(QStringList keysKeptInMemory)
    : QSettingsUserDefaults(defaultFilePath(), std::move(keysKeptInMemory))
{}

QSettingsUserDefaults::QSettingsUserDefaults(const QString& filePath, QStringList keysKeptInMemory)
    : m_keysKeptInMemory(keysKeptInMemory.cbegin(), keysKeptInMemory.cend())
{
    // Settings name the user's applications and hot keys: only the owner reads them. The file
    // exists before QSettings first saves, which then keeps its mode.
    try {
        PrivateFolder::createRestricted(QFileInfo(filePath).absolutePath());
        PrivateFolder::restrictFile(filePath, true);
    } catch (const StorageError&) {
        // Unwritable: the settings live in memory for this run, as QSettings does then.
    }
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

QSettingsUserDefaults::~QSettingsUserDefaults()
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->sync();
}

QVariant QSettingsUserDefaults::valueOf(const QString& key) const
{
    const auto pending = m_pending.constFind(key);
    return pending != m_pending.cend() ? *pending : m_settings->value(key);
}

void QSettingsUserDefaults::store(const QString& key, const QVariant& value)
{
    if (m_keysKeptInMemory.contains(key)) {
        m_pending.insert(key, value);
        return;
    }
    // QSettings writes its file on the next turn of the event loop: the values kept in memory
    // ride along with this write.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_pending.clear();
    m_settings->setValue(key, value);
}

QString QSettingsUserDefaults::defaultFilePath()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/tessarine/tessarine.conf");
}

QString QSettingsUserDefaults::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}

bool QSettingsUserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_pending.contains(key) || m_settings->contains(key);
}

std::optional<QByteArray> QSettingsUserDefaults::data(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = valueOf(key);
    // The INI format tags byte arrays, so a text or number never reads as data.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void QSettingsUserDefaults::setData(const QString& key, const QByteArray& value)
{
    QMutexLocker lock(&m_mutex);
    store(key, value);
}

bool QSettingsUserDefaults::boolValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = valueOf(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::QString: {
        // The INI format keeps Booleans and numbers as text.
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes")
            return true;
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        return ok && number != 0;
    }
    default:
        return false;
    }
}

void QSettingsUserDefaults::setBool(const QString& key, bool value)
{
    QMutexLocker lock(&m_mutex);
    store(key, value);
}

qint64 QSettingsUserDefaults::integer(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant value = valueOf(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? number : 0;
    }
    default:
        return 0;
    }
}

void QSettingsUserDefaults::setInteger(const QString& key, qint64 value)
{
    QMutexLocker lock(&m_mutex);
    store(key, value);
}

void QSettingsUserDefaults::remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_pending.remove(key);
    m_settings->remove(key);
}

}  // namespace tessarine
