#include "platform/desktop/TesseractTextRecognizer.h"

#include "core/capture/ImageDecoder.h"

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

#include <atomic>
#include <malloc.h>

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
    Worker(QString languages, QString dataPath, std::chrono::milliseconds engineIdleRelease)
        : m_languages(std::move(languages)),
          m_dataPath(std::move(dataPath)),
          m_engineIdleRelease(engineIdleRelease),
          m_thread([this] { run(); })
    {}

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

    void submit(ImageSource source, QObject* context, Completion completion)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(
                Job{std::move(source), QPointer<QObject>(context), context != nullptr, std::move(completion)});
        }
        m_wake.notify_one();
    }

    bool isEngineLoaded() const { return m_engineLoaded; }

private:
    struct Job {
        ImageSource source;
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
                const auto due = [this] { return m_stopping || !m_jobs.empty(); };
                if (m_engine && !m_wake.wait_for(lock, m_engineIdleRelease, due)) {
                    // Idle: the language models and the buffers of the last page go back
                    // to the system; the next request loads the engine again.
                    lock.unlock();
                    releaseEngine();
                    lock.lock();
                }
                m_wake.wait(lock, due);
                if (m_stopping)
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            std::optional<QStringList> lines = recognize(job.source);
            job.source = nullptr;
            // What this page needed beyond the engine goes back at once.
            malloc_trim(0);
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

    void releaseEngine()
    {
        if (!m_engine)
            return;
        m_engine->End();
        m_engine.reset();
        m_engineLoaded = false;
        // The dictionaries outlive the engine in a library-wide cache unless cleared; only
        // those no engine uses go.
        tesseract::TessBaseAPI::ClearPersistentCache();
        malloc_trim(0);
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
        if (engine->Init(path.isEmpty() ? nullptr : path.constData(), languages.constData(), tesseract::OEM_DEFAULT)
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
        m_engineLoaded = true;
        return true;
    }

    std::optional<QStringList> recognize(const ImageSource& source)
    {
        QImage image;
        {
            // The bytes and the decoded image go as soon as the flat copy exists: a large page
            // would otherwise be held two or three times through recognition.
            std::optional<QByteArray> bytes = source ? source() : std::nullopt;
            if (!bytes)
                return std::nullopt;
            const QImage decoded = decodeImage(*bytes);
            bytes.reset();
            if (decoded.isNull() || !ensureEngine())
                return std::nullopt;
            image = flattenedOnWhite(decoded);
        }
        m_engine->SetImage(image.constBits(), image.width(), image.height(), 3, static_cast<int>(image.bytesPerLine()));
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
    const std::chrono::milliseconds m_engineIdleRelease;
    std::unique_ptr<tesseract::TessBaseAPI> m_engine;
    std::atomic<bool> m_engineLoaded = false;
    bool m_engineFailed = false;
    std::thread m_thread;
};

TesseractTextRecognizer::TesseractTextRecognizer(QString languages, QString dataPath,
                                                 std::chrono::milliseconds engineIdleRelease)
    : m_worker(std::make_unique<Worker>(std::move(languages), std::move(dataPath), engineIdleRelease))
{}

bool TesseractTextRecognizer::isEngineLoaded() const
{
    return m_worker->isEngineLoaded();
}

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

void TesseractTextRecognizer::recognizeLines(ImageSource source, QObject* context, Completion completion)
{
    m_worker->submit(std::move(source), context, std::move(completion));
}

QImage TesseractTextRecognizer::decodeImage(const QByteArray& imageBytes)
{
    // The header's size decides before any pixel is decoded; an image that does not
    // announce its size is not decoded at all.
    const std::optional<ImageDecoder::Header> header = ImageDecoder::readHeader(imageBytes);
    if (!header || header->size.width() > maxImageSide || header->size.height() > maxImageSide)
        return {};
    return ImageDecoder::decode(imageBytes, maxImagePixels).image;
}

}  // namespace tessarine
