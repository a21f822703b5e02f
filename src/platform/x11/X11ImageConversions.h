#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

namespace tessarine {

/// An item's picture offered in the other common image types. Each conversion is made at
/// the first request for it, on the thread that asks, and kept. Any thread.
class X11ImageConversions final {
public:
    explicit X11ImageConversions(QByteArray source);
    X11ImageConversions(const X11ImageConversions&) = delete;
    X11ImageConversions& operator=(const X11ImageConversions&) = delete;

    /// The targets a picture is converted to: image/png, image/bmp, image/jpeg and
    /// image/tiff, those Qt can write.
    static QStringList targets();
    /// The picture as `target`; empty when it cannot be decoded or `target` is not one of
    /// targets(). May take long for a large picture.
    QByteArray bytes(const QString& target);

private:
    const QByteArray m_source;
    std::mutex m_mutex;
    QHash<QString, QByteArray> m_converted;
};

}  // namespace tessarine
