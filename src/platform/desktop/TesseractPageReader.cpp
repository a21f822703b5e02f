#include "platform/desktop/TesseractPageReader.h"

#include "platform/desktop/TesseractTextRecognizer.h"

#include <QPainter>
#include <QRegularExpression>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <malloc.h>

namespace tessarine {

namespace {

// Tesseract puts a space between Chinese characters it reads one by one; Chinese
// text has none between characters.
const QRegularExpression& spaceBetweenHan()
{
    static const QRegularExpression re(QStringLiteral("(?<=[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}])"
                                                      "[ \\t]+"
                                                      "(?=[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}])"));
    return re;
}

}  // namespace

TesseractPageReader::TesseractPageReader(QString languages, QString dataPath)
    : m_languages(std::move(languages)), m_dataPath(std::move(dataPath))
{}

TesseractPageReader::~TesseractPageReader()
{
    if (m_engine)
        m_engine->End();
}

QImage TesseractPageReader::flattenedOnWhite(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    // Transparent screenshots would otherwise turn black behind dark text.
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

QString TesseractPageReader::cleanedLine(const QString& line)
{
    QString cleaned = line.trimmed();
    cleaned.replace(spaceBetweenHan(), QString());
    return cleaned;
}

bool TesseractPageReader::ensureEngine()
{
    if (m_engine)
        return true;
    if (m_engineFailed)
        return false;
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    const QByteArray path = m_dataPath.toLocal8Bit();
    const QByteArray languages = m_languages.toUtf8();
    // Keep the engine's diagnostics out of the program's output.
    engine->SetVariable("debug_file", "/dev/null");
    if (engine->Init(path.isEmpty() ? nullptr : path.constData(), languages.constData(), tesseract::OEM_DEFAULT) != 0) {
        m_engineFailed = true;
        return false;
    }
    // Init succeeds with whatever subset of the languages it found; demand all of them.
    std::vector<std::string> loaded;
    engine->GetLoadedLanguagesAsVector(&loaded);
    for (const QString& wanted : m_languages.split(u'+', Qt::SkipEmptyParts)) {
        if (std::find(loaded.begin(), loaded.end(), wanted.toStdString()) == loaded.end()) {
            m_engineFailed = true;
            return false;
        }
    }
    engine->SetVariable("preserve_interword_spaces", "1");
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    m_engine = std::move(engine);
    return true;
}

TesseractPageReader::Result TesseractPageReader::read(QByteArray imageBytes)
{
    QImage image;
    {
        // The bytes and the decoded image go as soon as the flat copy exists: a large page
        // would otherwise be held two or three times through recognition.
        const QImage decoded = TesseractTextRecognizer::decodeImage(imageBytes);
        imageBytes = QByteArray();
        if (decoded.isNull())
            return {Outcome::failed, {}};
        if (!ensureEngine())
            return {Outcome::engineUnavailable, {}};
        image = flattenedOnWhite(decoded);
    }
    m_engine->SetImage(image.constBits(), image.width(), image.height(), 3, static_cast<int>(image.bytesPerLine()));
    m_engine->SetSourceResolution(96);
    if (m_engine->Recognize(nullptr) != 0) {
        m_engine->Clear();
        return {Outcome::failed, {}};
    }
    QStringList lines;
    std::unique_ptr<tesseract::ResultIterator> it(m_engine->GetIterator());
    if (it) {
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            const QString line = cleanedLine(QString::fromUtf8(text.get()));
            if (!line.isEmpty())
                lines.append(line);
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    m_engine->Clear();
    image = QImage();
    // What this page needed beyond the engine goes back at once.
    malloc_trim(0);
    if (lines.isEmpty())
        return {Outcome::noText, {}};
    return {Outcome::lines, std::move(lines)};
}

}  // namespace tessarine
