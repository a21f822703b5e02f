#include "app/brand/BrandAssetLoader.h"

#include "app/views/theme/SymbolGlyphs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace tessarine::BrandAssetLoader {

namespace {

const QString kLogoFileName = QStringLiteral("TessarineLogo.png");
const QString kDonationFolderName = QStringLiteral("Donation");
/// Pixel size the window icon is asked for when it stands in for the logo.
constexpr int kIconLogoPixels = 256;

/// The image at `path`, or none when the file is missing or holds no readable image.
std::optional<QImage> loadImage(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QImageReader reader(path);
    // Photos of a printed code often carry an orientation tag; honour it.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

struct QRcodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

QImage placeholderImage()
{
    constexpr qreal ratio = 2;
    const int pixels = qRound(generatedQRPoints * ratio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolGlyphs::paint(painter, QRectF(0, 0, pixels, pixels), "qrcode"_sym, QColor(60, 60, 67));
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

std::optional<QImage> appLogoImage(const QString& resourceFolder)
{
    if (auto logo = loadImage(QDir(resourceFolder).filePath(kLogoFileName)))
        return logo;
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return std::nullopt;
    const QImage image = icon.pixmap(kIconLogoPixels, kIconLogoPixels).toImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}

QString customDonationDirectory(const QString& dataFolder)
{
    // Without a data folder there is no custom folder, rather than one in the working directory.
    if (dataFolder.isEmpty())
        return {};
    const QString path = QDir(dataFolder).filePath(kDonationFolderName);
    // An existing folder counts as success; a failure shows later as a failed read or write.
    QDir().mkpath(path);
    return path;
}

QString customQRImagePath(DonationPaymentChannel channel, const QString& dataFolder)
{
    const QString folder = customDonationDirectory(dataFolder);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(resourceName(channel) + QStringLiteral(".png"));
}

QImage qrImage(DonationPaymentChannel channel, const QString& dataFolder, const QString& resourceFolder)
{
    const QString customPath = customQRImagePath(channel, dataFolder);
    if (auto custom = customPath.isEmpty() ? std::nullopt : loadImage(customPath))
        return *custom;
    const QDir resources(resourceFolder);
    for (const char* extension : {"png", "jpg", "jpeg"}) {
        const QString fileName = resourceName(channel) + QLatin1Char('.') + QLatin1StringView(extension);
        if (auto bundled = loadImage(resources.filePath(fileName)))
            return *bundled;
    }
    return generateVectorQR(fallbackQRContent(channel));
}

QImage generateVectorQR(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return placeholderImage();
    // Eight-bit mode carries the UTF-8 bytes unchanged; the version is the smallest that fits.
    const std::unique_ptr<QRcode, QRcodeDeleter> code(QRcode_encodeData(
        int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0)
        return placeholderImage();

    const int modules = code->width + 2 * generatedQRQuietModules;
    const int pixels = modules * generatedQRModulePixels;
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        for (int y = 0; y < code->width; ++y) {
            for (int x = 0; x < code->width; ++x) {
                // Bit 0 of each module byte is its colour: set is dark.
                if (code->data[y * code->width + x] & 1) {
                    painter.fillRect((x + generatedQRQuietModules) * generatedQRModulePixels,
                                     (y + generatedQRQuietModules) * generatedQRModulePixels, generatedQRModulePixels,
                                     generatedQRModulePixels, Qt::black);
                }
            }
        }
    }
    image.setDevicePixelRatio(qreal(pixels) / generatedQRPoints);
    return image;
}

}  // namespace tessarine::BrandAssetLoader
