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
    /// Gives the image's bytes when its turn comes, on the recognizer's thread; none when the
    /// image is gone by then.
    using ImageSource = std::function<std::optional<QByteArray>()>;

    TextRecognizer() = default;
    virtual ~TextRecognizer() = default;
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    /// Queues an image (PNG, JPEG, TIFF, GIF, WebP, …) behind the earlier ones and returns at
    /// once. Its bytes are asked of `source` only when its turn comes, off the main thread, and
    /// let go once read, so that waiting requests hold no image. `completion` runs later on
    /// the main thread, with none for a source that gives nothing, bytes that are no image, an
    /// image refused by its size, or a failed recognition. It never runs once `context` is
    /// destroyed. Call from the main thread.
    virtual void recognizeLines(ImageSource source, QObject* context, Completion completion) = 0;

    /// The same for bytes at hand.
    void recognizeLines(const QByteArray& imageBytes, QObject* context, Completion completion)
    {
        recognizeLines([imageBytes]() -> std::optional<QByteArray> { return imageBytes; }, context,
                       std::move(completion));
    }
};

}  // namespace tessarine
