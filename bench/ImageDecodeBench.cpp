// Large images that are cheap to copy but dear to decode, through the capture (thumbnail
// and size, on the calling thread) and text recognition (on its worker): the time on the
// calling thread, the time until recognition answers, the resident memory at the peak
// and what stays resident afterwards. Runs in a process of its own, so that the memory
// figures are this program's.
#include "BenchRunner.h"

#include "core/capture/PasteboardExtractor.h"
#include "core/ocr/VisionOCRService.h"
#include "core/storage/BlobStore.h"
#include "platform/desktop/TesseractTextRecognizer.h"
#include "platform/fake/FakePasteboard.h"
#include "support/GeneratedImages.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace tessarine;

namespace {

struct Sample {
    const char* name;
    QByteArray (*make)();
    QString type;
};

// A photo-like JPEG: smooth colour gradients under fine noise.
QByteArray photoJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            line[3 * x] = uchar((x * 255 / width + noise) & 0xFF);
            line[3 * x + 1] = uchar((y * 255 / height + noise) & 0xFF);
            line[3 * x + 2] = uchar(((x + y) / 32 + noise) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QByteArray photoJpeg8000x5000()
{
    return photoJpeg(8000, 5000);
}

QByteArray png16384x8192()
{
    return test::solidPng(16384, 8192);
}
QByteArray gif32272x1036()
{
    return test::tinyGif(32272, 1036);
}
QByteArray gif6000x4000()
{
    return test::tinyGif(6000, 4000);
}
QByteArray png5000x4000()
{
    return test::solidPng(5000, 4000);
}
const Sample kSamples[] = {
    {"png16384x8192", png16384x8192, PasteboardType::png},
    {"gif32272x1036", gif32272x1036, PasteboardType::gif},
    // Just within the thumbnail caps of PNG and JPEG; just within text recognition's cap.
    {"png5000x4000", png5000x4000, PasteboardType::png},
    {"jpeg8000x5000", photoJpeg8000x5000, PasteboardType::jpeg},
    {"gif6000x4000", gif6000x4000, PasteboardType::gif},
};

double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The kernel's high-water mark of resident memory starts again from the present.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void waitUntil(const bool& done)
{
    while (!done) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

struct Figures {
    double mainMs = 0;
    double totalMs = 0;
    double peakGrowthMB = 0;
    double keptMB = 0;
    double thumbnail = 0;

    void report(benchmark::State& state, bool withTotal) const
    {
        const double n = double(state.iterations());
        state.counters["mainMs"] = mainMs / n;
        if (withTotal)
            state.counters["totalMs"] = totalMs / n;
        state.counters["peakGrowthMB"] = peakGrowthMB / n;
        state.counters["keptMB"] = keptMB / n;
    }
};

std::optional<ExtractedClipboardPackage> capture(const FakePasteboard& pasteboard, const BlobStore& blobs)
{
    return PasteboardExtractor::extract(pasteboard, std::nullopt, blobs,
                                        PasteboardExtractor::inlinePayloadThresholdBytes, true,
                                        QDateTime::currentDateTimeUtc());
}

TesseractTextRecognizer& warmRecognizer()
{
    // One engine for the program, loaded once outside the figures.
    static TesseractTextRecognizer& recognizer = BenchFixtures::keep(std::make_unique<TesseractTextRecognizer>(
        TesseractTextRecognizer::defaultLanguages, QString(), std::chrono::minutes(10),
        QStringLiteral(TESSARINE_RECOGNIZE_TEXT_PROGRAM)));
    static bool warmed = false;
    if (!warmed) {
        bool done = false;
        QImage page(400, 100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "PNG");
        recognizer.recognizeLines(bytes, nullptr, [&](std::optional<QStringList>) { done = true; });
        waitUntil(done);
        warmed = true;
    }
    return recognizer;
}

// The capture pass of one copied image: what the main thread spends on it.
void BM_CaptureImage(benchmark::State& state, const Sample& sample)
{
    const QByteArray bytes = sample.make();
    QTemporaryDir folder;
    BlobStore blobs(folder.path());
    FakePasteboard pasteboard;
    pasteboard.simulateCopy({{{sample.type, bytes}}});
    Figures figures;
    for (auto _ : state) {
        const double before = residentMB();
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        {
            auto package = capture(pasteboard, blobs);
            figures.mainMs += double(timer.nsecsElapsed()) / 1e6;
            if (!package)
                state.SkipWithError("no package");
            else
                figures.thumbnail = package->record.thumbnailPNG ? 1 : 0;
        }
        figures.peakGrowthMB += peakMB() - before;
        figures.keptMB += residentMB() - before;
    }
    figures.report(state, false);
    state.counters["thumbnail"] = figures.thumbnail;
    state.counters["fileKB"] = double(bytes.size()) / 1024.0;
}

// Text recognition of the image: the submit on the main thread, then the wait for the answer.
void BM_RecognizeImage(benchmark::State& state, const Sample& sample)
{
    const QByteArray bytes = sample.make();
    TesseractTextRecognizer& recognizer = warmRecognizer();
    Figures figures;
    for (auto _ : state) {
        const double before = residentMB();
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        VisionOCRService::recognizeText(recognizer, bytes, nullptr, [&](std::optional<QString>) { done = true; });
        figures.mainMs += double(timer.nsecsElapsed()) / 1e6;
        waitUntil(done);
        figures.totalMs += double(timer.nsecsElapsed()) / 1e6;
        figures.peakGrowthMB += peakMB() - before;
        figures.keptMB += residentMB() - before;
    }
    figures.report(state, true);
}

// Both, as a copied image goes: the capture, then recognition of its bytes.
void BM_CaptureThenRecognize(benchmark::State& state, const Sample& sample)
{
    const QByteArray bytes = sample.make();
    TesseractTextRecognizer& recognizer = warmRecognizer();
    QTemporaryDir folder;
    BlobStore blobs(folder.path());
    FakePasteboard pasteboard;
    pasteboard.simulateCopy({{{sample.type, bytes}}});
    Figures figures;
    for (auto _ : state) {
        const double before = residentMB();
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        {
            auto package = capture(pasteboard, blobs);
            if (!package || !package->rawImageDataForOCR) {
                state.SkipWithError("no image package");
                break;
            }
            VisionOCRService::recognizeText(recognizer, *package->rawImageDataForOCR, nullptr,
                                            [&](std::optional<QString>) { done = true; });
            figures.mainMs += double(timer.nsecsElapsed()) / 1e6;
        }
        waitUntil(done);
        figures.totalMs += double(timer.nsecsElapsed()) / 1e6;
        figures.peakGrowthMB += peakMB() - before;
        figures.keptMB += residentMB() - before;
    }
    figures.report(state, true);
}

// Qt's reader alone, whole or scaled to a 360-pixel thumbnail, at a given pixel count:
// what one decode costs, to set the pixel cap by.
enum class Format { png, gif, jpeg };

void BM_ReaderDecode(benchmark::State& state, Format format, bool scaled)
{
    const qint64 pixels = state.range(0) * 1'000'000;
    const int width = 4000;
    const int height = int(pixels / width);
    const QByteArray bytes = format == Format::gif ? test::tinyGif(width, height)
        : format == Format::png                    ? test::solidPng(width, height)
                                                   : photoJpeg(width, height);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (scaled)
            reader.setScaledSize(reader.size().scaled(360, 360, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (image.isNull())
            state.SkipWithError("no image");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void registerAll()
{
    for (const Format format : {Format::png, Format::gif, Format::jpeg}) {
        for (const bool scaled : {false, true}) {
            const char* formatName = format == Format::png ? "png" : format == Format::gif ? "gif" : "jpeg";
            const std::string name = std::string("BM_ReaderDecode/") + formatName + (scaled ? "/scaled" : "/whole");
            benchmark::RegisterBenchmark(name.c_str(),
                                         [format, scaled](benchmark::State& s) { BM_ReaderDecode(s, format, scaled); })
                ->Arg(10)
                ->Arg(20)
                ->Arg(40)
                ->Arg(60)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    for (const Sample& sample : kSamples) {
        benchmark::RegisterBenchmark((std::string("BM_CaptureImage/") + sample.name).c_str(),
                                     [&sample](benchmark::State& s) { BM_CaptureImage(s, sample); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("BM_RecognizeImage/") + sample.name).c_str(),
                                     [&sample](benchmark::State& s) { BM_RecognizeImage(s, sample); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
        benchmark::RegisterBenchmark((std::string("BM_CaptureThenRecognize/") + sample.name).c_str(),
                                     [&sample](benchmark::State& s) { BM_CaptureThenRecognize(s, sample); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    registerAll();
    return runBenchmarks<QGuiApplication>(argc, argv);
}
