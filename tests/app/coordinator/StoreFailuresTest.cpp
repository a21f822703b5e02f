#include "app/coordinator/StoreFailures.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace tessarine {
namespace {

TEST(StoreFailures, AStoreErrorIsDroppedAndLoggedWithTheOperation)
{
    LogCapture log;
    bool ran = false;
    EXPECT_NO_THROW(ignoringStoreFailure("Deleting an item", [&] {
        ran = true;
        throw DatabaseError("database is locked", 5, 5);
    }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.contains(QStringLiteral("tessarine.store"),
                             {QStringLiteral("Deleting an item"), QStringLiteral("database is locked")}));
}

TEST(StoreFailures, EveryKindOfStoreErrorIsDropped)
{
    EXPECT_NO_THROW(ignoringStoreFailure("a", [] { throw FileSystemError("no folder"); }));
    EXPECT_NO_THROW(ignoringStoreFailure("b", [] { throw DecodingError("unreadable"); }));
    EXPECT_NO_THROW(ignoringStoreFailure("c", [] { throw StorageError("plain"); }));
}

TEST(StoreFailures, AFaultOrRunningOutOfMemoryIsNotSwallowed)
{
    EXPECT_THROW(ignoringStoreFailure("a", [] { throw std::logic_error("a fault"); }), std::logic_error);
    EXPECT_THROW(ignoringStoreFailure("b", [] { throw std::bad_alloc(); }), std::bad_alloc);
}

TEST(StoreFailures, NothingIsLoggedWhenTheCategoryIsOffAsByDefault)
{
    QList<QString> messages;
    static QList<QString>* sink = nullptr;
    sink = &messages;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (sink)
                sink->append(m);
        });
    ignoringStoreFailure("Deleting an item", [] { throw StorageError("locked"); });
    qInstallMessageHandler(previous);
    sink = nullptr;
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace tessarine
