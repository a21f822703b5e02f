#include "platform/desktop/TesseractTextRecognizer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

#include <omp.h>
#include <sys/resource.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tessarine {

const QString TesseractTextRecognizer::defaultLanguages = QStringLiteral("chi_sim+chi_tra+eng");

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

QImage flattenedOnWhite(const QImage& image)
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

}  // namespace

class TesseractTextRecognizer::Worker final {
public:
    Worker(QString languages, QString dataPath)
        : m_languages(std::move(languages))
        , m_dataPath(std::move(dataPath))
        , m_thread([this] { run(); })
    {
    }

    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_jobs.clear();
        }
        m_wake.notify_one();
        m_thread.join();
        // Answers already posted to m_receiver die with it, unanswered.
    }

    void submit(const QByteArray& bytes, QObject* context, Completion completion)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(Job{bytes, QPointer<QObject>(context), context != nullptr,
                                 std::move(completion)});
        }
        m_wake.notify_one();
    }

private:
    struct Job {
        QByteArray bytes;
        QPointer<QObject> context;
        bool hasContext = false;
        Completion completion;
    };

    void run()
    {
        // Recognition runs in the background while the user works: one core, lower
        // priority. Tesseract's OpenMP teams also slow down badly on a busy machine;
        // no active level keeps every parallel region of this thread on this thread.
        omp_set_max_active_levels(0);
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping)
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            std::optional<QStringList> lines = recognize(job.bytes);
            // The context pointer is only read on the main thread, where it lives.
            QMetaObject::invokeMethod(
                &m_receiver,
                [job = std::move(job), lines = std::move(lines)]() {
                    if (job.hasContext && !job.context)
                        return;
                    if (job.completion)
                        job.completion(lines);
                },
                Qt::QueuedConnection);
        }
    }

    bool ensureEngine()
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
        if (engine->Init(path.isEmpty() ? nullptr : path.constData(), languages.constData(),
                         tesseract::OEM_DEFAULT)
            != 0) {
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

    std::optional<QStringList> recognize(const QByteArray& bytes)
    {
        const QImage decoded = decodeImage(bytes);
        if (decoded.isNull() || !ensureEngine())
            return std::nullopt;
        const QImage image = flattenedOnWhite(decoded);
        m_engine->SetImage(image.constBits(), image.width(), image.height(), 3,
                           static_cast<int>(image.bytesPerLine()));
        m_engine->SetSourceResolution(96);
        if (m_engine->Recognize(nullptr) != 0) {
            m_engine->Clear();
            return std::nullopt;
        }
        QStringList lines;
        std::unique_ptr<tesseract::ResultIterator> it(m_engine->GetIterator());
        if (it) {
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!text)
                    continue;
                QString line = QString::fromUtf8(text.get()).trimmed();
                line.replace(spaceBetweenHan(), QString());
                if (!line.isEmpty())
                    lines.append(line);
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
        m_engine->Clear();
        if (lines.isEmpty())
            return std::nullopt;
        return lines;
    }

    const QString m_languages;
    const QString m_dataPath;
    QObject m_receiver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::unique_ptr<tesseract::TessBaseAPI> m_engine;
    bool m_engineFailed = false;
    std::thread m_thread;
};

TesseractTextRecognizer::TesseractTextRecognizer(QString languages, QString dataPath)
    : m_worker(std::make_unique<Worker>(std::move(languages), std::move(dataPath)))
{
}

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

void TesseractTextRecognizer::recognizeLines(const QByteArray& imageBytes, QObject* context,
                                             Completion completion)
{
    m_worker->submit(imageBytes, context, std::move(completion));
}

QImage TesseractTextRecognizer::decodeImage(const QByteArray& imageBytes)
{
    if (imageBytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(imageBytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    // The header's size decides before any pixel is decoded; an image that does not
    // announce its size is not decoded at all.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > maxImageSide
        || size.height() > maxImageSide
        || qint64(size.width()) * qint64(size.height()) > maxImagePixels)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

}  // namespace tessarine
