// A copy whose thumbnail decodes an image is built off the main thread, however few bytes or
// pixels it holds; images too large to decode and other copies stay on it.
#include "core/capture/ClipboardMonitor.h"
#include "core/capture/MonitorFixture.h"
#include "core/capture/PasteboardExtractor.h"
#include "core/storage/BlobStore.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/InMemoryUserDefaults.h"
#include "support/GeneratedImages.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessarine;
using namespace Qt::StringLiterals;

namespace {

struct ThreadCase {
    const char* name;
    // The copy; `folder` holds any file it names.
    QList<PasteboardRepresentations> (*make)(const QString& folder);
    bool offTheMainThread;
    bool thumbnail;
    friend void PrintTo(const ThreadCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QList<PasteboardRepresentations> image(const QString& type, const QByteArray& bytes)
{
    return {{{type, bytes}}};
}

QList<PasteboardRepresentations> file(const QString& path)
{
    return {{{PasteboardType::fileURL, QUrl::fromLocalFile(path).toEncoded()}}};
}

const ThreadCase kThreadCases[] = {
    {"TinyPng", [](const QString&) { return image(PasteboardType::png, test::solidPng(16, 16)); }, true, true},
    // A browser's copied photo: decoding and thumbnailing it held a loaded main thread 0.1-0.2 s.
    {"PhotoSizedPng", [](const QString&) { return image(PasteboardType::png, test::solidPng(1024, 683)); }, true, true},
    {"LargePng", [](const QString&) { return image(PasteboardType::png, test::solidPng(2000, 2000)); }, true, true},
    {"Gif32272x1036", [](const QString&) { return image(PasteboardType::gif, test::tinyGif(32272, 1036)); }, true,
     true},
    // Not decoded at all: nothing to move off the main thread.
    {"PngTooLargeToDecode", [](const QString&) { return image(PasteboardType::png, test::solidPng(16384, 8192)); },
     false, false},
    {"ImageFile",
     [](const QString& folder) { return file(writeFile(folder, u"photo.png"_s, test::solidPng(300, 200))); }, true,
     true},
    {"TextFile", [](const QString& folder) { return file(writeFile(folder, u"notes.txt"_s, "plain notes")); }, false,
     false},
};

class LargeImageCapture : public ::testing::TestWithParam<ThreadCase>, protected tessarine::testing::MonitorFixture {
protected:
    LargeImageCapture()
    {
        m_monitor = makeMonitor();
        m_monitor->start();
    }

    QTemporaryDir m_files;
};

TEST_P(LargeImageCapture, IsBuiltOffTheMainThreadWhenItsThumbnailDecodesAnImage)
{
    const ThreadCase& c = GetParam();
    const QList<PasteboardRepresentations> items = c.make(m_files.path());
    // Below the byte threshold: only the decode can send it off the main thread.
    ASSERT_LT(items.first().first().second.size(), ClipboardMonitor::backgroundCaptureBytes);
    m_fake.pasteboard().simulateCopy(items);
    ASSERT_TRUE(m_monitor->capturePendingNow());
    EXPECT_EQ(m_monitor->isCaptureInFlight(), c.offTheMainThread);
    EXPECT_EQ(m_captured.size(), c.offTheMainThread ? 0 : 1);
    ASSERT_TRUE(waitFor([&] { return !m_monitor->isCaptureInFlight() && !m_captured.isEmpty(); }, 30000));
    ASSERT_EQ(m_captured.size(), 1);
    EXPECT_EQ(m_captured.first().record.thumbnailPNG.has_value(), c.thumbnail);
}

INSTANTIATE_TEST_SUITE_P(Table, LargeImageCapture, ::testing::ValuesIn(kThreadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
