// The clipboard panel's root view: its first paint with a full list (300 items, 50
// of them images) in either layout, and one keystroke in the search field (the
// coordinator's reload and the repaint) over a history of 2,000 items. Widgets need
// an application object of their own, so this is a program of its own.
#include "BenchRunner.h"
#include "app/coordinator/AppStore.h"
#include "app/views/panel/MainPanelRootView.h"
#include "platform/fake/FakePlatform.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/storage/ClipboardDatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>

namespace tessarine {
namespace {

constexpr int kListed = 300;
constexpr int kImages = 50;
constexpr int kSearchHistory = 2000;
const QSize kPanelSize(900, 540);

QByteArray screenshotPng(int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 90);
    return bytes;
}

/// A coordinator over the fake desktop and a history file in a temporary folder.
struct History {
    QTemporaryDir folder;
    FakePlatform fake;
    std::unique_ptr<AppStore> store;

    History()
    {
        fake.workspace().setFrontApplication(
            RunningApplication{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("文本编辑器"), 1001, 0x1001});
        store = std::make_unique<AppStore>(fake.platform(), folder.path());
        store->monitor().stop();
        AppSettings settings = store->settings();
        settings.enableImageOCR = false;
        store->setSettings(settings);
    }

    /// Copies made in another application, recorded through the capture pass.
    void copy(const PasteboardRepresentations& item)
    {
        fake.clock().advance(7);
        fake.pasteboard().simulateCopy({item});
        ClipboardMonitor& monitor = store->monitor();
        monitor.pollStep();
        const bool due = monitor.isCapturePending();
        monitor.stop();
        if (due)
            monitor.capturePass();
        awaitStoredCaptures(*store);
    }
};

/// 300 listed items as a user copies them: 250 texts (Chinese and emoji among them)
/// and 50 full-HD screenshots.
History& fullList()
{
    static History* history = [] {
        auto* filled = new History;
        for (int i = 0; i < kListed; ++i) {
            if (i % (kListed / kImages) == 0)
                filled->copy({{PasteboardType::png, screenshotPng(i)}});
            else
                filled->copy(
                    {{PasteboardType::utf8PlainText,
                      QStringLiteral("第 %1 条记录 📋 the quick brown fox jumps over the lazy dog").arg(i).toUtf8()}});
        }
        filled->store->refreshItems(false);
        if (filled->store->items().size() != kListed)
            qFatal("the panel lists %d items instead of %d", int(filled->store->items().size()), kListed);
        return filled;
    }();
    return *history;
}

/// 2,000 stored texts, written straight into the database.
History& largeHistory()
{
    static History* history = [] {
        auto* filled = new History;
        for (int i = 0; i < kSearchHistory; ++i) {
            filled->fake.clock().advance(1);
            const QString text =
                QStringLiteral("Stored entry %1: 会议纪要 the quick brown fox jumps over the lazy dog").arg(i);
            ClipboardItemRecord record;
            record.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            record.checksum =
                QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
            record.kind = ClipboardItemKind::text;
            record.textPreview = text;
            record.characterCount = text.size();
            record.lineCount = 1;
            record.byteCount = text.toUtf8().size();
            record.createdAt = filled->fake.clock().now();
            record.lastUsedAt = filled->fake.clock().now();
            filled->store->database().upsertCapturedPackage(
                ExtractedClipboardPackage{record, std::nullopt, std::nullopt});
        }
        filled->store->refreshItems(false);
        return filled;
    }();
    return *history;
}

/// The panel's content built, laid out and painted once, as when the panel first opens.
void firstPaint(benchmark::State& state, PanelLayoutMode mode)
{
    History& history = fullList();
    AppStore& store = *history.store;
    if (store.settings().layoutMode != mode)
        store.toggleLayoutMode();
    QImage target(kPanelSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto root = std::make_unique<MainPanelRootView>(store, history.fake.clock(), history.fake.pasteboard());
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->resize(kPanelSize);
        root->show();
        root->render(&target);
        benchmark::DoNotOptimize(target.constBits());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["listed"] = double(store.items().size());
}

void BM_Panel_FirstPaintListLayout(benchmark::State& state)
{
    firstPaint(state, PanelLayoutMode::splitInspector);
}
BENCHMARK(BM_Panel_FirstPaintListLayout)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Panel_FirstPaintCardDeck(benchmark::State& state)
{
    firstPaint(state, PanelLayoutMode::bottomDeck);
}
BENCHMARK(BM_Panel_FirstPaintCardDeck)->Unit(benchmark::kMillisecond)->Iterations(20);

/// The whole panel painted again without a change, the floor under every redraw.
void BM_Panel_Repaint(benchmark::State& state)
{
    History& history = fullList();
    AppStore& store = *history.store;
    if (store.settings().layoutMode != PanelLayoutMode::splitInspector)
        store.toggleLayoutMode();
    MainPanelRootView root(store, history.fake.clock(), history.fake.pasteboard());
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(kPanelSize);
    root.show();
    QImage target(kPanelSize, QImage::Format_ARGB32_Premultiplied);
    root.render(&target);
    for (auto _ : state) {
        root.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_Panel_Repaint)->Unit(benchmark::kMillisecond)->Iterations(40);

/// The coordinator's part of a keystroke alone: the search and the reload of the list.
void BM_Panel_SearchReloadOnly(benchmark::State& state)
{
    AppStore& store = *largeHistory().store;
    const QString queries[] = {QStringLiteral("entry 12"), QStringLiteral("entry 123"), QStringLiteral("entry 12"),
                               QStringLiteral("entry 1")};
    int round = 0;
    for (auto _ : state) {
        store.setSearchQuery(queries[round++ % 4]);
        benchmark::DoNotOptimize(store.items().size());
    }
    store.setSearchQuery(QString());
}
BENCHMARK(BM_Panel_SearchReloadOnly)->Unit(benchmark::kMillisecond)->Iterations(40);

/// One key typed into the search field: the field's edit, the coordinator's search
/// and reload, the views following the new list, and the panel painted again.
void BM_Panel_SearchKeystroke(benchmark::State& state)
{
    History& history = largeHistory();
    AppStore& store = *history.store;
    if (store.settings().layoutMode != PanelLayoutMode::splitInspector)
        store.toggleLayoutMode();
    MainPanelRootView root(store, history.fake.clock(), history.fake.pasteboard());
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(kPanelSize);
    root.show();
    QLineEdit* field = root.searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("entry 1"));
    QImage target(kPanelSize, QImage::Format_ARGB32_Premultiplied);
    root.render(&target);
    // Typing on and taking back: "entry 12", "entry 123", "entry 12", "entry 1", …
    const Qt::Key keys[] = {Qt::Key_2, Qt::Key_3, Qt::Key_Backspace, Qt::Key_Backspace};
    int round = 0;
    for (auto _ : state) {
        QTest::keyClick(field, keys[round++ % 4]);
        root.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["stored"] = double(kSearchHistory);
    state.counters["listed"] = double(store.items().size());
}
BENCHMARK(BM_Panel_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace tessarine

int main(int argc, char** argv)
{
    return tessarine::runBenchmarks<QApplication>(argc, argv);
}
