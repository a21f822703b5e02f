#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tesseract {
class TessBaseAPI;
}

namespace tessarine {

/// Tesseract itself, as the text recognition process runs it: the engine is set up for the
/// first page and kept for the next ones. One thread.
class TesseractPageReader final {
public:
    /// `dataPath` empty: Tesseract's own tessdata folder.
    TesseractPageReader(QString languages, QString dataPath);
    ~TesseractPageReader();
    TesseractPageReader(const TesseractPageReader&) = delete;
    TesseractPageReader& operator=(const TesseractPageReader&) = delete;

    enum class Outcome { lines, noText, failed, engineUnavailable };
    struct Result {
        Outcome outcome = Outcome::failed;
        QStringList lines;
    };

    /// Decodes `imageBytes` within TesseractTextRecognizer's limits and reads its lines in
    /// reading order. `imageBytes` is let go once decoded.
    Result read(QByteArray imageBytes);

    /// Transparent parts turn white, so that dark text on them stays readable.
    static QImage flattenedOnWhite(const QImage& image);

    /// A recognised line as it is handed out: trimmed, and without the spaces Tesseract puts
    /// between Chinese characters.
    static QString cleanedLine(const QString& line);

private:
    bool ensureEngine();

    const QString m_languages;
    const QString m_dataPath;
    std::unique_ptr<tesseract::TessBaseAPI> m_engine;
    bool m_engineFailed = false;
};

}  // namespace tessarine
