#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessarine::ImageFileReader {

/// The bytes of a regular file of at most `maxBytes`; none for a FIFO, directory,
/// device, missing or larger file. Never blocks on a special file.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

}  // namespace tessarine::ImageFileReader
