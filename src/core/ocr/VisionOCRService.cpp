#include "core/ocr/VisionOCRService.h"

namespace tessarine {

void VisionOCRService::recognizeText(TextRecognizer& recognizer, const QByteArray& imageData, QObject* context,
                                     Completion completion)
{
    recognizeText(
        recognizer, [imageData]() -> std::optional<QByteArray> { return imageData; }, context, std::move(completion));
}

void VisionOCRService::recognizeText(TextRecognizer& recognizer, TextRecognizer::ImageSource source, QObject* context,
                                     Completion completion)
{
    recognizer.recognizeLines(std::move(source), context,
                              [completion = std::move(completion)](std::optional<QStringList> lines) {
                                  if (completion)
                                      completion(joinedText(lines));
                              });
}

std::optional<QString> VisionOCRService::joinedText(const std::optional<QStringList>& lines)
{
    if (!lines)
        return std::nullopt;
    const QString text = lines->join(u'\n').trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace tessarine
