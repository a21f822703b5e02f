#pragma once

#include "core/platform/TextRecognizer.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tessarine {

/// Recognised text of a captured image, for the item's search text.
class VisionOCRService final {
public:
    using Completion = std::function<void(std::optional<QString> text)>;

    VisionOCRService() = delete;

    /// Starts recognition off the main thread and returns at once. `completion` runs later
    /// on the main thread with the lines joined by line feeds and trimmed, or none when the
    /// bytes are no image or hold no text. It never runs once `context` is destroyed.
    static void recognizeText(TextRecognizer& recognizer, const QByteArray& imageData, QObject* context,
                              Completion completion);
    /// The same for an image read from `source` only when its turn comes.
    static void recognizeText(TextRecognizer& recognizer, TextRecognizer::ImageSource source, QObject* context,
                              Completion completion);

    /// Lines joined by "\n", trimmed at both ends; none when nothing is left.
    static std::optional<QString> joinedText(const std::optional<QStringList>& lines);
};

}  // namespace tessarine
