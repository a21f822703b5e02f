// The list layout with a full history: 300 items of which 50 are full-HD images.
// A program of its own, so that its resident memory is the panel's alone.
#include "BenchRunner.h"
#include "PanelHistory.h"
#include "app/views/history/HistoryListView.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "app/views/panel/SplitDetailLayoutView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

namespace tessarine {
namespace {

using bench::FullHistory;
using bench::residentMB;
using bench::threadCpuMs;

std::unique_ptr<bench::HostedLayout<SplitDetailLayoutView>> shownView(AppStore& store)
{
    auto view = std::make_unique<bench::HostedLayout<SplitDetailLayoutView>>(store, FullHistory::shared().fake);
    view->layout.resize(900, 540);
    return view;
}

void BM_ListLayout_FirstPaint(benchmark::State& state)
{
    AppStore& store = *FullHistory::shared().store;
    QImage target(900, 540, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto view = shownView(store);
        view->layout.setAttribute(Qt::WA_DontShowOnScreen);
        view->layout.show();
        view->layout.render(&target);
        benchmark::DoNotOptimize(target.constBits());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = double(store.items().size());
}
BENCHMARK(BM_ListLayout_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ListLayout_ThumbnailsDecoded(benchmark::State& state)
{
    AppStore& store = *FullHistory::shared().store;
    for (auto _ : state) {
        auto view = shownView(store);
        while (!view->layout.thumbnails().isIdle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListLayout_ThumbnailsDecoded)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

/// Scrolls the whole list from top to bottom a row at a time, painting each step;
/// reports the slowest step of the first pass (every row painted for the first time)
/// and of all passes, in wall time and in this thread's processor time (which a busy
/// machine does not inflate).
void BM_ListLayout_ScrollTopToBottom(benchmark::State& state)
{
    AppStore& store = *FullHistory::shared().store;
    auto view = shownView(store);
    view->layout.setAttribute(Qt::WA_DontShowOnScreen);
    view->layout.show();
    while (!view->layout.thumbnails().isIdle())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    HistoryListView& list = view->layout.leftItemList();
    QWidget* viewport = list.viewport();
    QImage target(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = list.verticalScrollBar();
    const int step = 57;
    double slowestMs = 0;
    double slowestCpuMs = 0;
    double slowestFirstPassMs = 0;
    int steps = 0;
    bool firstPass = true;
    for (auto _ : state) {
        bar->setValue(0);
        for (int value = 0; value <= bar->maximum(); value += step) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = threadCpuMs();
            bar->setValue(value);
            viewport->render(&target);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            slowestMs = std::max(slowestMs, ms);
            slowestCpuMs = std::max(slowestCpuMs, threadCpuMs() - cpuStart);
            if (firstPass)
                slowestFirstPassMs = std::max(slowestFirstPassMs, ms);
            ++steps;
        }
        firstPass = false;
    }
    state.counters["steps"] = double(steps) / double(state.iterations());
    state.counters["slowest_step_ms"] = slowestMs;
    state.counters["slowest_step_cpu_ms"] = slowestCpuMs;
    state.counters["slowest_first_pass_ms"] = slowestFirstPassMs;
    state.counters["mean_step_ms"] =
        benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListLayout_ScrollTopToBottom)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListLayout_ResidentMemory(benchmark::State& state)
{
    AppStore& store = *FullHistory::shared().store;
    auto view = shownView(store);
    view->layout.setAttribute(Qt::WA_DontShowOnScreen);
    view->layout.show();
    while (!view->layout.thumbnails().isIdle())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QImage target(900, 540, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view->layout.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["rss_MB"] = residentMB();
    state.counters["thumbnail_cache_MB"] = double(view->layout.thumbnails().heldBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ListLayout_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tessarine

int main(int argc, char** argv)
{
    return tessarine::runBenchmarks<QApplication>(argc, argv);
}
