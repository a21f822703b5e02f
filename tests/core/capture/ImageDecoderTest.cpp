#include "core/capture/ImageDecoder.h"
#include "core/capture/PasteboardExtractor.h"
#include "core/storage/BlobStore.h"
#include "core/storage/PayloadPropertyList.h"
#include "platform/fake/FakePasteboard.h"
#include "support/GeneratedImages.h"
#include "support/PrintTo.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kCap = ImageDecoder::maxDecodedPixels;

QByteArray greyJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(140);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Real image files around the pixel caps, made when a test runs (not at start-up: every
// test process would pay for all of them). PNG decodes at about half the speed of JPEG
// (scaled while decoding) and GIF, and has the lower thumbnail cap.
struct SizeCase {
    const char* name;
    QByteArray (*make)();
    QString type;
    QByteArray format;
    QSize size;
    bool withinThumbnailCap;
    bool withinDecodingCap;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const SizeCase kSizeCases[] = {
    {"SmallPng", [] { return test::solidPng(300, 200); }, PasteboardType::png, "png", {300, 200}, true, true},
    {"PngAtItsThumbnailCap",
     [] { return test::solidPng(5000, 4000); },
     PasteboardType::png,
     "png",
     {5000, 4000},
     true,
     true},
    {"PngOneRowOverItsThumbnailCap",
     [] { return test::solidPng(5000, 4001); },
     PasteboardType::png,
     "png",
     {5000, 4001},
     false,
     true},
    {"PngAtTheDecodingCap",
     [] { return test::solidPng(8000, 5000); },
     PasteboardType::png,
     "png",
     {8000, 5000},
     false,
     true},
    {"Png16384x8192",
     [] { return test::solidPng(16384, 8192); },
     PasteboardType::png,
     "png",
     {16384, 8192},
     false,
     false},
    {"JpegAtTheCap", [] { return greyJpeg(8000, 5000); }, PasteboardType::jpeg, "jpeg", {8000, 5000}, true, true},
    {"JpegOneRowOverTheCap",
     [] { return greyJpeg(8000, 5001); },
     PasteboardType::jpeg,
     "jpeg",
     {8000, 5001},
     false,
     false},
    // Decoded whole: more than the image readers' default allocation limit of 128 MB.
    {"GifAtTheCap", [] { return test::tinyGif(8000, 5000); }, PasteboardType::gif, "gif", {8000, 5000}, true, true},
    {"GifOneRowOverTheCap",
     [] { return test::tinyGif(8000, 5001); },
     PasteboardType::gif,
     "gif",
     {8000, 5001},
     false,
     false},
    {"Gif32272x1036", [] { return test::tinyGif(32272, 1036); }, PasteboardType::gif, "gif", {32272, 1036}, true, true},
    {"GifOfTheLargestSize",
     [] { return test::tinyGif(65535, 65535); },
     PasteboardType::gif,
     "gif",
     {65535, 65535},
     false,
     false},
};

class ImageAroundTheCap : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageAroundTheCap, HeaderAloneTellsTheSizeAndFormat)
{
    const SizeCase& c = GetParam();
    const std::optional<ImageDecoder::Header> header = ImageDecoder::readHeader(c.make());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->size, c.size);
    EXPECT_EQ(header->format, c.format);
    EXPECT_EQ(ImageDecoder::fitsPixelCap(c.size, kCap), c.withinDecodingCap);
    EXPECT_EQ(ImageDecoder::fitsPixelCap(c.size, ImageDecoder::thumbnailPixelCap(c.format)), c.withinThumbnailCap);
}

QSize fittedSize(QSize size, int side)
{
    return size.scaled(side, side, Qt::KeepAspectRatio).boundedTo(size).expandedTo(QSize(1, 1));
}

TEST_P(ImageAroundTheCap, DecodesWithinTheCapAndRefusesAboveItUndecoded)
{
    const SizeCase& c = GetParam();
    const ImageDecoder::Decoded decoded = ImageDecoder::decode(c.make(), kCap, 360);
    EXPECT_EQ(decoded.announcedSize, c.size);
    if (c.withinDecodingCap) {
        EXPECT_EQ(decoded.outcome, ImageDecoder::Outcome::decoded);
        EXPECT_EQ(decoded.image.size(), fittedSize(c.size, 360));
    } else {
        EXPECT_EQ(decoded.outcome, ImageDecoder::Outcome::tooLarge);
        EXPECT_TRUE(decoded.image.isNull());
    }
}

TEST_P(ImageAroundTheCap, ThumbnailDecodingHasTheFormatsCap)
{
    const SizeCase& c = GetParam();
    const ImageDecoder::Decoded decoded = ImageDecoder::decodeThumbnail(c.make(), 360);
    EXPECT_EQ(decoded.announcedSize, c.size);
    EXPECT_EQ(decoded.outcome, c.withinThumbnailCap ? ImageDecoder::Outcome::decoded : ImageDecoder::Outcome::tooLarge);
    if (c.withinThumbnailCap)
        EXPECT_EQ(decoded.image.size(), fittedSize(c.size, 360));
    else
        EXPECT_TRUE(decoded.image.isNull());
}

TEST_P(ImageAroundTheCap, ThumbnailOnlyWithinTheCap)
{
    const SizeCase& c = GetParam();
    const auto thumbnail = PasteboardExtractor::makeThumbnailAndSize(c.make(), PasteboardExtractor::thumbnailPixelSize);
    ASSERT_EQ(thumbnail.has_value(), c.withinThumbnailCap);
    if (thumbnail) {
        EXPECT_EQ(thumbnail->width, c.size.width());
        EXPECT_EQ(thumbnail->height, c.size.height());
        const QImage decoded = QImage::fromData(thumbnail->pngData, "PNG");
        EXPECT_EQ(std::max(decoded.width(), decoded.height()),
                  std::min(std::max(c.size.width(), c.size.height()), PasteboardExtractor::thumbnailPixelSize));
    }
}

// The copy itself is kept whatever its size: stored for pasting and handed to recognition;
// the size comes from the header when the image is too large for a thumbnail.
TEST_P(ImageAroundTheCap, CaptureKeepsTheImageAndItsSize)
{
    const SizeCase& c = GetParam();
    const QByteArray bytes = c.make();
    QTemporaryDir blobs;
    BlobStore blobStore(blobs.path());
    FakePasteboard pasteboard;
    pasteboard.simulateCopy({{{c.type, bytes}}});
    const auto package = PasteboardExtractor::extract(pasteboard, std::nullopt, blobStore,
                                                      PasteboardExtractor::inlinePayloadThresholdBytes, true,
                                                      QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(package.has_value());
    const ClipboardItemRecord& record = package->record;
    EXPECT_EQ(record.kind, ClipboardItemKind::image);
    EXPECT_EQ(record.thumbnailPNG.has_value(), c.withinThumbnailCap);
    EXPECT_EQ(record.imageWidth, std::optional<qint64>(c.size.width()));
    EXPECT_EQ(record.imageHeight, std::optional<qint64>(c.size.height()));
    EXPECT_EQ(record.textPreview, u"图片 %1 × %2"_s.arg(c.size.width()).arg(c.size.height()));
    EXPECT_EQ(package->rawImageDataForOCR, std::optional<QByteArray>(bytes));
    const QByteArray stored = package->externalBlobData ? package->externalBlobData->toByteArray()
                                                        : record.inlinePayload.value_or(QByteArray());
    const StoredPasteboardPayload payload = decodePayloadPropertyList(stored);
    ASSERT_EQ(payload.items.size(), 1);
    EXPECT_EQ(payload.items.first().representations.value(c.type), bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageAroundTheCap, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    QByteArray (*make)();
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

const RefusedCase kUndecodable[] = {
    {"Empty", [] { return QByteArray(); }},
    {"NotAnImage", [] { return QByteArray("no picture in here"); }},
    {"GifWithoutItsScreen", [] { return test::tinyGif(300, 200).left(8); }},
    {"PngCutAfterItsHeader", [] { return test::solidPng(300, 200).left(40); }},
};

class ImageThatDoesNotDecode : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ImageThatDoesNotDecode, IsUndecodableAndGetsNoSize)
{
    const QByteArray bytes = GetParam().make();
    EXPECT_EQ(ImageDecoder::decode(bytes).outcome, ImageDecoder::Outcome::undecodable);
    if (bytes.isEmpty())
        return;  // nothing to copy
    QTemporaryDir blobs;
    BlobStore blobStore(blobs.path());
    FakePasteboard pasteboard;
    pasteboard.simulateCopy({{{PasteboardType::png, bytes}}});
    const auto package = PasteboardExtractor::extract(pasteboard, std::nullopt, blobStore,
                                                      PasteboardExtractor::inlinePayloadThresholdBytes, true,
                                                      QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(package.has_value());
    EXPECT_FALSE(package->record.thumbnailPNG.has_value());
    EXPECT_FALSE(package->record.imageWidth.has_value());
    EXPECT_EQ(package->record.textPreview, u"图片"_s);
    EXPECT_TRUE(package->rawImageDataForOCR.has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, ImageThatDoesNotDecode, ::testing::ValuesIn(kUndecodable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageDecoderLimit, ReadersMayAllocateOneImageAtTheCapAndLittleMore)
{
    ImageDecoder::decode(test::solidPng(2, 2));
    EXPECT_EQ(QImageReader::allocationLimit(), ImageDecoder::allocationLimitMiB);
    const qint64 limitBytes = qint64(ImageDecoder::allocationLimitMiB) * 1024 * 1024;
    EXPECT_GE(limitBytes, kCap * 4);
    EXPECT_LT(limitBytes, kCap * 4 + 1024 * 1024);
}

TEST(ImageDecoderScaling, ScalesToTheLongestSideAndReportsTheHeaderSize)
{
    const ImageDecoder::Decoded decoded = ImageDecoder::decode(test::solidPng(800, 400), kCap, 200);
    EXPECT_EQ(decoded.announcedSize, QSize(800, 400));
    EXPECT_EQ(decoded.image.size(), QSize(200, 100));
    EXPECT_EQ(decoded.image.pixel(100, 50), 0xFF2060A0u);
}

}  // namespace
