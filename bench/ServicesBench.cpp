// Text recognition of a screenshot (off the main thread) and write-back of a large image.
#include "core/ocr/VisionOCRService.h"
#include "core/system/DirectPasteService.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/desktop/TesseractTextRecognizer.h"
#include "platform/x11/X11Pasteboard.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace tessarine;

namespace {

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 1920×1080 window-like screenshot with 36 lines of mixed English and Chinese text.
QByteArray textScreenshot()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(248, 248, 248));
    QPainter painter(&image);
    painter.fillRect(0, 0, 1920, 40, QColor(60, 63, 70));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    for (int i = 0; i < 36; ++i)
        painter.drawText(40, 80 + i * 27,
                         QStringLiteral("Line %1: the quarterly report is ready 季度报告已经准备好了 ref #%2")
                             .arg(i + 1)
                             .arg(1000 + i * 7));
    painter.end();
    return encodePng(image);
}

// Noise compresses badly, so the PNG stays about 10 MiB.
QByteArray tenMiBPng()
{
    QImage image(2048, 1720, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0x00FFFFFFu);
    }
    return encodePng(image);
}

void waitUntil(const bool& done)
{
    while (!done) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Wall time from the request to the text arriving on the main thread; the main thread
// spends only "submitUs" per request and keeps running its event loop meanwhile.
void BM_OcrScreenshot1080p(benchmark::State& state)
{
    const QByteArray png = textScreenshot();
    // Kept loaded between the requests, which come one by one.
    TesseractTextRecognizer recognizer(TesseractTextRecognizer::defaultLanguages, {}, std::chrono::minutes(1),
                                       QStringLiteral(TESSARINE_RECOGNIZE_TEXT_PROGRAM));
    {
        // Loading the three languages happens once per recognizer; keep it out of the figure.
        bool warm = false;
        recognizer.recognizeLines(png, nullptr, [&](std::optional<QStringList>) { warm = true; });
        waitUntil(warm);
    }
    qint64 submitNs = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        bool done = false;
        QElapsedTimer submit;
        submit.start();
        VisionOCRService::recognizeText(recognizer, png, nullptr, [&](std::optional<QString> text) {
            characters = text ? text->size() : 0;
            done = true;
        });
        submitNs += submit.nsecsElapsed();
        waitUntil(done);
    }
    state.counters["submitUs"] = benchmark::Counter(double(submitNs) / 1000.0 / double(state.iterations()));
    state.counters["chars"] = double(characters);
}
BENCHMARK(BM_OcrScreenshot1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

ClipboardItemRecord imageItem(qsizetype bytes)
{
    ClipboardItemRecord item;
    item.id = QStringLiteral("6F1D3E2A-0000-4000-8000-0000000000B1");
    item.kind = ClipboardItemKind::image;
    item.textPreview = QStringLiteral("图片 2048 × 1720");
    item.byteCount = bytes;
    return item;
}

void BM_WriteBack10MiBImage_Writer(benchmark::State& state)
{
    const QByteArray png = tenMiBPng();
    StoredPasteboardPayload payload;
    payload.items.append(StoredPasteboardItem{{{PasteboardType::png, png}}});
    const ClipboardItemRecord item = imageItem(png.size());
    FakePasteboard pasteboard;
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectPasteService::writeToPasteboard(item, payload, false, pasteboard,
                                                                       DirectPasteService::fallbackBundleID));
    state.SetBytesProcessed(state.iterations() * png.size());
    state.counters["MiB"] = double(png.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteBack10MiBImage_Writer)->Unit(benchmark::kMillisecond);

// Through the real backend onto Qt's clipboard of the running platform (the X11 selection
// under xcb; in-process under offscreen).
void BM_WriteBack10MiBImage_QtClipboard(benchmark::State& state)
{
    const QByteArray png = tenMiBPng();
    StoredPasteboardPayload payload;
    payload.items.append(StoredPasteboardItem{{{PasteboardType::png, png}}});
    const ClipboardItemRecord item = imageItem(png.size());
    X11Pasteboard pasteboard(*QGuiApplication::clipboard());
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectPasteService::writeToPasteboard(item, payload, false, pasteboard,
                                                                       DirectPasteService::fallbackBundleID));
    state.SetBytesProcessed(state.iterations() * png.size());
    state.SetLabel(QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_WriteBack10MiBImage_QtClipboard)->Unit(benchmark::kMillisecond);

// Write-back, then another X client (xclip) reads all 10 MiB from this process through
// the X server, as a paste into another application does. Needs the xcb platform.
void BM_WriteBack10MiBImage_ReadByXclip(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs QT_QPA_PLATFORM=xcb under an X server");
        return;
    }
    const QByteArray png = tenMiBPng();
    StoredPasteboardPayload payload;
    payload.items.append(StoredPasteboardItem{{{PasteboardType::png, png}}});
    const ClipboardItemRecord item = imageItem(png.size());
    X11Pasteboard pasteboard(*QGuiApplication::clipboard());
    for (auto _ : state) {
        DirectPasteService::writeToPasteboard(item, payload, false, pasteboard, DirectPasteService::fallbackBundleID);
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "image/png"});
        bool finished = false;
        QObject::connect(&xclip, &QProcess::finished, [&] { finished = true; });
        waitUntil(finished);
        if (xclip.readAllStandardOutput().size() != png.size()) {
            state.SkipWithError("xclip did not read the whole image");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * png.size());
}
BENCHMARK(BM_WriteBack10MiBImage_ReadByXclip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
