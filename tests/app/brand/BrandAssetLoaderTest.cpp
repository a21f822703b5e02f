#include "app/brand/BrandAssetLoader.h"
#include "support/PrintTo.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qrencode.h>

#include <memory>

namespace tessarine {
namespace {

/// The rows of modules a QR code of `text` has at `level`, dark as true.
std::vector<std::vector<bool>> referenceModules(const QByteArray& text, QRecLevel level)
{
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0, level),
        QRcode_free);
    std::vector<std::vector<bool>> rows;
    if (!code)
        return rows;
    for (int y = 0; y < code->width; ++y) {
        rows.emplace_back();
        for (int x = 0; x < code->width; ++x)
            rows.back().push_back(code->data[y * code->width + x] & 1);
    }
    return rows;
}

/// Reads the modules back from a generated image by sampling each module's centre.
std::vector<std::vector<bool>> modulesOf(const QImage& image, int width)
{
    const int quiet = BrandAssetLoader::generatedQRQuietModules;
    const qreal pitch = qreal(image.width()) / (width + 2 * quiet);
    std::vector<std::vector<bool>> rows;
    for (int y = 0; y < width; ++y) {
        rows.emplace_back();
        for (int x = 0; x < width; ++x) {
            const QColor pixel = image.pixelColor(int((x + quiet + 0.5) * pitch), int((y + quiet + 0.5) * pitch));
            rows.back().push_back(qGray(pixel.rgb()) < 128);
        }
    }
    return rows;
}

class BrandAssets : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString dataFolder() const { return m_dir.filePath(QStringLiteral("Tessarine")); }
    QString resourceFolder() const { return m_dir.filePath(QStringLiteral("resources")); }
    QString donationFolder() const { return dataFolder() + QStringLiteral("/Donation"); }

    /// A plain image of `colour` and `size` pixels written to `path` in `format`.
    static void writeImage(const QString& path, const QColor& colour, int size, const char* format)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, format)) << path.toStdString();
    }

    static void writeText(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QImage qr(DonationPaymentChannel channel) const
    {
        return BrandAssetLoader::qrImage(channel, dataFolder(), resourceFolder());
    }

    QTemporaryDir m_dir;
};

// Each source is told apart by the size of its image.
constexpr int kCustomSize = 31;
constexpr int kPngSize = 41;
constexpr int kJpgSize = 51;
constexpr int kJpegSize = 61;

struct SourceCase {
    const char* name;
    DonationPaymentChannel channel;
    bool custom;
    bool png;
    bool jpg;
    bool jpeg;
    int expectedSize;  // 0: a generated code
    friend void PrintTo(const SourceCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const SourceCase kSourceCases[] = {
    {"CustomOnly", DonationPaymentChannel::wechat, true, false, false, false, kCustomSize},
    {"CustomBeatsEveryResource", DonationPaymentChannel::alipay, true, true, true, true, kCustomSize},
    {"PngResourceWithoutCustom", DonationPaymentChannel::alipay, false, true, false, false, kPngSize},
    {"PngBeatsJpg", DonationPaymentChannel::wechat, false, true, true, true, kPngSize},
    {"JpgWithoutPng", DonationPaymentChannel::wechat, false, false, true, true, kJpgSize},
    {"JpegLast", DonationPaymentChannel::alipay, false, false, false, true, kJpegSize},
    {"NothingGeneratesACode", DonationPaymentChannel::wechat, false, false, false, false, 0},
};

class QRImageSources : public BrandAssets, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(QRImageSources, FirstSourceThatLoadsWins)
{
    const SourceCase& c = GetParam();
    const QString base = resourceName(c.channel);
    if (c.custom)
        writeImage(donationFolder() + QLatin1Char('/') + base + QStringLiteral(".png"), Qt::red, kCustomSize, "PNG");
    if (c.png)
        writeImage(resourceFolder() + QLatin1Char('/') + base + QStringLiteral(".png"), Qt::green, kPngSize, "PNG");
    if (c.jpg)
        writeImage(resourceFolder() + QLatin1Char('/') + base + QStringLiteral(".jpg"), Qt::blue, kJpgSize, "JPG");
    if (c.jpeg)
        writeImage(resourceFolder() + QLatin1Char('/') + base + QStringLiteral(".jpeg"), Qt::cyan, kJpegSize, "JPG");

    const QImage image = qr(c.channel);
    ASSERT_FALSE(image.isNull());
    if (c.expectedSize) {
        EXPECT_EQ(image.width(), c.expectedSize);
    } else {
        EXPECT_EQ(image, BrandAssetLoader::generateVectorQR(fallbackQRContent(c.channel)));
    }
    // The other channel has no files of its own and falls through to its generated code.
    const DonationPaymentChannel other =
        c.channel == DonationPaymentChannel::wechat ? DonationPaymentChannel::alipay : DonationPaymentChannel::wechat;
    EXPECT_EQ(qr(other), BrandAssetLoader::generateVectorQR(fallbackQRContent(other)));
}

INSTANTIATE_TEST_SUITE_P(All, QRImageSources, ::testing::ValuesIn(kSourceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrandAssets, WithoutAnyFileBothChannelsShowDifferentCodesAndTheFolderExistsAfterwards)
{
    ASSERT_FALSE(QFileInfo::exists(donationFolder()));
    const QImage wechat = qr(DonationPaymentChannel::wechat);
    const QImage alipay = qr(DonationPaymentChannel::alipay);
    EXPECT_NE(wechat, alipay);
    EXPECT_EQ(wechat, BrandAssetLoader::generateVectorQR(QStringLiteral("https://tessarine.invalid/donate/wechat")));
    EXPECT_EQ(alipay, BrandAssetLoader::generateVectorQR(QStringLiteral("https://tessarine.invalid/donate/alipay")));
    EXPECT_TRUE(QFileInfo(donationFolder()).isDir());
}

TEST_F(BrandAssets, UnreadableFilesAreSkippedForTheNextSource)
{
    writeText(donationFolder() + QStringLiteral("/wechat_qr.png"), "not an image at all");
    writeText(resourceFolder() + QStringLiteral("/wechat_qr.png"), QByteArray("\x89PNG\r\n\x1a\n broken", 16));
    writeImage(resourceFolder() + QStringLiteral("/wechat_qr.jpeg"), Qt::cyan, kJpegSize, "JPG");
    EXPECT_EQ(qr(DonationPaymentChannel::wechat).width(), kJpegSize);
}

TEST_F(BrandAssets, ACustomFileDeletedByHandBringsTheResourceBack)
{
    const QString custom = donationFolder() + QStringLiteral("/alipay_qr.png");
    writeImage(custom, Qt::red, kCustomSize, "PNG");
    writeImage(resourceFolder() + QStringLiteral("/alipay_qr.png"), Qt::green, kPngSize, "PNG");
    EXPECT_EQ(qr(DonationPaymentChannel::alipay).width(), kCustomSize);
    ASSERT_TRUE(QFile::remove(custom));
    EXPECT_EQ(qr(DonationPaymentChannel::alipay).width(), kPngSize);
}

TEST_F(BrandAssets, TheCustomFolderIsTheDonationFolderBesideTheHistory)
{
    const QString folder = BrandAssetLoader::customDonationDirectory(dataFolder());
    EXPECT_EQ(QDir(folder).absolutePath(), QDir(donationFolder()).absolutePath());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // An existing folder is fine too.
    EXPECT_EQ(BrandAssetLoader::customDonationDirectory(dataFolder()), folder);
    EXPECT_EQ(BrandAssetLoader::customQRImagePath(DonationPaymentChannel::alipay, dataFolder()),
              QDir(folder).filePath(QStringLiteral("alipay_qr.png")));
}

TEST_F(BrandAssets, WithoutADataFolderNothingIsCreatedInTheWorkingDirectory)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    writeImage(resourceFolder() + QStringLiteral("/wechat_qr.png"), Qt::green, kPngSize, "PNG");
    EXPECT_EQ(BrandAssetLoader::customDonationDirectory(QString()), QString());
    EXPECT_EQ(BrandAssetLoader::customQRImagePath(DonationPaymentChannel::wechat, QString()), QString());
    EXPECT_EQ(BrandAssetLoader::qrImage(DonationPaymentChannel::wechat, QString(), resourceFolder()).width(), kPngSize);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("Donation"))));
    QDir::setCurrent(previous);
}

TEST(GeneratedQRCode, IsASquareDrawnAt220PointsWithTheModulesOfLevelM)
{
    const QByteArray text = "https://tessarine.invalid/donate/wechat";
    const QImage image = BrandAssetLoader::generateVectorQR(QString::fromUtf8(text));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(220, 220));

    const auto expected = referenceModules(text, QR_ECLEVEL_M);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(image.width(),
              int(expected.size() + 2 * BrandAssetLoader::generatedQRQuietModules)
                  * BrandAssetLoader::generatedQRModulePixels);
    EXPECT_EQ(modulesOf(image, int(expected.size())), expected);
    // Another correction level lays out other modules: the level is really M.
    const auto low = referenceModules(text, QR_ECLEVEL_L);
    if (low.size() == expected.size()) {
        EXPECT_NE(modulesOf(image, int(low.size())), low);
    }

    // The quiet zone around the code is white.
    for (int i = 0; i < image.width(); i += 7) {
        EXPECT_EQ(image.pixelColor(i, 0), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(0, i), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(i, image.height() - 1), QColor(Qt::white));
    }
}

TEST(GeneratedQRCode, CarriesChineseTextAsUtf8)
{
    const QString text = QStringLiteral("赞赏 Tessarine ☕");
    const QImage image = BrandAssetLoader::generateVectorQR(text);
    const auto expected = referenceModules(text.toUtf8(), QR_ECLEVEL_M);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(modulesOf(image, int(expected.size())), expected);
}

TEST(GeneratedQRCode, TextThatCannotBeEncodedGivesThePlaceholder)
{
    for (const QString& text : {QString(), QString(4000, QLatin1Char('x'))}) {
        SCOPED_TRACE(text.size());
        const QImage image = BrandAssetLoader::generateVectorQR(text);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(220, 220));
        // The placeholder is a glyph on a clear ground, not a code on white.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}

TEST_F(BrandAssets, LogoComesFromTheResourcesThenTheWindowIcon)
{
    const QIcon savedIcon = QGuiApplication::windowIcon();
    QGuiApplication::setWindowIcon(QIcon());
    EXPECT_EQ(BrandAssetLoader::appLogoImage(resourceFolder()), std::nullopt) << "no logo and no icon";

    QPixmap iconPixmap(64, 64);
    iconPixmap.fill(Qt::magenta);
    QGuiApplication::setWindowIcon(QIcon(iconPixmap));
    auto logo = BrandAssetLoader::appLogoImage(resourceFolder());
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->pixelColor(logo->width() / 2, logo->height() / 2), QColor(Qt::magenta));

    writeImage(resourceFolder() + QStringLiteral("/TessarineLogo.png"), Qt::darkGreen, 48, "PNG");
    logo = BrandAssetLoader::appLogoImage(resourceFolder());
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(48, 48));
    EXPECT_EQ(logo->pixelColor(10, 10), QColor(Qt::darkGreen));

    QGuiApplication::setWindowIcon(savedIcon);
}

}  // namespace
}  // namespace tessarine
