#pragma once

// A coordinator with a full history for the panel layouts' benchmarks: 300 items of
// which 50 are full-HD images, captured as a user would copy them.
#include "BenchRunner.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/system/PasteStackController.h"
#include "core/system/DirectPasteService.h"

#include "app/coordinator/AppStore.h"
#include "app/views/history/HistoryListModel.h"
#include "app/views/history/HistoryRowDelegate.h"
#include "app/views/history/ItemThumbnailCache.h"
#include "platform/fake/FakePlatform.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <time.h>
#include <unistd.h>

#include <memory>
#include <type_traits>

namespace tessarine {
class BottomDeckLayoutView;
}

namespace tessarine::bench {

/// A layout as the panel gives it one: over a history model and a thumbnail cache
/// built first and dropped last.
template <typename Layout>
struct HostedLayout {
    /// The layout dates its rows by `fake`'s clock, as the panel by the program's.
    HostedLayout(AppStore& store, FakePlatform& fake)
        : model(store), thumbnails(int(HistoryRowDelegate::tileSide)), layout(makeLayout(store, fake))
    {}
    HistoryListModel model;
    ItemThumbnailCache thumbnails;
    Layout layout;

private:
    Layout makeLayout(AppStore& store, FakePlatform& fake)
    {
        if constexpr (std::is_same_v<Layout, BottomDeckLayoutView>)
            return Layout(store, fake.clock(), model, thumbnails);
        else
            return Layout(store, fake.clock(), fake.pasteboard(), model, thumbnails);
    }
};

constexpr int kItems = 300;
constexpr int kImages = 50;

inline QByteArray fullHDPng(int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Sans"), 64));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Screenshot %1").arg(seed));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 90);
    return bytes;
}

inline double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

/// A coordinator whose history was captured as a user would: texts and full-HD images copied.
struct FullHistory {
    QTemporaryDir folder;
    FakePlatform fake;
    std::unique_ptr<AppStore> store;

    FullHistory()
    {
        fake.workspace().setFrontApplication(
            RunningApplication{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 1001, 0x1001});
        store = std::make_unique<AppStore>(fake.platform(), folder.path());
        AppSettings settings = store->settings();
        settings.enableImageOCR = false;
        settings.hasCompletedDonation = false;
        store->setSettings(settings);
        ClipboardMonitor& monitor = store->monitor();
        for (int i = 0; i < kItems; ++i) {
            fake.clock().advance(7);
            PasteboardRepresentations item;
            if (i % (kItems / kImages) == 0)
                item.append({PasteboardType::png, fullHDPng(i)});
            else
                item.append({PasteboardType::utf8PlainText,
                             QStringLiteral("第 %1 条剪贴板记录：the quick brown fox jumps over the lazy dog %1")
                                 .arg(i)
                                 .toUtf8()});
            fake.pasteboard().simulateCopy({item});
            monitor.pollStep();
            const bool due = monitor.isCapturePending();
            monitor.stop();
            if (due)
                monitor.capturePass();
            awaitStoredCaptures(*store);
        }
        store->refreshItems(false);
        if (store->items().size() != kItems)
            qFatal("the history holds %d items instead of %d", int(store->items().size()), kItems);
    }

    static FullHistory& shared()
    {
        static FullHistory& instance = BenchFixtures::keep(std::make_unique<FullHistory>());
        return instance;
    }
};

/// This thread's processor time, in milliseconds (a busy machine does not inflate it).
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace tessarine::bench
