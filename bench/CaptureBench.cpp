// One capture pass as the monitor runs it: read the clipboard, classify, checksum,
// thumbnail and encode the payload.
#include "core/capture/PasteboardExtractor.h"
#include "core/storage/BlobStore.h"
#include "platform/fake/FakePasteboard.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessarine;

namespace {

QByteArray proseText(qsizetype bytes)
{
    const QByteArray line = "The quick brown fox jumps over the lazy dog; 敏捷的棕色狐狸跳过了懒狗。 0123456789\n";
    QByteArray text;
    while (text.size() < bytes)
        text += line;
    return text;
}

// A desktop-like screenshot: flat panels, gradients and lines of "text".
QByteArray screenshotPng()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, 3840, 2160);
    background.setColorAt(0, QColor(30, 40, 60));
    background.setColorAt(1, QColor(90, 60, 120));
    painter.fillRect(image.rect(), background);
    painter.fillRect(200, 150, 2400, 1600, QColor(250, 250, 250));
    painter.fillRect(2700, 150, 900, 1600, QColor(235, 238, 242));
    painter.setPen(QColor(20, 20, 20));
    QFont font = painter.font();
    font.setPixelSize(22);
    painter.setFont(font);
    for (int y = 200; y < 1700; y += 32)
        painter.drawText(240, y, QStringLiteral("Line %1: int value = compute(x, y) + offset; // note").arg(y));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void runCapture(benchmark::State& state, const QList<PasteboardRepresentations>& items)
{
    QTemporaryDir folder;
    BlobStore blobStore(folder.path());
    FakePasteboard pasteboard;
    pasteboard.simulateCopy(items);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        auto package = PasteboardExtractor::extract(pasteboard, std::nullopt, blobStore,
                                                    PasteboardExtractor::inlinePayloadThresholdBytes, true, now);
        if (!package)
            state.SkipWithError("no package");
        benchmark::DoNotOptimize(package);
    }
}

void BM_CaptureText10KB(benchmark::State& state)
{
    runCapture(state, {{{PasteboardType::utf8PlainText, proseText(10 * 1024)}}});
}
BENCHMARK(BM_CaptureText10KB)->Unit(benchmark::kMillisecond);

void BM_CaptureText1MiB(benchmark::State& state)
{
    runCapture(state, {{{PasteboardType::utf8PlainText, proseText(1024 * 1024)}}});
}
BENCHMARK(BM_CaptureText1MiB)->Unit(benchmark::kMillisecond);

void BM_CaptureScreenshot4K(benchmark::State& state)
{
    static const QByteArray png = screenshotPng();
    state.counters["pngBytes"] = double(png.size());
    runCapture(state, {{{PasteboardType::png, png}}});
}
BENCHMARK(BM_CaptureScreenshot4K)->Unit(benchmark::kMillisecond);

}  // namespace
