#pragma once

#include "core/platform/TextRecognizer.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <memory>

namespace tessarine {

/// Text recognition with Tesseract, driven from one worker thread of its own. Requests run one
/// after the other; each image is read from its source only when its turn comes, so one image
/// at a time is held. The engine runs in a process of its own (`programFileName`), so that its
/// memory is not the program's and a crash on a hostile image loses one answer, not the
/// program. The process is started for the first request and kept while the queue has work;
/// once the queue has stayed empty for `engineIdleRelease` (by default: as soon as it is
/// empty) it is ended, and the next request starts a fresh one.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    /// "chi_sim+chi_tra+eng": simplified Chinese, traditional Chinese, English, in this order.
    static const QString defaultLanguages;

    /// How long the engine stays loaded after the last request by default.
    static constexpr std::chrono::milliseconds defaultEngineIdleRelease{0};

    /// The recognition process's file, looked for beside the running program.
    static const QString programFileName;

    /// `dataPath` empty: Tesseract's own tessdata folder. `program` empty: `programFileName`
    /// in the running program's folder. Main thread, with the application object made.
    explicit TesseractTextRecognizer(QString languages = defaultLanguages, QString dataPath = {},
                                     std::chrono::milliseconds engineIdleRelease = defaultEngineIdleRelease,
                                     QString program = {});
    /// Ends the recognition process, also in the middle of a page; pending requests are
    /// dropped unanswered.
    ~TesseractTextRecognizer() override;

    using TextRecognizer::recognizeLines;
    void recognizeLines(ImageSource source, QObject* context, Completion completion) override;

    /// Decodes `imageBytes`, refusing an image whose header announces more than
    /// `maxImageSide` pixels on a side or `maxImagePixels` in all before anything is
    /// decoded. Null for no image or a refused one. Any thread.
    static QImage decodeImage(const QByteArray& imageBytes);
    /// Whether the header of `imageBytes` announces a size decodeImage() accepts; no pixel is
    /// decoded. Any thread.
    static bool announcesAcceptedSize(const QByteArray& imageBytes);

    static constexpr int maxImageSide = 32768;
    /// Recognition holds about 10 bytes a pixel at its peak and takes seconds past this
    /// size (a 6000 × 4000 photo, two 4K screens side by side); larger images are skipped.
    static constexpr qint64 maxImagePixels = 24'000'000;

    /// Whether the engine (its language models) is loaded now: its process runs. Any thread.
    bool isEngineLoaded() const;
    /// The recognition process's id while it runs, else 0. Any thread.
    qint64 engineProcessId() const;

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace tessarine
