#include "app/coordinator/AppIconCache.h"
#include "platform/fake/FakeApplicationIconProvider.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace tessarine {
namespace {

const QString kEditor = QStringLiteral("org.example.Editor");
const QString kMissing = QStringLiteral("org.example.Missing");

class AppIconCacheTest : public ::testing::Test {
protected:
    FakeApplicationIconProvider m_provider;
    AppIconCache m_cache{m_provider};
};

TEST_F(AppIconCacheTest, AnInstalledApplicationIsLookedUpOnce)
{
    QPixmap red(20, 20);
    red.fill(Qt::red);
    m_provider.install(kEditor, QIcon(red));

    const QIcon first = m_cache.icon(kEditor);
    const QIcon second = m_cache.icon(kEditor);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first.pixmap(20, 20).toImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(m_provider.lookups(), 1);
}

TEST_F(AppIconCacheTest, AnUnknownApplicationIsLookedUpAgainAndFoundOnceInstalled)
{
    const QIcon unknown = m_cache.icon(kMissing);
    m_cache.icon(kMissing);
    EXPECT_EQ(m_provider.lookups(), 2);
    EXPECT_FALSE(unknown.isNull());

    QPixmap green(20, 20);
    green.fill(Qt::green);
    m_provider.install(kMissing, QIcon(green));
    EXPECT_EQ(m_cache.icon(kMissing).pixmap(20, 20).toImage().pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(m_provider.lookups(), 3);
}

TEST_F(AppIconCacheTest, NoIdentifierNeedsNoLookupAndLooksDifferentFromAnUnknownApplication)
{
    const QIcon none = m_cache.icon(std::nullopt);
    const QIcon empty = m_cache.icon(QString());
    EXPECT_EQ(m_provider.lookups(), 0);
    EXPECT_FALSE(none.isNull());
    EXPECT_FALSE(empty.isNull());
    const QIcon unknown = m_cache.icon(kMissing);
    EXPECT_NE(none.pixmap(20, 20).toImage(), unknown.pixmap(20, 20).toImage());
}

}  // namespace
}  // namespace tessarine
