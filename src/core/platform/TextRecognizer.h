#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessarine {

/// Recognition of printed text (simplified Chinese, traditional Chinese, English) in images.
class TextRecognizer {
public:
    /// Receives the recognised lines in reading order, or none when nothing was recognised.
    using Completion = std::function<void(std::optional<QStringList> lines)>;

    TextRecognizer() = default;
    virtual ~TextRecognizer() = default;
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    /// Starts recognising `imageBytes` (PNG, JPEG, TIFF, GIF, WebP, …) off the main thread
    /// and returns at once. `completion` runs later on the main thread, with none for bytes
    /// that are no image, an image refused by its size, or a failed recognition. It never
    /// runs once `context` is destroyed. Call from the main thread.
    virtual void recognizeLines(const QByteArray& imageBytes, QObject* context,
                                Completion completion) = 0;
};

}  // namespace tessarine
