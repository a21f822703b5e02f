#include "app/coordinator/AppStoreFixture.h"
#include "app/coordinator/SettingsServices.h"

#include <random>

namespace tessarine {
namespace {

class AppStoreStatistics : public AppStoreTest {
protected:
    void expectCountsOfAFullRecount(const char* step)
    {
        SCOPED_TRACE(step);
        const StorageStats recount = store().database().fetchStorageStats();
        EXPECT_EQ(store().storageStats().totalItems, recount.totalItems);
        EXPECT_EQ(store().storageStats().pinnedItems, recount.pinnedItems);
    }
};

// Captures adjust the counts from what each capture did; whatever the mix of new, repeated,
// filed and pruned items, they must equal a full recount.
TEST_F(AppStoreStatistics, CountsKeptByCapturesEqualAFullRecount)
{
    limitHistory(6, 2);
    std::mt19937 random(20251214);
    QStringList texts;
    QStringList secrets;
    for (int step = 0; step < 160; ++step) {
        const int pick = int(random() % 100);
        if (pick < 30 || texts.isEmpty()) {
            texts.append(QStringLiteral("note %1").arg(step));
            copyText(texts.last());
            expectCountsOfAFullRecount("new text");
        } else if (pick < 50) {
            copyText(texts[qsizetype(random() % quint32(texts.size()))]);
            expectCountsOfAFullRecount("repeated text");
        } else if (pick < 60 || secrets.isEmpty()) {
            secrets.append(QStringLiteral("Secret-Pass-%1-xyz").arg(step));
            copySecret(secrets.last());
            expectCountsOfAFullRecount("new secret");
        } else if (pick < 70) {
            copySecret(secrets[qsizetype(random() % quint32(secrets.size()))]);
            expectCountsOfAFullRecount("repeated secret");
        } else if (pick < 75) {
            // A repeated secret adopts the credentials pinboard again after it was deleted.
            store().deletePinboard(PinboardRecord{PinboardRecord::credentialsPinboardID, {}, {}, -1, {}});
            ASSERT_TRUE(settle());
            copySecret(secrets[qsizetype(random() % quint32(secrets.size()))]);
            expectCountsOfAFullRecount("secret after the pinboard was deleted");
        } else if (pick < 82) {
            copyText(QString(70'000, QChar(char16_t(u'a' + step % 26))));
            expectCountsOfAFullRecount("large text");
        } else if (pick < 90 && !store().items().isEmpty()) {
            store().togglePin(store().items()[qsizetype(random() % quint32(store().items().size()))]);
            ASSERT_TRUE(settle());
            expectCountsOfAFullRecount("pin toggled");
        } else {
            // Old enough for the age rule at the next capture.
            m_fake.clock().advance(qint64(random() % 3) * 86'400);
            texts.append(QStringLiteral("after a pause %1").arg(step));
            copyText(texts.last());
            expectCountsOfAFullRecount("capture after time passed");
        }
        if (::testing::Test::HasFailure())
            break;
    }
    store().settingsServices().setStorageStatsShown(true);
    EXPECT_EQ(store().storageStats(), store().database().fetchStorageStats());
}

TEST_F(AppStoreStatistics, ShowingRecountsAndWhileShownEveryCaptureRecounts)
{
    copyText(QStringLiteral("before"));
    copyText(QString(70'000, QLatin1Char('b')));
    // Unseen, only the counts follow captures.
    EXPECT_EQ(store().storageStats().totalItems, 2);

    int assignments = 0;
    QObject::connect(&store(), &AppStore::storageStatsChanged, [&] { ++assignments; });
    store().settingsServices().setStorageStatsShown(true);
    EXPECT_TRUE(store().settingsServices().isStorageStatsShown());
    EXPECT_EQ(assignments, 1);
    EXPECT_EQ(store().storageStats(), store().database().fetchStorageStats());
    EXPECT_GT(store().storageStats().externalBlobBytes, 0);

    copyText(QString(80'000, QLatin1Char('c')));
    EXPECT_EQ(store().storageStats(), store().database().fetchStorageStats());

    store().settingsServices().setStorageStatsShown(false);
    EXPECT_FALSE(store().settingsServices().isStorageStatsShown());
    copyText(QStringLiteral("after"));
    EXPECT_EQ(store().storageStats().totalItems, 4);
}

TEST_F(AppStoreStatistics, OpeningTheSettingsRecountsTheStatistics)
{
    copyText(QString(70'000, QLatin1Char('d')));
    store().showSettings();
    EXPECT_EQ(store().storageStats(), store().database().fetchStorageStats());
}

}  // namespace
}  // namespace tessarine
