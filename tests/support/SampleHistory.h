#pragma once

#include "app/coordinator/AppStore.h"
#include "platform/fake/FakePlatform.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/system/PasteStackController.h"
#include "core/system/DirectPasteService.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

#include <utility>

namespace tessarine::sample {

/// A PNG of `width` × `height` with a diagonal gradient between two colours.
inline QByteArray pngBytes(int width, int height, const QColor& from, const QColor& to)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// Runs the event loop until every capture, also one still built on the monitor's thread (an
/// image, a large text), is written and the views have followed; false when that took longer
/// than `timeoutMs`.
inline bool waitUntilCapturesStored(AppStore& store, int timeoutMs = 10000)
{
    return waitFor([&] { return !store.monitor().isCaptureInFlight() && !store.isStoringCaptures(); }, timeoutMs);
}

/// Runs the event loop until every write queued for the history, a capture or a user's
/// operation, is written and the views have followed it; false when that took too long.
inline bool waitUntilHistoryWritten(AppStore& store, int timeoutMs = 10000)
{
    return waitFor([&] { return !store.isWritingHistory(); }, timeoutMs);
}

/// Another application copies `items`; the coordinator records it through the
/// monitor's capture pass at once, without the debounce, and this returns once it is
/// written. False when nothing was due (recording paused).
inline bool copy(FakePlatform& fake, AppStore& store, const QList<PasteboardRepresentations>& items)
{
    fake.clock().advance(1);
    fake.pasteboard().simulateCopy(items);
    ClipboardMonitor& monitor = store.monitor();
    monitor.pollStep();
    const bool due = monitor.isCapturePending();
    monitor.stop();
    if (due)
        monitor.capturePass();
    waitUntilCapturesStored(store);
    return due;
}

inline bool copyText(FakePlatform& fake, AppStore& store, const QString& text)
{
    return copy(fake, store, {{{PasteboardType::utf8PlainText, text.toUtf8()}}});
}

inline bool copyImage(FakePlatform& fake, AppStore& store, int width, int height, const QColor& from, const QColor& to)
{
    return copy(fake, store, {{{PasteboardType::png, pngBytes(width, height, from, to)}}});
}

inline bool copyFile(FakePlatform& fake, AppStore& store, const QString& path)
{
    return copy(fake, store, {{{PasteboardType::fileURL, QUrl::fromLocalFile(path).toEncoded()}}});
}

/// A history of every kind, with Chinese text and emoji among it; the newest last.
inline void fillMixedHistory(FakePlatform& fake, AppStore& store)
{
    fake.workspace().setFrontApplication(
        RunningApplication{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("文本编辑器"), 1001, 0x1001});
    copyFile(fake, store, QStringLiteral("/home/user/文档/季度报告 2026 Q1.pdf"));
    copyText(fake, store, QStringLiteral("#FF6B6B"));
    copyImage(fake, store, 640, 360, QColor(0x54, 0x6b, 0xfa), QColor(0x14, 0xad, 0xeb));
    copyText(fake, store,
             QStringLiteral("func fetchItems(limit: Int) -> [Item] {\n    return database.search(limit: limit)\n}"));
    copyText(fake, store, QStringLiteral("https://www.example.org/tessarine/下载?版本=最新"));
    copyText(fake, store, QStringLiteral("会议纪要：周五下午三点在 3 号会议室讨论发布计划 🚀，请提前准备演示稿 📊"));
    copyText(fake, store, QStringLiteral("ssh deploy@build.example.org -p 2222"));
    copyText(fake, store, QStringLiteral("谢谢你的帮助！🙏 明天见 😄"));
    copyText(fake, store, QStringLiteral("The quick brown fox jumps over the lazy dog"));
}

}  // namespace tessarine::sample
