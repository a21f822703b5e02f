#include "platform/x11/X11ImageConversions.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <utility>

namespace tessarine {

namespace {

// The targets served by converting the item's one image, where Qt writes them.
const QList<std::pair<QString, QByteArray>>& convertibleImageTargets()
{
    static const QList<std::pair<QString, QByteArray>> targets = [] {
        const QList<std::pair<QString, QByteArray>> all{
            {QStringLiteral("image/png"), "png"},
            {QStringLiteral("image/bmp"), "bmp"},
            {QStringLiteral("image/jpeg"), "jpeg"},
            {QStringLiteral("image/tiff"), "tiff"},
        };
        const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
        QList<std::pair<QString, QByteArray>> supported;
        for (const auto& target : all) {
            if (writable.contains(target.second))
                supported.append(target);
        }
        return supported;
    }();
    return targets;
}

QByteArray encode(const QByteArray& source, const QByteArray& format)
{
    QBuffer in;
    in.setData(source);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // JPEG has no transparency: the picture goes on white, as image viewers show it.
    if (format == "jpeg" && image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = opaque;
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, format);
    if (!writer.write(image))
        return {};
    return bytes;
}

}  // namespace

X11ImageConversions::X11ImageConversions(QByteArray source) : m_source(std::move(source)) {}

QStringList X11ImageConversions::targets()
{
    QStringList result;
    for (const auto& target : convertibleImageTargets())
        result.append(target.first);
    return result;
}

QByteArray X11ImageConversions::bytes(const QString& target)
{
    {
        const std::lock_guard lock(m_mutex);
        if (auto it = m_converted.constFind(target); it != m_converted.constEnd())
            return *it;
    }
    // Converted outside the lock: another thread asking meanwhile never waits for it, and at
    // worst converts the same picture once more.
    QByteArray converted;
    for (const auto& [name, format] : convertibleImageTargets()) {
        if (name == target)
            converted = encode(m_source, format);
    }
    const std::lock_guard lock(m_mutex);
    return *m_converted.insert(target, converted);
}

}  // namespace tessarine
