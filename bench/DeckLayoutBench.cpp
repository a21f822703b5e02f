// The card deck with a full history: 300 items of which 50 are full-HD images.
// A program of its own, so that its resident memory is the panel's alone.
#include "BenchRunner.h"
#include "PanelHistory.h"
#include "app/views/history/BottomDeckLayoutView.h"
#include "app/views/history/ItemThumbnailCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

namespace tessarine {
namespace {

using bench::FullHistory;

// The deck's share of a 1920-wide screen's panel (1884 × 336) below the header and
// filter bar and above the footer.
const QSize kDeckSize(1884, 220);

std::unique_ptr<bench::HostedLayout<BottomDeckLayoutView>> shownDeck(AppStore& store)
{
    auto deck = std::make_unique<bench::HostedLayout<BottomDeckLayoutView>>(store, FullHistory::shared().fake);
    deck->layout.resize(kDeckSize);
    deck->layout.setAttribute(Qt::WA_DontShowOnScreen);
    deck->layout.show();
    return deck;
}

void waitForThumbnails(BottomDeckLayoutView& deck)
{
    while (!deck.thumbnails().isIdle())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

/// From nothing to the first painted deck: model, layout of 300 cards, painting the
/// cards in view. Thumbnails are asked for, not waited for.
void BM_DeckLayout_FirstPaint(benchmark::State& state)
{
    AppStore& store = *FullHistory::shared().store;
    QImage target(kDeckSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto deck = shownDeck(store);
        deck->layout.render(&target);
        benchmark::DoNotOptimize(target.constBits());
        state.PauseTiming();
        waitForThumbnails(deck->layout);
        deck.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = double(store.items().size());
}
BENCHMARK(BM_DeckLayout_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

/// From nothing until the thumbnails of the cards in view (and a few either side) are
/// decoded and the deck painted with them.
void BM_DeckLayout_FirstPaintWithThumbnails(benchmark::State& state)
{
    AppStore& store = *FullHistory::shared().store;
    QImage target(kDeckSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto deck = shownDeck(store);
        deck->layout.render(&target);
        waitForThumbnails(deck->layout);
        deck->layout.render(&target);
        benchmark::DoNotOptimize(target.constBits());
        state.PauseTiming();
        deck.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeckLayout_FirstPaintWithThumbnails)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

/// Scrolls the whole deck from the first card to the last, a third of a card at a time,
/// painting each step; thumbnails coming into view decode on the side meanwhile.
void BM_DeckLayout_ScrollFirstToLast(benchmark::State& state)
{
    AppStore& store = *FullHistory::shared().store;
    auto deck = shownDeck(store);
    waitForThumbnails(deck->layout);
    QWidget* viewport = deck->layout.viewport();
    QImage target(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = deck->layout.horizontalScrollBar();
    const int step = (BottomDeckLayoutView::cardWidth + BottomDeckLayoutView::cardSpacing) / 3;
    double slowestMs = 0;
    double slowestCpuMs = 0;
    int steps = 0;
    for (auto _ : state) {
        bar->setValue(0);
        for (int value = 0; value <= bar->maximum(); value += step) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = bench::threadCpuMs();
            bar->setValue(value);
            viewport->render(&target);
            slowestMs = std::max(slowestMs, double(timer.nsecsElapsed()) / 1e6);
            slowestCpuMs = std::max(slowestCpuMs, bench::threadCpuMs() - cpuStart);
            ++steps;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    state.counters["steps"] = double(steps) / double(state.iterations());
    state.counters["slowest_step_ms"] = slowestMs;
    state.counters["slowest_step_cpu_ms"] = slowestCpuMs;
}
BENCHMARK(BM_DeckLayout_ScrollFirstToLast)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The process with the deck shown and every thumbnail of the history decoded once.
void BM_DeckLayout_ResidentMemory(benchmark::State& state)
{
    AppStore& store = *FullHistory::shared().store;
    auto deck = shownDeck(store);
    deck->layout.thumbnails().prefetch(store.items());
    waitForThumbnails(deck->layout);
    QImage target(kDeckSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        deck->layout.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["rss_MB"] = bench::residentMB();
    state.counters["thumbnail_cache_MB"] = double(deck->layout.thumbnails().heldBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DeckLayout_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tessarine

int main(int argc, char** argv)
{
    return tessarine::runBenchmarks<QApplication>(argc, argv);
}
