#include "platform/desktop/TesseractTextRecognizer.h"

#include "core/capture/ImageDecoder.h"

// The image limits, shared by the program and its text recognition process.

namespace tessarine {

bool TesseractTextRecognizer::announcesAcceptedSize(const QByteArray& imageBytes)
{
    // An image that does not announce its size is not decoded at all.
    const std::optional<ImageDecoder::Header> header = ImageDecoder::readHeader(imageBytes);
    return header && header->size.width() <= maxImageSide && header->size.height() <= maxImageSide
        && ImageDecoder::fitsPixelCap(header->size, maxImagePixels);
}

QImage TesseractTextRecognizer::decodeImage(const QByteArray& imageBytes)
{
    // The header's size decides before any pixel is decoded.
    if (!announcesAcceptedSize(imageBytes))
        return {};
    return ImageDecoder::decode(imageBytes, maxImagePixels).image;
}

}  // namespace tessarine
