#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tessarine {

/// The user's key-value defaults store. Values are typed: a data value, a
/// Boolean or an integer. Every method is safe to call from any thread; writes
/// persist in the store's own time (no explicit synchronisation is needed).
class UserDefaults {
public:
    UserDefaults() = default;
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;
    virtual ~UserDefaults() = default;

    /// True when any value is stored under key.
    virtual bool contains(const QString& key) const = 0;
    /// The data value under key; nothing when the key is absent or holds another type.
    virtual std::optional<QByteArray> data(const QString& key) const = 0;
    /// Stores bytes as a data value, replacing whatever was under key.
    virtual void setData(const QString& key, const QByteArray& value) = 0;
    /// The Boolean under key; false when absent or not readable as a Boolean.
    virtual bool boolValue(const QString& key) const = 0;
    virtual void setBool(const QString& key, bool value) = 0;
    /// The integer under key; 0 when absent or not readable as an integer.
    virtual qint64 integer(const QString& key) const = 0;
    virtual void setInteger(const QString& key, qint64 value) = 0;
    /// Removes the value under key; nothing happens when it is absent.
    virtual void remove(const QString& key) = 0;
};

}  // namespace tessarine
