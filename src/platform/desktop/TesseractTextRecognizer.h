#pragma once

#include "core/platform/TextRecognizer.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <memory>

namespace tessarine {

/// Text recognition with Tesseract on one worker thread of its own. Requests run one after
/// the other; each image is read from its source and decoded only when its turn comes, so one
/// image at a time is held. The engine is set up for the first request and kept while the
/// queue has work; once it has stayed empty for `engineIdleRelease` (by default: as soon as it
/// is empty) the engine is released and its memory returned to the system.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    /// "chi_sim+chi_tra+eng": simplified Chinese, traditional Chinese, English, in this order.
    static const QString defaultLanguages;

    /// How long the engine stays loaded after the last request by default.
    static constexpr std::chrono::milliseconds defaultEngineIdleRelease{0};

    /// `dataPath` empty: Tesseract's own tessdata folder.
    explicit TesseractTextRecognizer(QString languages = defaultLanguages, QString dataPath = {},
                                     std::chrono::milliseconds engineIdleRelease = defaultEngineIdleRelease);
    /// Waits for a running recognition to end; pending requests are dropped unanswered.
    ~TesseractTextRecognizer() override;

    using TextRecognizer::recognizeLines;
    void recognizeLines(ImageSource source, QObject* context, Completion completion) override;

    /// Decodes `imageBytes`, refusing an image whose header announces more than
    /// `maxImageSide` pixels on a side or `maxImagePixels` in all before anything is
    /// decoded. Null for no image or a refused one. Any thread.
    static QImage decodeImage(const QByteArray& imageBytes);

    static constexpr int maxImageSide = 32768;
    /// Recognition holds about 10 bytes a pixel at its peak and takes seconds past this
    /// size (a 6000 × 4000 photo, two 4K screens side by side); larger images are skipped.
    static constexpr qint64 maxImagePixels = 24'000'000;

    /// Whether the engine (its language models) is loaded now. Any thread.
    bool isEngineLoaded() const;

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace tessarine
