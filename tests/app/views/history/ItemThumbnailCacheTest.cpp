#include "app/views/history/ItemThumbnailCache.h"
#include "support/GeneratedImages.h"
#include "support/PrintTo.h"
#include "support/WaitFor.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tessarine {
namespace {

QByteArray png(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    // A stripe on the left edge, which a centre-square tile crops away.
    for (int y = 0; y < height; ++y)
        image.setPixelColor(0, y, Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ClipboardItemRecord imageItem(const QString& id, std::optional<QByteArray> thumbnail)
{
    ClipboardItemRecord item;
    item.id = id;
    item.kind = ClipboardItemKind::image;
    item.thumbnailPNG = std::move(thumbnail);
    return item;
}

TEST(ItemThumbnailCache, DecodesEachThumbnailOnceOffThePaintPath)
{
    ItemThumbnailCache cache(60);
    QSignalSpy ready(&cache, &ItemThumbnailCache::thumbnailReady);
    const ClipboardItemRecord item = imageItem(QStringLiteral("A"), png(360, 180, Qt::red));
    EXPECT_EQ(cache.state(item.id), ItemThumbnailCache::State::none);
    cache.request(item);
    EXPECT_EQ(cache.state(item.id), ItemThumbnailCache::State::pending);
    ASSERT_TRUE(waitFor([&] { return cache.isIdle(); }));
    EXPECT_EQ(cache.state(item.id), ItemThumbnailCache::State::ready);
    EXPECT_EQ(cache.image(item.id).size(), QSize(360, 180));
    const QImage tile = cache.tile(item.id);
    EXPECT_EQ(tile.size(), QSize(60, 60));
    EXPECT_EQ(tile.pixelColor(0, 30).rgb(), QColor(Qt::red).rgb());  // the stripe was cropped away
    cache.request(item);
    cache.prefetch({item, item});
    EXPECT_TRUE(cache.isIdle());
    spinEventLoop(20);
    EXPECT_EQ(ready.count(), 1);
}

TEST(ItemThumbnailCache, RemembersThumbnailsThatDoNotDecode)
{
    ItemThumbnailCache cache(30);
    const ClipboardItemRecord broken = imageItem(QStringLiteral("B"), QByteArrayLiteral("garbage"));
    cache.request(broken);
    ASSERT_TRUE(waitFor([&] { return cache.isIdle(); }));
    EXPECT_EQ(cache.state(broken.id), ItemThumbnailCache::State::failed);
    EXPECT_TRUE(cache.image(broken.id).isNull());
    cache.request(broken);
    EXPECT_TRUE(cache.isIdle());
    cache.request(imageItem(QStringLiteral("C"), std::nullopt));
    EXPECT_EQ(cache.state(QStringLiteral("C")), ItemThumbnailCache::State::none);
}

// A row's thumbnail larger than any the capture makes: held at thumbnail size (whole, it
// would outgrow the cache and be decoded again on every paint), or not decoded at all past
// the pixel cap.
TEST(ItemThumbnailCache, HoldsAnOversizedThumbnailAtThumbnailSize)
{
    ItemThumbnailCache cache(30);
    const ClipboardItemRecord large = imageItem(QStringLiteral("L"), test::solidPng(4000, 3500));
    const ClipboardItemRecord gif = imageItem(QStringLiteral("G"), test::tinyGif(8000, 5001));
    const ClipboardItemRecord png = imageItem(QStringLiteral("P"), test::solidPng(8000, 5001));
    cache.prefetch({large, gif, png});
    ASSERT_TRUE(waitFor([&] { return cache.isIdle(); }));
    EXPECT_EQ(cache.state(large.id), ItemThumbnailCache::State::ready);
    EXPECT_EQ(cache.image(large.id).size(), QSize(360, 315));
    EXPECT_EQ(cache.state(gif.id), ItemThumbnailCache::State::failed);
    EXPECT_EQ(cache.state(png.id), ItemThumbnailCache::State::failed);
    EXPECT_LT(cache.heldBytes(), 360 * 360 * 4 + 30 * 30 * 4);
}

TEST(ItemThumbnailCache, KeepsDecodedImagesWithinItsCap)
{
    // Each 360 × 360 image holds about 0.5 MB; the cap leaves room for three.
    const qint64 cap = 3 * 360 * 360 * 4 + 3 * 30 * 30 * 4;
    ItemThumbnailCache cache(30, cap);
    QList<ClipboardItemRecord> items;
    for (int i = 0; i < 8; ++i)
        items.append(imageItem(QStringLiteral("I%1").arg(i), png(360, 360, QColor(i * 30, 0, 0))));
    cache.prefetch(items);
    ASSERT_TRUE(waitFor([&] { return cache.isIdle(); }));
    EXPECT_LE(cache.heldBytes(), cap);
    int held = 0;
    for (const ClipboardItemRecord& item : items)
        held += cache.state(item.id) == ItemThumbnailCache::State::ready ? 1 : 0;
    EXPECT_EQ(held, 3);
    // One dropped for memory decodes again when asked for.
    const auto dropped = std::find_if(items.begin(), items.end(), [&](const ClipboardItemRecord& item) {
        return cache.state(item.id) == ItemThumbnailCache::State::none;
    });
    ASSERT_NE(dropped, items.end());
    cache.request(*dropped);
    ASSERT_TRUE(waitFor([&] { return cache.isIdle(); }));
    EXPECT_EQ(cache.state(dropped->id), ItemThumbnailCache::State::ready);
}

TEST(ItemThumbnailCache, WhileHiddenKeepsOnlyTheRestingCapAndPrefetchesNothing)
{
    // Twenty 360 × 360 images, about 10 MB decoded: more than the resting cap.
    ItemThumbnailCache cache(30);
    EXPECT_TRUE(cache.isShown());
    QList<ClipboardItemRecord> items;
    for (int i = 0; i < 20; ++i)
        items.append(imageItem(QStringLiteral("I%1").arg(i), png(360, 360, QColor(i * 10, 0, 0))));
    cache.prefetch(items);
    ASSERT_TRUE(waitFor([&] { return cache.isIdle(); }));
    ASSERT_GT(cache.heldBytes(), ItemThumbnailCache::restingCapacityBytes);
    // Painted last, so kept.
    EXPECT_FALSE(cache.image(items.first().id).isNull());

    cache.setShown(false);
    EXPECT_FALSE(cache.isShown());
    EXPECT_LE(cache.heldBytes(), ItemThumbnailCache::restingCapacityBytes);
    EXPECT_EQ(cache.state(items.first().id), ItemThumbnailCache::State::ready);
    int held = 0;
    for (const ClipboardItemRecord& item : items)
        held += cache.state(item.id) == ItemThumbnailCache::State::ready ? 1 : 0;
    EXPECT_GT(held, 0);
    EXPECT_LT(held, items.size());

    const ClipboardItemRecord fresh = imageItem(QStringLiteral("new"), png(120, 80, Qt::green));
    cache.prefetch({fresh});
    EXPECT_TRUE(cache.isIdle()) << "nothing is decoded ahead while hidden";
    EXPECT_EQ(cache.state(fresh.id), ItemThumbnailCache::State::none);
    cache.request(fresh);
    ASSERT_TRUE(waitFor([&] { return cache.isIdle(); }));
    EXPECT_EQ(cache.state(fresh.id), ItemThumbnailCache::State::ready) << "a painted row still decodes";

    cache.setShown(true);
    cache.prefetch(items);
    ASSERT_TRUE(waitFor([&] { return cache.isIdle(); }));
    for (const ClipboardItemRecord& item : items)
        EXPECT_EQ(cache.state(item.id), ItemThumbnailCache::State::ready) << item.id.toStdString();
}

}  // namespace
}  // namespace tessarine
