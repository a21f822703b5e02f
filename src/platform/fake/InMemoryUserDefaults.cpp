#include "platform/fake/InMemoryUserDefaults.h"

#include <QMutexLocker>

namespace tessarine {

bool InMemoryUserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

std::optional<QByteArray> InMemoryUserDefaults::data(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    if (const auto* bytes = std::get_if<QByteArray>(&*it))
        return *bytes;
    return std::nullopt;
}

void InMemoryUserDefaults::setData(const QString& key, const QByteArray& value)
{
    store(key, value);
}

bool InMemoryUserDefaults::boolValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return false;
    if (const auto* flag = std::get_if<bool>(&*it))
        return *flag;
    if (const auto* number = std::get_if<qint64>(&*it))
        return *number != 0;
    return false;
}

void InMemoryUserDefaults::setBool(const QString& key, bool value)
{
    store(key, value);
}

qint64 InMemoryUserDefaults::integer(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return 0;
    if (const auto* number = std::get_if<qint64>(&*it))
        return *number;
    if (const auto* flag = std::get_if<bool>(&*it))
        return *flag ? 1 : 0;
    return 0;
}

void InMemoryUserDefaults::setInteger(const QString& key, qint64 value)
{
    store(key, value);
}

void InMemoryUserDefaults::remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    m_values.remove(key);
    ++m_writesByKey[key];
    ++m_writeCount;
}

void InMemoryUserDefaults::setString(const QString& key, const QString& value)
{
    store(key, value);
}

int InMemoryUserDefaults::writeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_writeCount;
}

int InMemoryUserDefaults::writeCount(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_writesByKey.value(key);
}

void InMemoryUserDefaults::store(const QString& key, Value value)
{
    QMutexLocker lock(&m_mutex);
    m_values.insert(key, std::move(value));
    ++m_writesByKey[key];
    ++m_writeCount;
}

}  // namespace tessarine
