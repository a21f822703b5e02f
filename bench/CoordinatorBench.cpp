#include "BenchRunner.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/storage/ClipboardDatabase.h"

#include "app/coordinator/AppStore.h"
#include "platform/fake/FakePlatform.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>

namespace tessarine {
namespace {

constexpr int kStoredItems = 2000;

/// A coordinator over a real database file holding a full default-sized history.
struct FilledCoordinator {
    QTemporaryDir folder;
    FakePlatform fake;
    std::unique_ptr<AppStore> store;

    FilledCoordinator()
    {
        store = std::make_unique<AppStore>(fake.platform(), folder.path());
        // Polling would add timer noise; captures are driven by hand below.
        store->monitor().stop();
        for (int i = 0; i < kStoredItems; ++i) {
            fake.clock().advance(1);
            const QString text = QStringLiteral("Stored entry %1: the quick brown fox jumps over the lazy dog").arg(i);
            ClipboardItemRecord record;
            record.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            record.checksum =
                QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
            record.kind = ClipboardItemKind::text;
            record.textPreview = text;
            record.characterCount = text.size();
            record.lineCount = 1;
            record.byteCount = text.toUtf8().size();
            record.createdAt = fake.clock().now();
            record.lastUsedAt = fake.clock().now();
            store->database().upsertCapturedPackage(ExtractedClipboardPackage{record, std::nullopt, std::nullopt});
        }
        store->refreshItems(false);
    }

    static FilledCoordinator& shared()
    {
        static FilledCoordinator& instance = BenchFixtures::keep(std::make_unique<FilledCoordinator>());
        return instance;
    }
};

void BM_Coordinator_RefreshItems(benchmark::State& state)
{
    AppStore& store = *FilledCoordinator::shared().store;
    for (auto _ : state) {
        store.refreshItems(false);
        benchmark::DoNotOptimize(store.items().size());
    }
    state.counters["listed"] = double(store.items().size());
}
BENCHMARK(BM_Coordinator_RefreshItems)->Unit(benchmark::kMillisecond);

void BM_Coordinator_SearchQueryAssignment(benchmark::State& state)
{
    AppStore& store = *FilledCoordinator::shared().store;
    int round = 0;
    for (auto _ : state) {
        store.setSearchQuery(QStringLiteral("entry 1%1").arg(round++ % 10));
        benchmark::DoNotOptimize(store.items().size());
    }
    store.setSearchQuery(QString());
}
BENCHMARK(BM_Coordinator_SearchQueryAssignment)->Unit(benchmark::kMillisecond);

/// One repeated copy end to end: capture pass, upsert, pruning, list and statistics reload.
void BM_Coordinator_CaptureRepeatedCopy(benchmark::State& state)
{
    FilledCoordinator& filled = FilledCoordinator::shared();
    ClipboardMonitor& monitor = filled.store->monitor();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        filled.fake.clock().advance(1);
        const QString text = QStringLiteral("Stored entry %1: the quick brown fox jumps over the lazy dog")
                                 .arg(kStoredItems - 1 - (round++ % 50));
        filled.fake.pasteboard().simulateCopy({{{PasteboardType::utf8PlainText, text.toUtf8()}}});
        monitor.pollStep();
        monitor.stop();
        state.ResumeTiming();
        monitor.capturePass();
        awaitStoredCaptures(*filled.store);
    }
    state.counters["stored"] = double(filled.store->storageStats().totalItems);
}
BENCHMARK(BM_Coordinator_CaptureRepeatedCopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarine
