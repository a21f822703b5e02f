#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Readable failure messages for Qt values.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << "QByteArray(" << b.size() << " bytes: " << b.left(64).toHex().toStdString() << ")";
}
QT_END_NAMESPACE
