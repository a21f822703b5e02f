#pragma once

#include "core/platform/UserDefaults.h"

#include <QHash>
#include <QMutex>
#include <variant>

namespace tessarine {

/// User defaults held in memory, with a write counter for tests.
class InMemoryUserDefaults final : public UserDefaults {
public:
    InMemoryUserDefaults() = default;

    bool contains(const QString& key) const override;
    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const QString& key, const QByteArray& value) override;
    bool boolValue(const QString& key) const override;
    void setBool(const QString& key, bool value) override;
    qint64 integer(const QString& key) const override;
    void setInteger(const QString& key, qint64 value) override;
    void remove(const QString& key) override;

    /// Test control: stores a text value, a type none of the typed getters reads as data.
    void setString(const QString& key, const QString& value);
    /// Test control: number of writes and removals so far.
    int writeCount() const;
    /// Test control: number of writes under one key so far.
    int writeCount(const QString& key) const;

private:
    using Value = std::variant<QByteArray, bool, qint64, QString>;
    void store(const QString& key, Value value);

    mutable QMutex m_mutex;
    QHash<QString, Value> m_values;
    QHash<QString, int> m_writesByKey;
    int m_writeCount = 0;
};

}  // namespace tessarine
